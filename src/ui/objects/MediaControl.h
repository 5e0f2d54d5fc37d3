#pragma once

#include "core/render/PageObjects.h"

#include <QFrame>
#include <QTimer>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVBoxLayout;
class QVideoWidget;

namespace lsn {

// A media object of a page: a small player placed at the object's position,
// with a play/pause button, a progress bar and the length as minutes:seconds.
// A file with video shows its picture above the controls. Media cues of the
// page's events play and pause it; the user can too.
class MediaControl : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kProgressIntervalMs = 10;
    static constexpr QSize kAudioSize{220, 32};
    static constexpr QSize kVideoSize{320, 240};

    MediaControl(const MediaObject& object, QWidget* parent);
    ~MediaControl() override;

    quint16 resId() const { return resId_; }
    QString path() const { return path_; }

    // Media cue, action 1: open the file, play it and follow the progress.
    void play();
    // Media cue, action 2: stop following and pause.
    void pause();
    // Stops and rewinds (the control is about to go).
    void stop();
    // The editor only shows what a cue does: the button's picture changes
    // and nothing plays.
    void showCueState(quint8 action);

    bool isPlaying() const;
    bool followsProgress() const { return progressTimer_.isActive(); }

private:
    void ensureOpen();
    void togglePlay();
    void showPlayPicture(bool playing);
    void showVideo(bool hasVideo);
    void refreshProgress();

    quint16 resId_;
    QString path_;
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QVideoWidget* video_ = nullptr;
    QToolButton* button_;
    QSlider* progress_;
    QLabel* length_;
    QVBoxLayout* layout_;
    QTimer progressTimer_;
    bool opened_ = false;
};

} // namespace lsn
