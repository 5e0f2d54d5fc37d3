#include "media/audio/AudioDevices.h"

#include "core/audio/FallbackAudioOutput.h"
#include "core/audio/NullAudioOutput.h"
#include "media/audio/PulseAudioOutput.h"
#include "media/audio/QtAudioCapture.h"
#include "media/audio/QtAudioOutput.h"

namespace lsn {

std::unique_ptr<AudioCapture> createAudioCapture(Prompter& prompter)
{
    return std::make_unique<QtAudioCapture>(prompter);
}

// The sound server's own library where a server answers, since it tells
// what is heard; Qt Multimedia otherwise (LSN_AUDIO_OUTPUT=qt chooses it).
std::unique_ptr<AudioOutput> createAudioOutput(Prompter& prompter)
{
    std::unique_ptr<AudioOutput> device;
    if (qEnvironmentVariable("LSN_AUDIO_OUTPUT") != QLatin1String("qt")) {
        auto pulse = std::make_unique<PulseAudioOutput>(prompter);
        if (pulse->isConnected())
            device = std::move(pulse);
    }
    if (!device)
        device = std::make_unique<QtAudioOutput>(prompter);
    return std::make_unique<FallbackAudioOutput>(std::move(device),
                                                 std::make_unique<NullAudioOutput>());
}

} // namespace lsn
