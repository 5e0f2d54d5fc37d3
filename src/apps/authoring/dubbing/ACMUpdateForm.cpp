#include "apps/authoring/dubbing/ACMUpdateForm.h"

#include "apps/authoring/StartupRules.h"
#include "apps/authoring/dubbing/DubbingSession.h"
#include "core/format/StreamZLibListV3.h"
#include "core/playback/DrawThread.h"
#include "core/render/PageObjects.h"
#include "ui/PageView.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/ObjectServices.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lsn::authoring {

namespace {

// The view is repainted at most this often while the drawing runs.
constexpr int kFrameMs = 16;

QToolButton* actionButton(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

QString TACMUpdateForm::captionText()
{
    return applicationTitle() + QCoreApplication::translate("TACMUpdateForm", "(小节配音)");
}

// The session takes a copy of the shared pointer before page_ moves it away. That holds because
// session_ is declared ahead of page_; swapping the two members would hand the session a null
// page.
TACMUpdateForm::TACMUpdateForm(std::shared_ptr<TStreamZLibListV3> page, int totalSeconds,
                               const QImage& canvasPicture, Prompter& prompter, AudioOutput& output,
                               AudioCapture* capture, std::unique_ptr<PlaybackClock> clock,
                               QWidget* parent)
    : QDialog(parent), session_(std::make_unique<DubbingSession>(page, totalSeconds, output,
                                                                 capture, std::move(clock))),
      page_(std::move(page))
{
    setObjectName(QStringLiteral("TACMUpdateForm"));
    setWindowTitle(captionText());
    setModal(true);
    // Must come before the object layer and the signal connections, which use the view and labels
    // made here.
    createWidgets(canvasPicture);
    placeOnScreen();
    objects_ = new PageObjectLayer(view_, ObjectServices::desktop(&prompter, {}), this);
    PlaybackBridge& bridge = session_->bridge();
    bridge.onMediaCue = [this](const MediaCue& cue) { objects_->applyMediaCue(cue, false); };
    bridge.onTrackCue = [this](const TrackCue& cue) { objects_->applyTrackCue(cue); };
    // The session emits this inside play, before it starts the thread on the page, so the controls
    // are in place when the first cue comes.
    connect(session_.get(), &DubbingSession::aboutToPlay, this, &TACMUpdateForm::rebuildObjects);

    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kFrameMs);
    connect(refresh_, &QTimer::timeout, this, &TACMUpdateForm::refreshPage);
    connect(session_.get(), &DubbingSession::stateChanged, this, &TACMUpdateForm::showState);
    connect(session_.get(), &DubbingSession::progressMoved, this, &TACMUpdateForm::showProgress);
    connect(session_.get(), &DubbingSession::pageChanged, this, &TACMUpdateForm::pageChanged);
    connect(session_.get(), &DubbingSession::drawingAt, this, &TACMUpdateForm::drawingAt);
    // stateChanged is emitted only when the state differs from the last one, so the initial Ready
    // state has to be shown by hand.
    showState();
}

TACMUpdateForm::~TACMUpdateForm()
{
    // The thread ends before the view it draws for.
    session_.reset();
}

void TACMUpdateForm::createWidgets(const QImage& canvasPicture)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    title_ = new QLabel(session_->title(), this);
    title_->setObjectName(QStringLiteral("PanelTitle"));
    title_->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(title_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBoxPage"));
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView();
    view_->setObjectName(QStringLiteral("pageView"));
    // Until the replay starts the window shows the page as the canvas does.
    view_->setImage(canvasPicture);
    // The view was made without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);
    layout->addWidget(createControls());

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusPanel"));
    status_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(status_);
}

QWidget* TACMUpdateForm::createControls()
{
    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("PanelControls"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(6, 4, 6, 4);

    actPlay_ = new QAction(DubbingSession::playText(), this);
    actPlay_->setObjectName(QStringLiteral("actPlay"));
    connect(actPlay_, &QAction::triggered, this, [this] { session_->playOrPause(); });
    actStop_ = new QAction(QCoreApplication::translate("TACMUpdateForm", "停止"), this);
    actStop_->setObjectName(QStringLiteral("actStop"));
    actStop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    connect(actStop_, &QAction::triggered, this, [this] { session_->stop(); });
    actRedub_ = new QAction(QCoreApplication::translate("TACMUpdateForm", "重新配音"), this);
    actRedub_->setObjectName(QStringLiteral("actReACM"));
    connect(actRedub_, &QAction::triggered, this, [this] { session_->redub(); });
    for (QAction* action : {actPlay_, actStop_, actRedub_})
        row->addWidget(actionButton(action, controls));

    progress_ = new QProgressBar(controls);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, std::max(session_->totalSeconds(), 1));
    progress_->setValue(0);
    progress_->setTextVisible(false);
    row->addWidget(progress_, 1);
    time_ = new QLabel(session_->timeText(), controls);
    time_->setObjectName(QStringLiteral("LabelTime"));
    row->addWidget(time_);
    row->addWidget(new QLabel(QStringLiteral("/"), controls));
    total_ = new QLabel(session_->totalText(), controls);
    total_->setObjectName(QStringLiteral("LabelTotal"));
    row->addWidget(total_);

    auto* ok = new QPushButton(QCoreApplication::translate("TACMUpdateForm", "确定"), controls);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QCoreApplication::translate("TACMUpdateForm", "取消"), controls);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addSpacing(12);
    row->addWidget(ok);
    row->addWidget(cancel);
    return controls;
}

