#include "core/playback/UiThreadCall.h"

#include <QMetaObject>
#include <QObject>
#include <exception>

namespace lsn {

// The object the worker's wake-ups are posted to; it carries no data.
class UiThreadCallReceiver : public QObject
{
    Q_OBJECT

public:
    explicit UiThreadCallReceiver(UiThreadCall& call) : call_(call) {}

public slots:
    void runPending() { call_.runPending(); }

private:
    UiThreadCall& call_;
};

UiThreadCall::UiThreadCall(std::mutex& mutex, std::condition_variable& changed)
    : mutex_(mutex), changed_(changed), receiver_(std::make_unique<UiThreadCallReceiver>(*this))
{}

UiThreadCall::~UiThreadCall() = default;

bool UiThreadCall::run(std::function<void()> step, const std::function<bool()>& abandoned)
{
    auto call = std::make_shared<Call>();
    call->step = std::move(step);
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(call);
    }
    QMetaObject::invokeMethod(receiver_.get(), "runPending", Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return call->state == State::Done || (call->state == State::Pending && abandoned());
    });
    if (call->state == State::Done)
        return true;
    call->state = State::Dropped;
    return false;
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
            call->state = State::Running;
        }
        try {
            call->step();
        } catch (const std::exception& error) {
            // A failing step must still release the worker.
            reportDiagnostic(diagnostics_,
                             {DiagnosticSource::UiThreadCall, -1, std::nullopt, QString()}, error);
        }
        {
            const std::lock_guard lock(mutex_);
            call->state = State::Done;
        }
        changed_.notify_all();
    }
}

} // namespace lsn

#include "UiThreadCall.moc"
