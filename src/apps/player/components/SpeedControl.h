#pragma once

#include <QObject>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSlider;
class QStatusBar;

namespace lsn {
class AudioOutput;
}

namespace lsn::player {

class PlayerHost;

// The playback speed, the volume and mute: the "播放速度" submenu with its
// keys, and in the status bar the speed when it is not 1, "静音" and the
// volume slider. All remembered in the player's settings.
class SpeedControl : public QObject
{
    Q_OBJECT

public:
    SpeedControl(PlayerHost& host, AudioOutput& output, QObject* parent = nullptr);

    // Adds the speed submenu and mute to `play`, the panel, mute button and
    // volume to `bar`, and applies what the settings remember.
    void addTo(QMenu* play, QStatusBar* bar);

private:
    void setPlaybackSpeed(int percent); // and remember it
    void showPlaybackSpeed(int percent);
    void stepPlaybackSpeed(int direction);
    void applyVolume();

    PlayerHost& host_;
    AudioOutput& output_;
    QActionGroup* speedItems_ = nullptr;
    QAction* actSlower_ = nullptr;
    QAction* actFaster_ = nullptr;
    QAction* actMute_ = nullptr;
    QLabel* speedPanel_ = nullptr;
    QSlider* volume_ = nullptr;
};

} // namespace lsn::player
