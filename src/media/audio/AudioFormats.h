#pragma once

#include "core/audio/PcmConverter.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <optional>

namespace lsn {

// The voice's PCM shape as a Qt audio format: 8 kHz mono 16-bit.
QAudioFormat voiceAudioFormat();

// What to open `device` with: the voice's own shape when the device takes
// it, else the device's preferred format (converted to and from by
// PcmConverter); nothing when the device offers no usable format.
std::optional<QAudioFormat> deviceFormatFor(const QAudioDevice& device);

PcmShape pcmShapeOf(const QAudioFormat& format);

} // namespace lsn
