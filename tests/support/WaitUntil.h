#pragma once

#include <functional>

namespace lsn::test {

// Processes events until `done` holds or `patienceMs` passed; the result
// of `done` at the end. The patience only keeps a broken build from hanging.
// (Qt's QTRY_ macros report to QTestLib, which a GoogleTest run never reads:
// use this with EXPECT_TRUE/ASSERT_TRUE instead.)
bool waitUntil(const std::function<bool()>& done, int patienceMs = 20000);

} // namespace lsn::test
