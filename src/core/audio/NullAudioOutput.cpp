/*
 * Simulates playback by the clock: the voice time heard is a saved base plus the time since
 * startedAt_ multiplied by the speed, capped at the queued length. start(), setSpeed() and close()
 * change these values under mutex_, and a length of 0 means closed.
 */
#include "core/audio/NullAudioOutput.h"

#include "core/audio/VoiceFormat.h"

#include <QElapsedTimer>
#include <algorithm>

namespace lsn {

namespace {

qint64 monotonicMilliseconds()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return origin.elapsed();
}

} // namespace

NullAudioOutput::NullAudioOutput(Clock clock)
    : clock_(clock ? std::move(clock) : monotonicMilliseconds)
{}

int NullAudioOutput::start(const QByteArray& voice)
{
    const qint64 now = clock_();
    const std::lock_guard lock(mutex_);
    startedAt_ = now;
    heardAtStart_ = 0;
    length_ = voice.size() / AudioPacket::kBlockBytes * AudioPacket::kBlockBytes;
    return 0;
}

qint64 NullAudioOutput::position() const
{
    const std::lock_guard lock(mutex_);
    return heardLocked() * AudioPacket::kBytes / 1'000'000;
}

qint64 NullAudioOutput::heardUsecs() const
{
    const std::lock_guard lock(mutex_);
    return heardLocked();
}

// The caller must already hold mutex_, which cannot be locked twice by one thread. At speed 2, 500
// ms on the clock count as 1,000,000 microseconds heard.
qint64 NullAudioOutput::heardLocked() const
{
    if (length_ == 0)
        return 0;
    const qint64 elapsedUs = std::max<qint64>(clock_() - startedAt_, 0) * 1000;
    const auto heard = heardAtStart_ + static_cast<qint64>(double(elapsedUs) * speed_);
    // One 65-byte block, for example, caps the result at 40,000 microseconds.
    return std::min(heard, length_ * 1'000'000 / AudioPacket::kBytes);
}

void NullAudioOutput::close()
{
    const std::lock_guard lock(mutex_);
    length_ = 0;
}

bool NullAudioOutput::isOpen() const
{
    const std::lock_guard lock(mutex_);
    return length_ > 0;
}

bool NullAudioOutput::setSpeed(double speed)
{
    const std::lock_guard lock(mutex_);
    // The voice heard so far stays heard; the rest runs at the new pace.
    heardAtStart_ = heardLocked();
    // This has to follow heardLocked(), which still needs the old start time and speed.
    startedAt_ = clock_();
    speed_ = std::clamp(speed, 0.5, 2.0);
    return true;
}

} // namespace lsn
