#include "core/playback/PlaybackBridge.h"

namespace lsn {

PlaybackBridge::PlaybackBridge(QObject* parent) : QObject(parent) {}

// Once shutDown_ is set, `abandoned` is no longer asked; without an `abandoned` callback only
// shutDown() ends a wait.
bool PlaybackBridge::givenUp() const
{
    return shutDown_ || (abandoned && abandoned());
}

void PlaybackBridge::recheck()
{
    {
        // The empty locked block matters: a waiter tests givenUp() under this mutex, so passing
        // through it keeps the notify from falling between that test and the sleep, where it would
        // be lost.
        const std::lock_guard lock(mutex_);
    }
    changed_.notify_all();
}

void PlaybackBridge::shutDown()
{
    // Set before recheck(), so that the woken waiter already sees it.
    shutDown_ = true;
    recheck();
}

void PlaybackBridge::playbackInterrupted()
{
    recheck();
}

void PlaybackBridge::runWindowSteps()
{
    uiCall_.runPending();
}

void PlaybackBridge::runOnWindowThread(std::function<void()> step)
{
    uiCall_.run(std::move(step), [this] { return givenUp(); });
}

// Signals cross threads by themselves: connections made with the default
// type are queued when the emitter is the playback thread.
void PlaybackBridge::pageStarting(QSize size, bool timed)
{
    emit pageStartingReported(size, timed);
}

void PlaybackBridge::pageEnded()
{
    emit pageEndedReported();
}

void PlaybackBridge::drawingAt(QPoint point)
{
    emit drawingAtReported(point);
}

void PlaybackBridge::recordDrawn()
{
    emit recordDrawnReported();
}

void PlaybackBridge::slideStep(int slideIndex, int stepAction)
{
    emit slideStepReported(slideIndex, stepAction);
}

void PlaybackBridge::slidesOpened(SlideDeckProblem problem, const QString& detail)
{
    emit slidesOpenedReported(int(problem), detail);
}

int PlaybackBridge::openSlideShow(const SlideShowObject& object)
{
    // Shared and captured by value, because a handler already running may outlive a wait that was
    // given up. The result is 0 when no handler is set or the step never ran.
    auto width = std::make_shared<std::atomic<int>>(0);
    runOnWindowThread([this, object, width] {
        if (onSlideShow)
            *width = onSlideShow(object);
    });
    return *width;
}

void PlaybackBridge::showSoundTrack(const SoundTrackObject& object)
{
    runOnWindowThread([this, object] {
        if (onSoundTrack)
            onSoundTrack(object);
    });
}

void PlaybackBridge::showAttachmentPanel(const AttachmentPanelObject& object)
{
    runOnWindowThread([this, object] {
        if (onAttachmentPanel)
            onAttachmentPanel(object);
    });
}

void PlaybackBridge::showFlashMovie(const FlashMovieObject& object)
{
    runOnWindowThread([this, object] {
        if (onFlashMovie)
            onFlashMovie(object);
    });
}

void PlaybackBridge::mediaCue(const MediaCue& cue, bool shownOnly)
{
    if (shownOnly)
        return; // the editor's way of showing cues; the player plays them
    runOnWindowThread([this, cue] {
        if (onMediaCue)
            onMediaCue(cue);
    });
}

void PlaybackBridge::trackCue(const TrackCue& cue)
{
    runOnWindowThread([this, cue] {
        if (onTrackCue)
            onTrackCue(cue);
    });
}

void PlaybackBridge::lessonPause(const QString& message)
{
    uiCall_.runUntilFinished(
        [this, message](UiThreadCall::Finish finish) {
            if (onLessonPause)
                onLessonPause(message, std::move(finish));
            else
                finish();
        },
        [this] { return givenUp(); });
}

void PlaybackBridge::lessonPauseEnded()
{
    emit lessonPauseEndedReported();
}

} // namespace lsn
