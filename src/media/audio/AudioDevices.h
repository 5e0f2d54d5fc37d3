#pragma once

#include "core/audio/AudioCapture.h"
#include "core/audio/AudioOutput.h"
#include "core/prompt/Prompter.h"

#include <memory>

// The sound devices the programs use. Create and use them on the
// user-interface thread; `prompter` must outlive them.
namespace lsn {

// Capture from the default input device.
std::unique_ptr<AudioCapture> createAudioCapture(Prompter& prompter);

// Playback on the default output device, through the sound server's own
// library when a server answers (it reports what is heard) and Qt
// Multimedia otherwise; falling back to a silent output that keeps time when
// no device opens (see FallbackAudioOutput).
std::unique_ptr<AudioOutput> createAudioOutput(Prompter& prompter);

} // namespace lsn
