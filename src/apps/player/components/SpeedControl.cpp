#include "apps/player/components/SpeedControl.h"

#include "apps/player/PlayerSettings.h"
#include "apps/player/components/PlayerHost.h"
#include "core/audio/AudioOutput.h"
#include "core/playback/PlaybackSession.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>

namespace lsn::player {

namespace {

constexpr std::array<int, 6> kSpeedPercents{50, 75, 100, 125, 150, 200};
const QString kSpeedKey = QStringLiteral("PlaySpeedPercent");
const QString kVolumeKey = QStringLiteral("PlayVolume");
const QString kMuteKey = QStringLiteral("PlayMute");

// "0.5x", "1x", "1.25x".
QString speedText(int percent)
{
    return QString::number(percent / 100.0, 'g', 3) + QLatin1Char('x');
}

// The nearest of the offered speeds, so an edited setting still shows as one.
int offeredSpeed(int percent)
{
    return *std::min_element(kSpeedPercents.begin(), kSpeedPercents.end(), [percent](int a, int b) {
        return std::abs(a - percent) < std::abs(b - percent);
    });
}

} // namespace

SpeedControl::SpeedControl(PlayerHost& host, AudioOutput& output, QObject* parent)
    : QObject(parent), host_(host), output_(output)
{}

void SpeedControl::addTo(QMenu* play, QStatusBar* bar)
{
    QWidget& window = host_.mainWindow();
    QMenu* speeds = play->addMenu(QCoreApplication::translate("SpeedControl", "播放速度"));
    speeds->setObjectName(QStringLiteral("menuSpeed"));
    speedItems_ = new QActionGroup(this);
    speedItems_->setExclusive(true);
    for (const int percent : kSpeedPercents) {
        QAction* item = speeds->addAction(speedText(percent));
        item->setObjectName(QStringLiteral("actSpeed%1").arg(percent));
        item->setCheckable(true);
        item->setData(percent);
        speedItems_->addAction(item);
        connect(item, &QAction::triggered, this, [this, percent] { setPlaybackSpeed(percent); });
    }
    speeds->addSeparator();
    actSlower_ = makePlayerAction(this, QStringLiteral("actSlower"),
                                  QCoreApplication::translate("SpeedControl", "减速"),
                                  [this] { stepPlaybackSpeed(-1); });
    actSlower_->setShortcut(QKeySequence(Qt::Key_BracketLeft));
    actFaster_ = makePlayerAction(this, QStringLiteral("actFaster"),
                                  QCoreApplication::translate("SpeedControl", "加速"),
                                  [this] { stepPlaybackSpeed(1); });
    actFaster_->setShortcut(QKeySequence(Qt::Key_BracketRight));
    speeds->addAction(actSlower_);
    speeds->addAction(actFaster_);

    actMute_ = new QAction(QCoreApplication::translate("SpeedControl", "静音"), this);
    actMute_->setObjectName(QStringLiteral("actMute"));
    actMute_->setCheckable(true);
    actMute_->setShortcut(QKeySequence(Qt::Key_M));
    actMute_->setIcon(window.style()->standardIcon(QStyle::SP_MediaVolume));
    play->addAction(actMute_);
    // The keys work in full screen too, where the menu bar is hidden.
    window.addActions({actSlower_, actFaster_, actMute_});

    // In the status bar's right end: the speed (when not 1), the mute button
    // and the volume. The bottom bar stays as narrow as it was, so the window
    // still fits a small screen in full screen.
    speedPanel_ = new QLabel(bar);
    speedPanel_->setObjectName(QStringLiteral("speedPanel"));
    speedPanel_->hide();
    bar->addPermanentWidget(speedPanel_);
    auto* mute = new QToolButton(bar);
    mute->setObjectName(QStringLiteral("button_mute"));
    mute->setDefaultAction(actMute_);
    mute->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mute->setAutoRaise(true);
    bar->addPermanentWidget(mute);
    volume_ = new QSlider(Qt::Horizontal, bar);
    volume_->setObjectName(QStringLiteral("sliderVolume"));
    volume_->setToolTip(QCoreApplication::translate("SpeedControl", "音量"));
    volume_->setRange(0, 100);
    volume_->setFixedWidth(90);
    bar->addPermanentWidget(volume_);

    {
        // Reading the settings is not changing them: nothing is written back.
        const QSignalBlocker quietSlider(volume_);
        const QSignalBlocker quietMute(actMute_);
        volume_->setValue(std::clamp(host_.settings().store().intValue(kVolumeKey, 100), 0, 100));
        actMute_->setChecked(host_.settings().store().flag(kMuteKey, false));
    }
    connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        host_.settings().store().setInt(kVolumeKey, value);
        applyVolume();
    });
    connect(actMute_, &QAction::toggled, this, [this](bool muted) {
        host_.settings().store().setFlag(kMuteKey, muted);
        applyVolume();
    });
    applyVolume();
    showPlaybackSpeed(offeredSpeed(host_.settings().store().intValue(kSpeedKey, 100)));
}

void SpeedControl::setPlaybackSpeed(int percent)
{
    percent = offeredSpeed(percent);
    host_.settings().store().setInt(kSpeedKey, percent);
    showPlaybackSpeed(percent);
}

void SpeedControl::showPlaybackSpeed(int percent)
{
    // An output that cannot change the pace plays everything at 1.
    if (!host_.session().setSpeed(percent / 100.0))
        percent = 100;
    for (QAction* item : speedItems_->actions())
        item->setChecked(item->data().toInt() == percent);
    speedPanel_->setText(speedText(percent));
    speedPanel_->setVisible(percent != 100);
    actSlower_->setEnabled(percent > kSpeedPercents.front());
    actFaster_->setEnabled(percent < kSpeedPercents.back());
}

void SpeedControl::stepPlaybackSpeed(int direction)
{
    const int current = static_cast<int>(std::lround(host_.session().speed() * 100));
    const auto at = std::find(kSpeedPercents.begin(), kSpeedPercents.end(), offeredSpeed(current));
    const auto next = at + direction;
    if (next < kSpeedPercents.begin() || next >= kSpeedPercents.end())
        return;
    setPlaybackSpeed(*next);
}

// The slider is the loudness as heard, cubed into the amplitude the sound
// system scales by, as desktop volume controls do.
void SpeedControl::applyVolume()
{
    actMute_->setIcon(host_.mainWindow().style()->standardIcon(
        actMute_->isChecked() ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    const double level = volume_->value() / 100.0;
    output_.setVolume(actMute_->isChecked() ? 0.0 : level * level * level);
}

} // namespace lsn::player
