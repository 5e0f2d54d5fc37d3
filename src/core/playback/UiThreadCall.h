#pragma once

#include "core/diagnostics/Diagnostics.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Runs steps of a worker thread on the user-interface thread and waits for
// them, the way a window's controls and sound output must be reached. Called
// on the user-interface thread itself, a step runs at once.
//
// The wait gives up as soon as `abandoned` holds (the window paused playback
// or is closing): the user-interface thread may at that moment be waiting for
// the worker, and must never find it blocked. A step given up before it began
// never runs. A plain step already running is waited for, so it never
// outlives the worker's frame; a step that finishes later (a window the user
// closes) is given up even while it runs, and must hold copies of what it
// uses. Steps still queued when the caller goes away are dropped with it.
namespace lsn {

class UiThreadCallReceiver;

class UiThreadCall
{
public:
    // Called by a step that finishes later, on the user-interface thread;
    // calling it again, late, or after the UiThreadCall went is harmless.
    using Finish = std::function<void()>;

    // Construct on the user-interface thread. `mutex` and `changed` are the
    // caller's own, so that whatever makes `abandoned` true (under `mutex`,
    // then notifying `changed`) also ends the wait.
    UiThreadCall(std::mutex& mutex, std::condition_variable& changed);
    ~UiThreadCall();
    UiThreadCall(const UiThreadCall&) = delete;
    UiThreadCall& operator=(const UiThreadCall&) = delete;

    // Runs `step` on the user-interface thread and waits until it returned;
    // false when the wait was given up before the step began.
    bool run(std::function<void()> step, const std::function<bool()>& abandoned);

    // Runs `step` on the user-interface thread and waits until it calls the
    // Finish it is handed, or until the wait is given up; false when it was
    // given up before the step began.
    bool runUntilFinished(std::function<void(Finish)> step, const std::function<bool()>& abandoned);

    // User-interface thread: runs the steps waiting there.
    void runPending();

    // Where a step that fails is reported (user-interface thread).
    void setDiagnostics(DiagnosticsCallback callback) { diagnostics_ = std::move(callback); }

private:
    enum class State { Pending, Running, Done, Dropped };
    struct Call
    {
        std::function<void(Finish)> step;
        bool finishesLater = false;
        State state = State::Pending;
    };

    bool onUiThread() const;
    bool runCall(const std::shared_ptr<Call>& call, const std::function<bool()>& abandoned);
    Finish finisher(const std::shared_ptr<Call>& call);
    void markDone(const std::shared_ptr<Call>& call);

    std::mutex& mutex_;
    std::condition_variable& changed_;
    // Guarded by mutex_. The steps travel here rather than inside the posted
    // event, so that handing them over is ordered by our own lock.
    std::deque<std::shared_ptr<Call>> pending_;
    // Lives on the user-interface thread; the posted wake-ups go to it, and
    // deleting it drops those not yet delivered.
    std::unique_ptr<UiThreadCallReceiver> receiver_;
    // Finish functions check it, so that one called after this object went
    // touches nothing (they run on the user-interface thread, as does the
    // destructor).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    DiagnosticsCallback diagnostics_;
};

} // namespace lsn
