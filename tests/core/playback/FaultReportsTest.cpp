#include "core/events/Diagnostics.h"
#include "core/playback/UiThreadCall.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace lsn {
namespace {

// A window step that fails still releases the worker, and the failure is
// reported on the user-interface thread.
TEST(UiThreadCallFaults, AFailingStepIsReportedAndReleasesTheWorker)
{
    std::mutex mutex;
    std::condition_variable changed;
    UiThreadCall call(mutex, changed);
    std::vector<Diagnostic> faults;
    call.setDiagnostics([&](const Diagnostic& fault) { faults.push_back(fault); });

    std::atomic<bool> ran{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ran = call.run([] { throw std::runtime_error("no window"); }, [] { return false; });
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents();
    worker.join();
    EXPECT_TRUE(ran);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].source, DiagnosticSource::UiThreadCall);
    EXPECT_EQ(faults[0].toString(), QStringLiteral("window step: no window"));
}

} // namespace
} // namespace lsn
