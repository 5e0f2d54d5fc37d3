#include "media/audio/AudioDevices.h"

#include "core/audio/FallbackAudioOutput.h"
#include "core/audio/NullAudioOutput.h"
#include "media/audio/QtAudioCapture.h"
#include "media/audio/QtAudioOutput.h"

namespace lsn {

std::unique_ptr<AudioCapture> createAudioCapture(Prompter& prompter)
{
    return std::make_unique<QtAudioCapture>(prompter);
}

std::unique_ptr<AudioOutput> createAudioOutput(Prompter& prompter)
{
    return std::make_unique<FallbackAudioOutput>(std::make_unique<QtAudioOutput>(prompter),
                                                 std::make_unique<NullAudioOutput>());
}

} // namespace lsn
