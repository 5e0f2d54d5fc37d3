#include "os/TerminationSignals.h"

#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace lsn {
namespace {

struct sigaction currentAction(int signal)
{
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action;
}

// A signal reaches the callback on the watcher's thread, not in the
// handler; the first one gives the handlers back, so a second would end the
// process; destruction gives them back too. One instance at a time.
TEST(TerminationSignals, ASignalAsksOnceOnTheWatchersThread)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
        std::thread::id calledOn;
        {
            TerminationSignals signals([&] {
                {
                    const std::lock_guard lock(mutex);
                    ++calls;
                    calledOn = std::this_thread::get_id();
                }
                changed.notify_all();
            });
            ASSERT_TRUE(signals.isActive());
            EXPECT_FALSE(TerminationSignals([] {}).isActive());
            EXPECT_NE(currentAction(signal).sa_handler, SIG_DFL);
            std::raise(signal);
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return calls > 0; });
            EXPECT_NE(calledOn, std::this_thread::get_id());
            lock.unlock();
            // The watcher gives the handlers back before it calls.
            EXPECT_EQ(currentAction(signal).sa_handler, SIG_DFL);
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
        EXPECT_EQ(currentAction(SIGINT).sa_handler, SIG_DFL);
    }
}

} // namespace
} // namespace lsn
