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
    return active_ ? active_->position() : 0;
}

void FallbackAudioOutput::close()
{
    if (active_)
        active_->close();
    active_ = nullptr;
}

bool FallbackAudioOutput::isOpen() const
{
    return active_ && active_->isOpen();
}

} // namespace lsn
