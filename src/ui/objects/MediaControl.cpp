#include "ui/objects/MediaControl.h"

#include "ui/DisplayTexts.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <climits>

namespace lsn {

MediaControl::MediaControl(const MediaObject& object, QWidget* parent)
    : QFrame(parent), resId_(object.resId), path_(object.path), player_(new QMediaPlayer(this)),
      audio_(new QAudioOutput(this)), button_(new QToolButton(this)),
      progress_(new QSlider(Qt::Horizontal, this)),
      length_(new QLabel(QStringLiteral("00:00"), this)), layout_(new QVBoxLayout(this))
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    if (object.background.isValid()) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, object.background);
        setPalette(colours);
        setAutoFillBackground(true);
    }
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    player_->setAudioOutput(audio_);
    button_->setAutoRaise(true);
    showPlayPicture(false);
    // The slider has no travel until durationChanged reports a length.
    progress_->setRange(0, 0);
    length_->setToolTip(QFileInfo(path_).fileName());

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(2, 0, 4, 0);
    controls->addWidget(button_);
    controls->addWidget(progress_, 1);
    controls->addWidget(length_);
    layout_->setContentsMargins(1, 1, 1, 1);
    layout_->setSpacing(0);
    layout_->addLayout(controls);

    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, &MediaControl::refreshProgress);
    connect(button_, &QToolButton::clicked, this, &MediaControl::togglePlay);
    // sliderMoved fires only while the user drags, so the setValue in refreshProgress does not
    // cause a seek.
    connect(progress_, &QSlider::sliderMoved, player_,
            [this](int ms) { player_->setPosition(ms); });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        // Minutes and seconds: the last five characters of hh:mm:ss.
        length_->setText(hoursMinutesSeconds(ms).right(5));
        // The slider counts in int while the player uses qint64, so longer values are capped
        // instead of wrapping around.
        progress_->setRange(0, static_cast<int>(std::min<qint64>(ms, INT_MAX)));
    });
    connect(player_, &QMediaPlayer::hasVideoChanged, this, &MediaControl::showVideo);
    // Also covers changes that no button caused, such as reaching the end of the file.
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                showPlayPicture(state == QMediaPlayer::PlayingState);
            });

    move(object.position);
    resize(kAudioSize);
    // Opened at once so that the length shows before it is played.
    ensureOpen();
}

// Stops playback while the object is still whole, because the state change it causes runs
// showPlayPicture on button_.
MediaControl::~MediaControl()
{
    progressTimer_.stop();
    player_->stop();
}

// Sets the source only once; setting it again on a later play() would lose a paused position.
// opened_ records the attempt, not its success.
void MediaControl::ensureOpen()
{
    if (opened_)
        return;
    opened_ = true;
    player_->setSource(QUrl::fromLocalFile(path_));
}

void MediaControl::play()
{
    ensureOpen();
    // The button is left to playbackStateChanged, so it changes when the player actually enters
    // the playing state.
    player_->play();
    progressTimer_.start();
}

void MediaControl::pause()
{
    progressTimer_.stop();
    player_->pause();
    // Set directly because a player that was not playing sends no state change, yet showCueState
    // may have left the pause picture up.
    showPlayPicture(false);
}

void MediaControl::stop()
{
    progressTimer_.stop();
    player_->stop();
    showPlayPicture(false);
}

// Changes only the picture, not the playback; actions other than 1 and 2 leave it alone.
void MediaControl::showCueState(quint8 action)
{
    if (action == 1)
        showPlayPicture(true);
    else if (action == 2)
        showPlayPicture(false);
}

bool MediaControl::isPlaying() const
{
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

void MediaControl::togglePlay()
{
    // Goes by the player's state rather than the picture, so after showCueState(1) on a stopped
    // player a click starts it.
    if (isPlaying())
        pause();
    else
        play();
}

void MediaControl::showPlayPicture(bool playing)
{
    button_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    button_->setToolTip(playing ? QCoreApplication::translate("MediaControl", "暂停")
                                : QCoreApplication::translate("MediaControl", "播放"));
}

void MediaControl::showVideo(bool hasVideo)
{
    // video_ doubles as the mark that the video area exists: it is created once and stays even if
    // the player later reports no video.
    if (!hasVideo || video_)
        return;
    video_ = new QVideoWidget(this);
    player_->setVideoOutput(video_);
    // Goes above the controls and takes the spare height.
    layout_->insertWidget(0, video_, 1);
    resize(kVideoSize.width(), kVideoSize.height() + kAudioSize.height());
}

void MediaControl::refreshProgress()
{
    // While the user holds the slider, the timer must not pull it back to the playing position.
    if (!progress_->isSliderDown())
        progress_->setValue(static_cast<int>(std::min<qint64>(player_->position(), INT_MAX)));
}

} // namespace lsn
