#pragma once

#include "core/events/Diagnostics.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Runs short steps of a worker thread on the user-interface thread and waits
// for them, the way a window's controls and sound output must be reached.
//
// The wait gives up as soon as `abandoned` holds (the window paused playback
// or is closing): the user-interface thread may at that moment be waiting for
// the worker, and must never find it blocked. A step given up before it began
// never runs; one already running is waited for, so a step never outlives
// the worker's frame. Steps still queued when the caller goes away are
// dropped with it.
namespace lsn {

class UiThreadCallReceiver;

class UiThreadCall
{
public:
    // Construct on the user-interface thread. `mutex` and `changed` are the
    // caller's own, so that whatever makes `abandoned` true (under `mutex`,
    // then notifying `changed`) also ends the wait.
    UiThreadCall(std::mutex& mutex, std::condition_variable& changed);
    ~UiThreadCall();
    UiThreadCall(const UiThreadCall&) = delete;
    UiThreadCall& operator=(const UiThreadCall&) = delete;

    // Worker thread: runs `step` on the user-interface thread; false when the
    // wait was given up before the step began.
    bool run(std::function<void()> step, const std::function<bool()>& abandoned);

    // User-interface thread: runs the steps waiting there.
    void runPending();

    // Where a step that fails is reported (user-interface thread).
    void setDiagnostics(DiagnosticsCallback callback) { diagnostics_ = std::move(callback); }

private:
    enum class State { Pending, Running, Done, Dropped };
    struct Call
    {
        std::function<void()> step;
        State state = State::Pending;
    };

    std::mutex& mutex_;
    std::condition_variable& changed_;
    // Guarded by mutex_. The steps travel here rather than inside the posted
    // event, so that handing them over is ordered by our own lock.
    std::deque<std::shared_ptr<Call>> pending_;
    // Lives on the user-interface thread; the posted wake-ups go to it, and
    // deleting it drops those not yet delivered.
    std::unique_ptr<UiThreadCallReceiver> receiver_;
    DiagnosticsCallback diagnostics_;
};

} // namespace lsn
