/*
 * Hands a worker's steps to the user-interface thread through a queue guarded by the caller's
 * mutex. The worker queues a call, posts a wake-up to the receiver and sleeps on the condition
 * variable; runPending() takes calls off in order and runs them. A call goes from Pending to
 * Running to Done, or from Pending to Dropped when the worker gives up first. These changes are
 * made under the mutex, so both threads agree on whether a step began.
 */
#include "core/playback/UiThreadCall.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>

namespace lsn {

// The object the worker's wake-ups are posted to; it carries no data.
class UiThreadCallReceiver : public QObject
{
    Q_OBJECT

public:
    explicit UiThreadCallReceiver(UiThreadCall& call) : call_(call) {}

public slots:
    // Invoked by name from runCall(), so it has to stay a slot with this name.
    void runPending() { call_.runPending(); }

private:
    UiThreadCall& call_;
};

UiThreadCall::UiThreadCall(std::mutex& mutex, std::condition_variable& changed)
    : mutex_(mutex), changed_(changed), receiver_(std::make_unique<UiThreadCallReceiver>(*this))
{}

UiThreadCall::~UiThreadCall() = default;

bool UiThreadCall::onUiThread() const
{
    return QThread::currentThread() == receiver_->thread();
}

bool UiThreadCall::run(std::function<void()> step, const std::function<bool()>& abandoned)
{
    auto call = std::make_shared<Call>();
    call->step = [step = std::move(step)](const Finish&) { step(); };
    return runCall(call, abandoned);
}

bool UiThreadCall::runUntilFinished(std::function<void(Finish)> step,
                                    const std::function<bool()>& abandoned)
{
    auto call = std::make_shared<Call>();
    call->step = std::move(step);
    call->finishesLater = true;
    return runCall(call, abandoned);
}

bool UiThreadCall::runCall(const std::shared_ptr<Call>& call,
                           const std::function<bool()>& abandoned)
{
    // Waiting here would block the very thread that has to run the step. A step that finishes
    // later may still be open when this returns.
    if (onUiThread()) {
        call->state = State::Running;
        try {
            call->step(finisher(call));
        } catch (const std::exception& error) {
            reportDiagnostic(diagnostics_,
                             {DiagnosticSource::UiThreadCall, -1, std::nullopt, QString()}, error);
        }
        return true;
    }
    {
        const std::lock_guard lock(mutex_);
        if (abandoned())
            return false; // given up already: not even handed over
        pending_.push_back(call);
    }
    // One wake-up empties the whole queue, so a later one may find nothing to do.
    QMetaObject::invokeMethod(receiver_.get(), "runPending", Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        if (call->state == State::Done)
            return true;
        const bool mayGiveUp =
            call->state == State::Pending || (call->finishesLater && call->state == State::Running);
        return mayGiveUp && abandoned();
    });
    // Still Pending means the wait was given up; runPending() skips the call once it is Dropped.
    if (call->state == State::Pending) {
        call->state = State::Dropped;
        return false;
    }
    return true;
}

UiThreadCall::Finish UiThreadCall::finisher(const std::shared_ptr<Call>& call)
{
    if (!call->finishesLater)
        return [] {};
    return [this, call, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock())
            markDone(call);
    };
}

void UiThreadCall::markDone(const std::shared_ptr<Call>& call)
{
    {
        // Changed under the mutex so that the waiting worker cannot miss it between its test and
        // its sleep.
        const std::lock_guard lock(mutex_);
        call->state = State::Done;
    }
    changed_.notify_all();
}

void UiThreadCall::runPending()
{
    for (;;) {
        std::shared_ptr<Call> call;
        {
            const std::lock_guard lock(mutex_);
            if (pending_.empty())
                return;
            call = std::move(pending_.front());
            pending_.pop_front();
            if (call->state != State::Pending)
                continue;
            // The lock ends with this block: the step may call its Finish at once, and markDone()
            // takes the same mutex.
            call->state = State::Running;
        }
        bool failed = false;
        try {
            call->step(finisher(call));
        } catch (const std::exception& error) {
            failed = true; // a failing step must still release the worker
            reportDiagnostic(diagnostics_,
                             {DiagnosticSource::UiThreadCall, -1, std::nullopt, QString()}, error);
        }
        if (!call->finishesLater || failed)
            markDone(call);
    }
}

} // namespace lsn

#include "UiThreadCall.moc"
