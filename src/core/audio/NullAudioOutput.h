#pragma once

#include "core/audio/AudioOutput.h"

#include <functional>
#include <mutex>

namespace lsn {

// An output for machines without sound: nothing is heard, but the position
// runs with the clock as if the voice were playing, at the speed asked for,
// so a page keeps the pace it was recorded with.
class NullAudioOutput : public AudioOutput
{
public:
    // Milliseconds from any fixed origin, never going backwards.
    using Clock = std::function<qint64()>;

    // Without a clock the system's monotonic clock is used.
    explicit NullAudioOutput(Clock clock = {});

    int start(const QByteArray& voice) override;
    qint64 position() const override;
    qint64 heardUsecs() const override;
    void close() override;
    bool isOpen() const override;
    bool setSpeed(double speed) override;

private:
    qint64 heardLocked() const;

    Clock clock_;
    // heardUsecs() is read by the playback thread.
    mutable std::mutex mutex_;
    qint64 length_ = 0;       // bytes of whole blocks queued
    qint64 startedAt_ = 0;    // clock value when the voice started or last changed pace
    qint64 heardAtStart_ = 0; // voice microseconds heard then
    double speed_ = 1.0;
};

} // namespace lsn
