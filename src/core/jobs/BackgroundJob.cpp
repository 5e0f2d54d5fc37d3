#include "core/jobs/BackgroundJob.h"

#include <QMetaObject>
#include <QPointer>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace lsn {

// State the worker and the owner both reach: the worker may still report
// while the owner is being destroyed, so it lives as long as either.
struct BackgroundJob::Shared : JobControl
{
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> reportPending{false};
    QPointer<BackgroundJob> owner;
    std::thread worker;

    bool cancelled() const override { return cancel; }
    void progress(qint64 doneNow, qint64 totalNow) override
    {
        done = doneNow;
        total = totalNow;
        if (reportPending.exchange(true) || !owner)
            return;
        // Queued onto the owner; dropped by Qt if the owner is gone by then.
        QMetaObject::invokeMethod(
            owner.data(),
            [job = owner] {
                if (job)
                    job->deliverProgress();
            },
            Qt::QueuedConnection);
    }
};

BackgroundJob::BackgroundJob(Work work, QObject* parent)
    : BackgroundJob(std::move(work), Options{}, parent)
{}

BackgroundJob::BackgroundJob(Work work, Options options, QObject* parent)
    : QObject(parent), work_(std::move(work)), options_(options),
      shared_(std::make_shared<Shared>())
{
    shared_->owner = this;
}

BackgroundJob::~BackgroundJob()
{
    shared_->cancel = true;
    if (shared_->worker.joinable())
        shared_->worker.join();
}

void BackgroundJob::start()
{
    if (started_)
        return;
    started_ = true;
    const QPointer<BackgroundJob> self(this);
    shared_->worker =
        std::thread([shared = shared_, work = work_, lowPriority = options_.lowPriority, self] {
            if (lowPriority)
                setpriority(PRIO_PROCESS, 0, 19); // this thread only, on Linux
            try {
                work(*shared);
            } catch (...) {
                // The work reports its own failures through its result; a throw
                // must not take the program down from a worker thread.
            }
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (!self || self->finishedEmitted_)
                        return;
                    self->deliverProgress();
                    self->finishedEmitted_ = true;
                    emit self->finished();
                },
                Qt::QueuedConnection);
        });
}

void BackgroundJob::cancel()
{
    shared_->cancel = true;
}

bool BackgroundJob::isCancelled() const
{
    return shared_->cancel;
}

bool BackgroundJob::isRunning() const
{
    return started_ && !finishedEmitted_;
}

void BackgroundJob::deliverProgress()
{
    if (!shared_->reportPending.exchange(false))
        return;
    emit progressed(shared_->done, shared_->total);
}

} // namespace lsn
