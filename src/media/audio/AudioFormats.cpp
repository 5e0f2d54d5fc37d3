/*
 * Maps the voice's PCM shape to a Qt audio format, chooses what a device is opened with, and
 * describes that choice back as a PcmShape for conversion.
 */
#include "media/audio/AudioFormats.h"

namespace lsn {

QAudioFormat voiceAudioFormat()
{
    QAudioFormat format;
    format.setSampleRate(kVoicePcm.sampleRate);
    format.setChannelCount(kVoicePcm.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

std::optional<QAudioFormat> deviceFormatFor(const QAudioDevice& device)
{
    const QAudioFormat voice = voiceAudioFormat();
    if (device.isFormatSupported(voice))
        return voice;
    const QAudioFormat preferred = device.preferredFormat();
    if (preferred.isValid())
        return preferred;
    return std::nullopt;
}

PcmShape pcmShapeOf(const QAudioFormat& format)
{
    // Int16 is the starting value, so a format Qt reports as Unknown also comes out as Int16. A 48
    // kHz stereo Float format gives {48000, 2, Float}.
    PcmShape shape{format.sampleRate(), format.channelCount(), PcmSample::Int16};
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        shape.sample = PcmSample::UInt8;
        break;
    case QAudioFormat::Int32:
        shape.sample = PcmSample::Int32;
        break;
    case QAudioFormat::Float:
        shape.sample = PcmSample::Float;
        break;
    default:
        break;
    }
    return shape;
}

} // namespace lsn
