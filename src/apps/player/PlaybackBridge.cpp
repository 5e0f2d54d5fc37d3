#include "apps/player/PlaybackBridge.h"

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lsn::player {

namespace {

// One call handed to the window's thread. `Started` and `Done` tell the
// waiting thread how far it got; a call still `Pending` when the wait is
// given up is marked `Dropped` and never runs.
struct PendingCall
{
    enum class State { Pending, Started, Done, Dropped };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Pending;

    void finish()
    {
        {
            const std::lock_guard lock(mutex);
            if (state == State::Started)
                state = State::Done;
        }
        changed.notify_all();
    }
};

constexpr auto kPoll = std::chrono::milliseconds(2);

} // namespace

PlaybackBridge::PlaybackBridge(QObject* parent) : QObject(parent) {}

bool PlaybackBridge::onWindowThread() const
{
    return QThread::currentThread() == thread();
}

bool PlaybackBridge::givenUp() const
{
    return shutDown_ || (abandoned && abandoned());
}

void PlaybackBridge::runOnWindowThread(std::function<void(std::function<void()> finish)> step)
{
    auto call = std::make_shared<PendingCall>();
    const auto finish = [call] { call->finish(); };
    if (onWindowThread()) {
        call->state = PendingCall::State::Started;
        step(finish);
        return;
    }
    if (givenUp())
        return;
    QMetaObject::invokeMethod(
        this,
        [call, step = std::move(step), finish] {
            {
                const std::lock_guard lock(call->mutex);
                if (call->state != PendingCall::State::Pending)
                    return;
                call->state = PendingCall::State::Started;
            }
            step(finish);
        },
        Qt::QueuedConnection);
    // Every step holds copies of what it was handed, so the wait can end at
    // any moment: a step given up before it began never runs, and one that
    // began (a pause window the student still reads) finishes on its own.
    std::unique_lock lock(call->mutex);
    while (call->state != PendingCall::State::Done) {
        lock.unlock();
        const bool stop = givenUp();
        lock.lock();
        if (stop) {
            if (call->state == PendingCall::State::Pending)
                call->state = PendingCall::State::Dropped;
            return;
        }
        call->changed.wait_for(lock, kPoll);
    }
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

int PlaybackBridge::openSlideShow(const SlideShowObject& object)
{
    auto width = std::make_shared<std::atomic<int>>(0);
    runOnWindowThread([this, object, width](const std::function<void()>& finish) {
        if (onSlideShow)
            *width = onSlideShow(object);
        finish();
    });
    return *width;
}

void PlaybackBridge::showSoundTrack(const SoundTrackObject& object)
{
    runOnWindowThread([this, object](const std::function<void()>& finish) {
        if (onSoundTrack)
            onSoundTrack(object);
        finish();
    });
}

void PlaybackBridge::showAttachmentPanel(const AttachmentPanelObject& object)
{
    runOnWindowThread([this, object](const std::function<void()>& finish) {
        if (onAttachmentPanel)
            onAttachmentPanel(object);
        finish();
    });
}

void PlaybackBridge::showFlashMovie(const FlashMovieObject& object)
{
    runOnWindowThread([this, object](const std::function<void()>& finish) {
        if (onFlashMovie)
            onFlashMovie(object);
        finish();
    });
}

void PlaybackBridge::mediaCue(const MediaCue& cue, bool shownOnly)
{
    if (shownOnly)
        return; // the editor's way of showing cues; the player plays them
    runOnWindowThread([this, cue](const std::function<void()>& finish) {
        if (onMediaCue)
            onMediaCue(cue);
        finish();
    });
}

void PlaybackBridge::trackCue(const TrackCue& cue)
{
    runOnWindowThread([this, cue](const std::function<void()>& finish) {
        if (onTrackCue)
            onTrackCue(cue);
        finish();
    });
}

void PlaybackBridge::lessonPause(const QString& message)
{
    runOnWindowThread([this, message](std::function<void()> finish) {
        if (onLessonPause)
            onLessonPause(message, std::move(finish));
        else
            finish();
    });
}

void PlaybackBridge::lessonPauseEnded()
{
    emit lessonPauseEndedReported();
}

} // namespace lsn::player
