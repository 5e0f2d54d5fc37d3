#pragma once

#include "core/playback/DrawThread.h"
#include "core/playback/UiThreadCall.h"

#include <QObject>
#include <QPoint>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace lsn {

// Carries the playback thread's calls to the window's thread. Reports
// (page ended, drawing position, slide steps) become queued signals. The
// synchronous calls (page objects, cues, the lesson pause) run their handler
// on the window's thread while the playback thread waits; calls made on the
// window's own thread (page set-up) run it at once, and those of a
// fast-forward the window waits for run inside that wait (runWindowSteps).
//
// A waiting playback thread gives up as soon as `abandoned` says so (the
// window paused, seeked, stopped or is closing): the window's thread may at
// that moment be waiting for the playback thread to become idle. A call given
// up before it began never runs. The thread tells the bridge whenever it is
// paused (playbackInterrupted), which is when `abandoned` may have turned.
class PlaybackBridge : public QObject, public PlaybackHost
{
    Q_OBJECT

public:
    explicit PlaybackBridge(QObject* parent = nullptr);

    // Whether a waiting playback thread should stop waiting; asked from the
    // playback thread, under the bridge's lock (it may take the thread's).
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
    void shutDown();

    // InterpreterObserver / PlaybackHost.
    void pageStarting(QSize size, bool timed) override;
    void pageEnded() override;
    void drawingAt(QPoint point) override;
    void slideStep(int slideIndex, int stepAction) override;
    int openSlideShow(const SlideShowObject& object) override;
    void slidesOpened(SlideDeckProblem problem, const QString& detail) override;
    void showSoundTrack(const SoundTrackObject& object) override;
    void showAttachmentPanel(const AttachmentPanelObject& object) override;
    void showFlashMovie(const FlashMovieObject& object) override;
    void mediaCue(const MediaCue& cue, bool shownOnly) override;
    void trackCue(const TrackCue& cue) override;
    void lessonPause(const QString& message) override;
    void lessonPauseEnded() override;
    bool pageObjectsStillPlaying() override { return stillPlaying_; }
    void recordDrawn() override;
    void playbackInterrupted() override;
    void runWindowSteps() override;

signals:
    void pageStartingReported(QSize size, bool timed);
    void pageEndedReported();
    void drawingAtReported(QPoint point);
    void recordDrawnReported();
    void slideStepReported(int slideIndex, int stepAction);
    // A slide-show page was set up: `problem` (a SlideDeckProblem) says
    // whether its slides show. Page set-up runs on the window's thread.
    void slidesOpenedReported(int problem, const QString& detail);
    void lessonPauseEndedReported();

private:
    bool givenUp() const;
    // Runs `step` on the window's thread and waits until it returned.
    void runOnWindowThread(std::function<void()> step);
    // Wakes a waiting playback thread to look at givenUp() again.
    void recheck();

    std::atomic<bool> stillPlaying_{false};
    std::atomic<bool> shutDown_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    UiThreadCall uiCall_{mutex_, changed_};
};

} // namespace lsn
