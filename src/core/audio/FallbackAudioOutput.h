#pragma once

#include "core/audio/AudioOutput.h"

#include <atomic>
#include <memory>

namespace lsn {

// The output a player uses: the sound device when it opens, otherwise (no
// device, no sound server, device busy) a silent clock-driven output, so a
// page still plays at its recorded pace and catches up with the voice's
// seconds. The device's own start() has already shown the failure text; the
// silent output is chosen afresh at every start(), so sound comes back as
// soon as the device does.
class FallbackAudioOutput : public AudioOutput
{
public:
    FallbackAudioOutput(std::unique_ptr<AudioOutput> device, std::unique_ptr<AudioOutput> silent);

    // 0 whether the device or the silent output plays; see deviceError().
    int start(const QByteArray& voice) override;
    qint64 position() const override;
    qint64 heardUsecs() const override;
    void close() override;
    bool isOpen() const override;
    // Both outputs take the speed and the volume, whichever plays next.
    bool setSpeed(double speed) override;
    void setVolume(double volume) override;

    // The device's result at the last start(): 0, or why it did not open.
    int deviceError() const { return deviceError_; }
    bool isSilent() const { return active_.load() == silent_.get(); }

private:
    std::unique_ptr<AudioOutput> device_;
    std::unique_ptr<AudioOutput> silent_;
    std::atomic<AudioOutput*> active_{nullptr}; // read by heardUsecs() on any thread
    int deviceError_ = 0;
};

} // namespace lsn
