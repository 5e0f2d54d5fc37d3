#pragma once

#include "core/playback/DrawThread.h"

#include <QObject>
#include <QPoint>
#include <atomic>
#include <functional>

namespace lsn::player {

// Carries the playback thread's calls to the window's thread. Reports
// (page ended, drawing position, slide steps) become queued signals. The
// synchronous calls (page objects, cues, the lesson pause) run their handler
// on the window's thread while the playback thread waits; calls made on the
// window's own thread (page set-up, fast-forward) run it at once.
//
// A waiting playback thread gives up as soon as `abandoned` says so (the
// window paused, seeked, stopped or is closing): the window's thread may at
// that moment be waiting for the playback thread to become idle. A call given
// up before it began never runs.
class PlaybackBridge : public QObject, public PlaybackHost
{
    Q_OBJECT

public:
    explicit PlaybackBridge(QObject* parent = nullptr);

    // Whether a waiting playback thread should stop waiting; asked from the
    // playback thread.
    std::function<bool()> abandoned;

    // Handlers for the synchronous calls, run on the window's thread.
    std::function<void(const SoundTrackObject&)> onSoundTrack;
    std::function<void(const AttachmentPanelObject&)> onAttachmentPanel;
    std::function<void(const FlashMovieObject&)> onFlashMovie;
    std::function<int(const SlideShowObject&)> onSlideShow;
    std::function<void(const MediaCue&)> onMediaCue;
    std::function<void(const TrackCue&)> onTrackCue;
    // Shows the lesson pause without blocking; `dismissed` is called once the
    // student closes it (calling it later, or never, is harmless).
    std::function<void(const QString& message, std::function<void()> dismissed)> onLessonPause;

    // Whether the page's sound track or movie still plays: kept current by
    // the window, read by the playback thread at the end of a page.
    void setObjectsStillPlaying(bool playing) { stillPlaying_ = playing; }
    // From now on nothing waits for the window (it is closing).
    void shutDown() { shutDown_ = true; }

    // InterpreterObserver / PlaybackHost.
    void pageStarting(QSize size, bool timed) override;
    void pageEnded() override;
    void drawingAt(QPoint point) override;
    void slideStep(int slideIndex, int stepAction) override;
    int openSlideShow(const SlideShowObject& object) override;
    void showSoundTrack(const SoundTrackObject& object) override;
    void showAttachmentPanel(const AttachmentPanelObject& object) override;
    void showFlashMovie(const FlashMovieObject& object) override;
    void mediaCue(const MediaCue& cue, bool shownOnly) override;
    void trackCue(const TrackCue& cue) override;
    void lessonPause(const QString& message) override;
    void lessonPauseEnded() override;
    bool pageObjectsStillPlaying() override { return stillPlaying_; }
    void recordDrawn() override;

signals:
    void pageStartingReported(QSize size, bool timed);
    void pageEndedReported();
    void drawingAtReported(QPoint point);
    void recordDrawnReported();
    void slideStepReported(int slideIndex, int stepAction);
    void lessonPauseEndedReported();

private:
    bool onWindowThread() const;
    bool givenUp() const;
    // Runs `step` on the window's thread and waits until it calls the
    // `finish` it is handed (a short step at its end, the lesson pause when
    // the student closes it), or until the wait is given up.
    void runOnWindowThread(std::function<void(std::function<void()> finish)> step);

    std::atomic<bool> stillPlaying_{false};
    std::atomic<bool> shutDown_{false};
};

} // namespace lsn::player
