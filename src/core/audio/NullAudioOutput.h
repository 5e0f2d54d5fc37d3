#pragma once

#include "core/audio/AudioOutput.h"

#include <atomic>
#include <functional>

namespace lsn {

// An output for machines without sound: nothing is heard, but the position
// runs with the clock as if the voice were playing, so a page keeps the pace
// it was recorded with.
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
    bool isOpen() const override { return length_ > 0; }

private:
    Clock clock_;
    // Read by the playback thread through heardUsecs().
    std::atomic<qint64> length_{0};    // bytes of whole blocks queued
    std::atomic<qint64> startedAt_{0}; // clock value at start()
};

} // namespace lsn
