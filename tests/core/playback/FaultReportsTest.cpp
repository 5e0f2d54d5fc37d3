#include "core/diagnostics/Diagnostics.h"
#include "core/playback/UiThreadCall.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace lsn {
namespace {

// A window step that fails still releases its caller, and the failure is
// reported on the user-interface thread: from a worker, and when the step is
// asked for on the user-interface thread itself (it then runs at once).
TEST(UiThreadCallFaults, AFailingStepIsReportedAndReleasesTheCaller)
{
    for (const bool fromWorker : {true, false}) {
        SCOPED_TRACE(fromWorker ? "from a worker" : "on the user-interface thread");
        std::mutex mutex;
        std::condition_variable changed;
        UiThreadCall call(mutex, changed);
        std::vector<Diagnostic> faults;
        call.setDiagnostics([&](const Diagnostic& fault) { faults.push_back(fault); });
        const auto failing = [] { throw std::runtime_error("no window"); };

        bool ran = false;
        if (fromWorker) {
            std::atomic<bool> done{false};
            std::thread worker([&] {
                ran = call.run(failing, [] { return false; });
                done = true;
            });
            while (!done)
                QCoreApplication::processEvents();
            worker.join();
        } else {
            ran = call.run(failing, [] { return false; });
        }
        EXPECT_TRUE(ran);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].source, DiagnosticSource::UiThreadCall);
        EXPECT_EQ(faults[0].toString(), QStringLiteral("window step: no window"));
    }
}

} // namespace
} // namespace lsn
