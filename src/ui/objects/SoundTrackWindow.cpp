#include "ui/objects/SoundTrackWindow.h"

#include "ui/DisplayTexts.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace lsn {

namespace {

QToolButton* mediaButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(hint);
    return button;
}

} // namespace

SoundTrackWindow::SoundTrackWindow(const SoundTrackObject& track, QWidget* parent)
    : QFrame(parent), path_(track.path), player_(new QMediaPlayer(this)),
      audio_(new QAudioOutput(this)),
      playButton_(mediaButton(this, QStyle::SP_MediaPlay,
                              QCoreApplication::translate("SoundTrackWindow", "播放"))),
      pauseButton_(mediaButton(this, QStyle::SP_MediaPause,
                               QCoreApplication::translate("SoundTrackWindow", "暂停"))),
      stopButton_(mediaButton(this, QStyle::SP_MediaStop,
                              QCoreApplication::translate("SoundTrackWindow", "停止"))),
      position_(new QSlider(Qt::Horizontal, this)),
      time_(new QLabel(QStringLiteral("00:00:00"), this))
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 4, 1);
    layout->setSpacing(1);
    layout->addWidget(playButton_);
    layout->addWidget(pauseButton_);
    layout->addWidget(stopButton_);
    layout->addWidget(position_, 1);
    layout->addWidget(time_);
    position_->setRange(0, 0);

    player_->setAudioOutput(audio_);
    connect(playButton_, &QToolButton::clicked, this, &SoundTrackWindow::play);
    connect(pauseButton_, &QToolButton::clicked, this, &SoundTrackWindow::pause);
    connect(stopButton_, &QToolButton::clicked, this, &SoundTrackWindow::stop);
    connect(position_, &QSlider::sliderReleased, this,
            [this] { player_->setPosition(qint64{position_->value()} * 1000); });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        durationMs_ = ms;
        position_->setRange(0, static_cast<int>(ms / 1000));
        refresh();
    });
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                emit playingChanged(state == QMediaPlayer::PlayingState);
                refresh();
            });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (!position_->isSliderDown())
            position_->setValue(static_cast<int>(ms / 1000));
    });

    player_->setSource(QUrl::fromLocalFile(path_));
    move(track.position);
    resize(260, 30);
    refresh();
}

SoundTrackWindow::~SoundTrackWindow()
{
    player_->stop();
}

void SoundTrackWindow::play()
{
    player_->play();
    refresh();
}

void SoundTrackWindow::pause()
{
    player_->pause();
    refresh();
}

void SoundTrackWindow::stop()
{
    player_->stop();
    player_->setPosition(0);
    position_->setValue(0);
    refresh();
}

// Setting the value from code does not raise sliderReleased, so the player is told separately. On
// a track of 95 seconds, 200 becomes 95 and -5 becomes 0; with the length unknown, 12 leaves the
// slider at 0 but sends the player to 12000 ms.
void SoundTrackWindow::seek(qint32 seconds)
{
    position_->setValue(std::max(0, seconds));
    // The slider keeps the value within the known length; before the length
    // is known the wanted second is taken as it is.
    const qint64 second = position_->maximum() > 0 ? position_->value() : std::max(0, seconds);
    player_->setPosition(second * 1000);
}

void SoundTrackWindow::applyCue(const TrackCue& cue)
{
    if (cue.action == 1) {
        play();
        seek(cue.trackPos);
    } else if (cue.action == 0) {
        pause();
    }
    refresh();
}

bool SoundTrackWindow::isPlaying() const
{
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

int SoundTrackWindow::sliderSeconds() const
{
    return position_->value();
}

// The label shows the whole length, not the elapsed time. Exactly one of play and pause is
// enabled; stop is not touched here.
void SoundTrackWindow::refresh()
{
    time_->setText(hoursMinutesSeconds(durationMs_));
    playButton_->setEnabled(!isPlaying());
    pauseButton_->setEnabled(isPlaying());
}

} // namespace lsn
