/*
 * Sends playback calls to whichever output start() last made active: the device if it opened, else
 * the silent one. The atomic active_ is what the methods share; it is null before the first
 * start() and after close(), and position, heard time and open state then read as 0 or false.
 */
#include "core/audio/FallbackAudioOutput.h"

namespace lsn {

FallbackAudioOutput::FallbackAudioOutput(std::unique_ptr<AudioOutput> device,
                                         std::unique_ptr<AudioOutput> silent)
    : device_(std::move(device)), silent_(std::move(silent))
{}

int FallbackAudioOutput::start(const QByteArray& voice)
{
    close();
    deviceError_ = device_->start(voice);
    if (deviceError_ == 0) {
        active_ = device_.get();
        return 0;
    }
    active_ = silent_.get();
    return silent_->start(voice);
}

qint64 FallbackAudioOutput::position() const
{
    AudioOutput* active = active_;
    return active ? active->position() : 0;
}

// Both outputs live as long as this one, so a pointer read just before a
// close() still reaches an object, which then answers 0.
qint64 FallbackAudioOutput::heardUsecs() const
{
    AudioOutput* active = active_;
    return active ? active->heardUsecs() : 0;
}

void FallbackAudioOutput::close()
{
    // Swapping in null first means later readers already see a closed output, and a repeated
    // close() finds nothing to do.
    if (AudioOutput* active = active_.exchange(nullptr))
        active->close();
}

bool FallbackAudioOutput::isOpen() const
{
    AudioOutput* active = active_;
    return active && active->isOpen();
}

bool FallbackAudioOutput::setSpeed(double speed)
{
    const bool silentFollows = silent_->setSpeed(speed);
    const bool deviceFollows = device_->setSpeed(speed);
    // With nothing active, the device's answer is the one returned.
    return isSilent() ? silentFollows : deviceFollows;
}

void FallbackAudioOutput::setVolume(double volume)
{
    silent_->setVolume(volume);
    device_->setVolume(volume);
}

} // namespace lsn
