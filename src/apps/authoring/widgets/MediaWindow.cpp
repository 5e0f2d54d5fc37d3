#include "apps/authoring/widgets/MediaWindow.h"

#include <QAudioOutput>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace lsn::authoring {

// Part seconds are dropped and negative times count as zero: 125999 gives "02:05", 3725000 gives
// "62:05" and -1 gives "00:00".
QString minutesSeconds(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

MediaWindow::MediaWindow(quint16 id, const QString& path, const QString& name, QColor pageColor,
                         QWidget* parent)
    : QFrame(parent), id_(id), player_(new QMediaPlayer(this)), audio_(new QAudioOutput(this)),
      button_(new QToolButton(this)), time_(new QLabel(this)), menu_(new QMenu(this))
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QPalette colours = palette();
    const QColor page = pageColor.isValid() ? pageColor : QColor(Qt::white);
    colours.setColor(QPalette::Window,
                     QColor(255 - page.red(), 255 - page.green(), 255 - page.blue()));
    colours.setColor(QPalette::WindowText, page);
    setPalette(colours);
    setToolTip(name);
    setCursor(Qt::SizeAllCursor);

    player_->setAudioOutput(audio_);
    button_->setAutoRaise(true);
    button_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    button_->setToolTip(QCoreApplication::translate("MediaWindow", "播放"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 4, 0);
    layout->addWidget(button_);
    layout->addWidget(time_, 1);
    resize(kSize);

    connect(button_, &QToolButton::clicked, this, [this] { isPlaying() ? stop() : play(); });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        lengthMs_ = ms;
        showTime();
    });
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                const bool playing = state == QMediaPlayer::PlayingState;
                button_->setIcon(
                    style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
                button_->setToolTip(playing ? QCoreApplication::translate("MediaWindow", "停止")
                                            : QCoreApplication::translate("MediaWindow", "播放"));
                if (!playing)
                    timer_.stop();
                showTime();
            });
    connect(&timer_, &QTimer::timeout, this, [this] {
        // The first refresh comes soon after starting, then once a second.
        timer_.setInterval(1000);
        showTime();
    });
    // Opened at once, so that the length shows before it plays.
    player_->setSource(QUrl::fromLocalFile(path));
    showTime();
}

// The player is a child object, deleted by the base class after timer_ is gone. It is stopped
// here, while everything its state handler touches still exists.
MediaWindow::~MediaWindow()
{
    timer_.stop();
    player_->stop();
}

QString MediaWindow::timeText() const
{
    return minutesSeconds(player_->position()) + QStringLiteral(" / ") + minutesSeconds(lengthMs_);
}

bool MediaWindow::isPlaying() const
{
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

void MediaWindow::play()
{
    player_->play();
    // The short interval brings the first refresh almost at once. The timeout handler then raises
    // it to a second, so each start has to set it again.
    timer_.start(10);
}

void MediaWindow::stop()
{
    timer_.stop();
    player_->stop();
    showTime();
}

void MediaWindow::setCounts(int plays, int pauses)
{
    plays_ = plays;
    pauses_ = pauses;
}

void MediaWindow::showTime()
{
    time_->setText(timeText());
}

QMenu* MediaWindow::menu(bool canCue)
{
    menu_->clear();
    QAction* play =
        menu_->addAction(QCoreApplication::translate("MediaWindow", "插入播放指令(%1)").arg(plays_),
                         this, [this] { cue(1); });
    play->setObjectName(QStringLiteral("insertPlay"));
    play->setEnabled(canCue);
    QAction* pause = menu_->addAction(
        QCoreApplication::translate("MediaWindow", "插入暂停指令(%1)").arg(pauses_), this,
        [this] { cue(2); });
    pause->setObjectName(QStringLiteral("insertPause"));
    pause->setEnabled(canCue);
    menu_->addSeparator();
    QAction* remove =
        menu_->addAction(QCoreApplication::translate("MediaWindow", "删除"), this, [this] {
            stop();
            if (deleteRequested)
                deleteRequested();
        });
    remove->setObjectName(QStringLiteral("delete"));
    return menu_;
}

// Without a callback, or when it returns false, playback stays as it was. Action 1 plays; any
// other value stops, which also returns the player to the beginning.
void MediaWindow::cue(quint8 action)
{
    if (!insertCue || !insertCue(action))
        return;
    if (action == 1)
        play();
    else
        stop();
}

void MediaWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // With no recording callback the cue entries are greyed out, but deleting still works.
    menu(recording && recording())->exec(event->globalPos());
}

// The time label lets presses through to its parent, so the window can be dragged by it; the
// button keeps its own clicks.
void MediaWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        grabbedAt_ = event->position().toPoint();
        dragging_ = true;
        raise();
    }
    QFrame::mousePressEvent(event);
}

void MediaWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The event position is relative to the window, which moves along. Grabbed at (20, 10) with
    // the pointer now at (25, 10), the window shifts by 5, and the pointer is over the grabbed
    // point again.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(pos() + event->position().toPoint() - grabbedAt_);
}

void MediaWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // The owner gets the final place at the release, not every step of the drag.
    if (dragging_ && moved)
        moved(pos());
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}

} // namespace lsn::authoring
