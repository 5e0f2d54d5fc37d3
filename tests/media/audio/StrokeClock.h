#pragma once

#include "BeepLesson.h"
#include "MonitorRecorder.h"
#include "core/playback/DrawThread.h"

#include <QPoint>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace lsn::test {

// A playback host that notes when each stroke of a beep lesson was drawn, as
// a position in the sink monitor's recording, so that strokes and beeps are
// measured on one clock.
class StrokeClock : public PlaybackHost
{
public:
    StrokeClock(const MonitorRecorder& monitor, size_t strokes)
        : monitor_(monitor), drawnUs_(strokes, -1)
    {}

    void drawingAt(QPoint point) override
    {
        const qint64 now = monitor_.nowUsecs();
        if (latencyUs)
            latencies.push_back(double(latencyUs()) / 1000.0);
        const int index = BeepLesson::strokeIndexOf(point);
        const std::lock_guard lock(mutex_);
        if (index >= 0 && size_t(index) < drawnUs_.size() && drawnUs_[size_t(index)] < 0)
            drawnUs_[size_t(index)] = now;
    }
    void pageEnded() override { ended = true; }

    std::vector<qint64> drawnUs() const
    {
        const std::lock_guard lock(mutex_);
        return drawnUs_;
    }

    std::atomic<bool> ended{false};
    std::function<qint64()> latencyUs; // the output's reported latency, when it has one
    std::vector<double> latencies;     // playback thread only, until the page ends

private:
    const MonitorRecorder& monitor_;
    mutable std::mutex mutex_;
    std::vector<qint64> drawnUs_;
};

} // namespace lsn::test
