#include "core/jobs/BackgroundJob.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace lsn::test {
namespace {

// Runs the owner's events until `done` holds (each wait is on events the
// job posts, never on time).
template <typename Done> void runUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The work runs on another thread; its reports and its end arrive on the
// owner's thread, the last report before the end.
TEST(BackgroundJobTest, DeliversProgressAndTheEndOnTheOwnersThread)
{
    const auto owner = QThread::currentThread();
    std::atomic<QThread*> workedOn{nullptr};
    std::atomic<int> result{0}; // read after the end, which came through Qt's queue
    BackgroundJob job([&](JobControl& control) {
        workedOn = QThread::currentThread();
        for (int i = 1; i <= 100; ++i)
            control.progress(i, 100);
        result = 42;
    });
    std::vector<qint64> reports;
    bool finished = false;
    QObject::connect(&job, &BackgroundJob::progressed, [&](qint64 done, qint64 total) {
        EXPECT_EQ(QThread::currentThread(), owner);
        EXPECT_EQ(total, 100);
        reports.push_back(done);
    });
    QObject::connect(&job, &BackgroundJob::finished, [&] {
        EXPECT_EQ(QThread::currentThread(), owner);
        finished = true;
    });
    EXPECT_FALSE(job.isRunning());
    job.start();
    EXPECT_TRUE(job.isRunning());
    runUntil([&] { return finished; });
    EXPECT_FALSE(job.isRunning());
    EXPECT_NE(workedOn.load(), owner);
    EXPECT_EQ(result, 42);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

// A cancelled job still ends with `finished`; destroying a running job
// cancels it and waits for the worker, and nothing arrives afterwards.
TEST(BackgroundJobTest, CancelAndDestructionStopTheWork)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool working = false;
    bool sawCancel = false;
    auto work = [&](JobControl& control) {
        {
            const std::lock_guard lock(mutex);
            working = true;
        }
        changed.notify_all();
        while (!control.cancelled())
            QThread::yieldCurrentThread();
        const std::lock_guard lock(mutex);
        sawCancel = true;
    };
    {
        BackgroundJob job(work);
        bool finished = false;
        QObject::connect(&job, &BackgroundJob::finished, [&] { finished = true; });
        job.start();
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return working; });
        }
        job.cancel();
        EXPECT_TRUE(job.isCancelled());
        runUntil([&] { return finished; });
        // Under the lock: the end reached this thread through Qt's event
        // queue, whose locking the thread sanitizer does not see.
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(sawCancel);
    }

    working = sawCancel = false;
    int finishedAfterDestruction = 0;
    {
        auto* job = new BackgroundJob(work);
        QObject::connect(job, &BackgroundJob::finished, [&] { ++finishedAfterDestruction; });
        job->start();
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return working; });
        lock.unlock();
        delete job;
    }
    EXPECT_TRUE(sawCancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(finishedAfterDestruction, 0);
}

} // namespace
} // namespace lsn::test
