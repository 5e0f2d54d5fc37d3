#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace lsn::test {

// Runs the event loop until `done` holds. The guard only turns a device that
// never answers into a failure instead of a hung test run; it is no measure
// of speed.
inline bool pumpUntil(const std::function<bool()>& done, int guardMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for `ms`, to let anything that would still arrive arrive.
inline void pumpFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    pumpUntil([&] { return timer.elapsed() >= ms; });
}

} // namespace lsn::test
