/*
 * Writes the voice-format record as 20 bytes and reads it back through the layout helpers. Both
 * methods list the same fixed offsets, and the two lists must change together or a record no
 * longer survives the round trip.
 */
#include "core/audio/VoiceFormat.h"

#include "core/format/CoursewareLayout.h"

namespace lsn {

QByteArray VoiceFormat::toBytes() const
{
    QByteArray bytes(kSize, '\0');
    char* out = bytes.data();
    layout::put(out, 0, formatTag);
    layout::put(out, 2, channels);
    layout::put(out, 4, samplesPerSecond);
    layout::put(out, 8, averageBytesPerSecond);
    layout::put(out, 12, blockAlignment);
    layout::put(out, 14, bitsPerSample);
    layout::put(out, 16, extraSize);
    layout::put(out, 18, samplesPerBlock);
    return bytes;
}

std::optional<VoiceFormat> VoiceFormat::fromBytes(const char* bytes, qint64 size)
{
    // Only the pointer and the size are checked. Field values are returned as read, so comparing
    // with a default VoiceFormat tells whether the record describes the lesson voice.
    if (bytes == nullptr || size < kSize)
        return std::nullopt;
    VoiceFormat format;
    format.formatTag = layout::get<quint16>(bytes, 0);
    format.channels = layout::get<quint16>(bytes, 2);
    format.samplesPerSecond = layout::get<quint32>(bytes, 4);
    format.averageBytesPerSecond = layout::get<quint32>(bytes, 8);
    format.blockAlignment = layout::get<quint16>(bytes, 12);
    format.bitsPerSample = layout::get<quint16>(bytes, 14);
    format.extraSize = layout::get<quint16>(bytes, 16);
    format.samplesPerBlock = layout::get<quint16>(bytes, 18);
    return format;
}

} // namespace lsn
