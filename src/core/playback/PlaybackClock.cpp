#include "core/playback/DrawThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lsn {
namespace {

// The steady clock and a sleep that interrupt() cuts short. The playback
// thread sleeps 1 ms at a time, so an interrupt only has to reach the sleep
// in progress; one that comes between two sleeps costs at most a millisecond.
class SystemPlaybackClock final : public PlaybackClock
{
public:
    qint64 nowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now() - origin_).count();
    }

    void sleepMs(int ms) override
    {
        std::unique_lock lock(mutex_);
        const quint64 seen = interrupts_;
        woken_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return interrupts_ != seen; });
    }

    void interrupt() override
    {
        {
            const std::lock_guard lock(mutex_);
            ++interrupts_;
        }
        woken_.notify_all();
    }

private:
    const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable woken_;
    quint64 interrupts_ = 0;
};

} // namespace

std::unique_ptr<PlaybackClock> systemPlaybackClock()
{
    return std::make_unique<SystemPlaybackClock>();
}

} // namespace lsn
