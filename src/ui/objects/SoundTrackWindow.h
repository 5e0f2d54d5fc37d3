#pragma once

#include "core/events/EventBodies.h"
#include "core/render/PageObjects.h"

#include <QFrame>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;

namespace lsn {

// The separate sound track of an older page: a small player at (1, 1) of the
// page with play, pause and stop, a position slider and the track's length.
// Track cues of the page's events drive it like the user would.
class SoundTrackWindow : public QFrame
{
    Q_OBJECT

public:
    SoundTrackWindow(const SoundTrackObject& track, QWidget* parent);
    ~SoundTrackWindow() override;

    QString path() const { return path_; }

    void play();
    void pause();
    void stop();
    // Moves to `seconds` into the track.
    void seek(qint32 seconds);
    // A track cue: action 1 plays from its position, 0 pauses.
    void applyCue(const TrackCue& cue);

    bool isPlaying() const;
    // The slider's position in seconds.
    int sliderSeconds() const;

signals:
    void playingChanged(bool playing);

private:
    void refresh();

    QString path_;
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QToolButton* playButton_;
    QToolButton* pauseButton_;
    QToolButton* stopButton_;
    QSlider* position_;
    QLabel* time_;
    qint64 durationMs_ = 0;
};

} // namespace lsn
