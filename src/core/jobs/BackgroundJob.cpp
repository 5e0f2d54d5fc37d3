#include "core/jobs/BackgroundJob.h"

#include <QMetaObject>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace lsn {

// State the worker and the owner both reach. The owner outlives the worker
// (its destructor joins it), so the worker may post to it; Qt drops what is
// still queued for an owner that is gone by the time it would run.
struct BackgroundJob::Shared : JobControl
{
    std::stop_source stop;
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> reportPending{false};
    BackgroundJob* owner = nullptr;
    std::thread worker;

    bool cancelled() const override { return stop.stop_requested(); }
    std::stop_token stopToken() const override { return stop.get_token(); }
    void progress(qint64 doneNow, qint64 totalNow) override
    {
        done = doneNow;
        total = totalNow;
        if (reportPending.exchange(true))
            return;
        BackgroundJob* job = owner;
        QMetaObject::invokeMethod(
            job, [job] { job->deliverProgress(); }, Qt::QueuedConnection);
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
    shared_->stop.request_stop();
    if (shared_->worker.joinable())
        shared_->worker.join();
}

void BackgroundJob::start()
{
    if (started_)
        return;
    started_ = true;
    shared_->worker =
        std::thread([shared = shared_, work = work_, lowPriority = options_.lowPriority] {
            if (lowPriority)
                setpriority(PRIO_PROCESS, 0, 19); // this thread only, on Linux
            try {
                work(*shared);
            } catch (...) {
                // The work reports its own failures through its result; a throw
                // must not take the program down from a worker thread.
            }
            BackgroundJob* job = shared->owner;
            QMetaObject::invokeMethod(
                job, [job] { job->finish(); }, Qt::QueuedConnection);
        });
}

void BackgroundJob::finish()
{
    if (finishedEmitted_)
        return;
    deliverProgress();
    finishedEmitted_ = true;
    emit finished();
}

void BackgroundJob::cancel()
{
    shared_->stop.request_stop();
}

bool BackgroundJob::isCancelled() const
{
    return shared_->stop.stop_requested();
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