// Near the whole screen: 20 pixels in from its top left corner, 40 narrower
// and 80 lower than it.
void TACMUpdateForm::placeOnScreen()
{
    const QScreen* screen = this->screen();
    // Without a screen a 1024 by 768 area is assumed, which puts the window at 20, 20 with a size
    // of 984 by 688. Neither side is asked to be smaller than 200.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(area.x() + 20, area.y() + 20);
    resize(std::max(area.width() - 40, 200), std::max(area.height() - 80, 200));
}

void TACMUpdateForm::showState()
{
    const QString caption = session_->playCaption();
    // The caption decides the icon, so a re-dub, which also reads "暂停", gets the pause icon like
    // ordinary playing.
    actPlay_->setText(caption);
    actPlay_->setIcon(style()->standardIcon(
        caption == DubbingSession::pauseText() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    actPlay_->setEnabled(session_->canPlay());
    actStop_->setEnabled(session_->canStop());
    actRedub_->setEnabled(session_->canRedub());
    status_->setText(session_->status());
    showProgress(session_->progress());
}

void TACMUpdateForm::showProgress(int second)
{
    // QProgressBar ignores a value outside its range, so an overrun is clamped to keep the bar
    // full: with a total of 30, second 31 shows as 30. The time label still tells the session's
    // own second.
    progress_->setValue(std::clamp(second, progress_->minimum(), progress_->maximum()));
    time_->setText(session_->timeText());
}

void TACMUpdateForm::pageChanged()
{
    // A running timer is left alone. Restarting it for each record would push the repaint back as
    // long as records keep coming less than 16 ms apart; this way ten records in one interval cost
    // one composite.
    if (!refresh_->isActive())
        refresh_->start();
}

void TACMUpdateForm::refreshPage()
{
    const QImage image = session_->composite();
    // With nothing composed, the view keeps the picture it has.
    if (image.isNull())
        return;
    // A changed size needs the picture replaced; otherwise the update covers the whole image,
    // because the session does not tell which part a record touched.
    if (image.size() != view_->image().size())
        view_->setImage(image);
    else
        view_->updateImage(image, image.rect());
}

// The page's media and attachment controls are made afresh for every
// replay, so that their cues start from the page's own state. Links are for
// students and stay out.
void TACMUpdateForm::rebuildObjects()
{
    // The page index is read at each replay, so it has to be set on the session before playing
    // starts.
    PageObjectFiles files(*page_, session_->pageIndex(), defaultObjectFolder());
    objects_->showRebuilt(files.rebuild(false));
}

void TACMUpdateForm::drawingAt(QPoint point)
{
    view_->scrollToCentre(point);
}

// Closing in any way stops the replay and the capture; anything but "确定"
// also gives the page its old voice back.
void TACMUpdateForm::done(int result)
{
    // Only the first call settles the voice. Without the flag, a second call with another result
    // could put the old voice back after "确定" had kept the new one.
    if (!closed_) {
        closed_ = true;
        refresh_->stop();
        // This closes the capture and leaves the dubbing state, so no further packet is appended
        // to the voice that is kept or restored below.
        session_->stop();
        objects_->clear();
        if (result != QDialog::Accepted)
            session_->restoreVoice();
    }
    QDialog::done(result);
}

// This and the getters after it read the widgets, not the session, so they return what the window
// displays.
QString TACMUpdateForm::statusText() const
{
    return status_->text();
}

QString TACMUpdateForm::timeText() const
{
    return time_->text();
}

QString TACMUpdateForm::totalText() const
{
    return total_->text();
}

QString TACMUpdateForm::titleText() const
{
    return title_->text();
}

// The clamped value, never above the larger of the total and 1.
int TACMUpdateForm::progressValue() const
{
    return progress_->value();
}

} // namespace lsn::authoring
