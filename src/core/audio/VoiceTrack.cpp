/*
 * Clips a requested range to the stream's whole packets, then returns the bytes as a copy or
 * decodes them with a new decoder for each call.
 */
#include "core/audio/VoiceTrack.h"

#include "core/audio/GsmCodec.h"

#include <algorithm>

namespace lsn {

QByteArray VoiceTrack::packet(qint64 second) const
{
    if (second < 0 || second >= packetCount())
        return {};
    return QByteArray(stream_.data() + byteOffsetOfSecond(second), AudioPacket::kBytes);
}

QByteArray VoiceTrack::voiceFrom(qint64 position) const
{
    // A stream of 4000 bytes holds two packets, so end is 3250 and the last 750 bytes stay out.
    const qint64 end = byteOffsetOfSecond(packetCount());
    if (position < 0 || position >= end)
        return {};
    return QByteArray(stream_.data() + position, end - position);
}

std::vector<qint16> VoiceTrack::pcm(qint64 firstSecond, qint64 count) const
{
    const qint64 first = std::max<qint64>(firstSecond, 0);
    // The end counts from the unclipped start: pcm(-1, 3) covers seconds 0 and 1 only.
    const qint64 last = std::min(packetCount(), firstSecond + std::max<qint64>(count, 0));
    std::vector<qint16> samples;
    if (last <= first)
        return samples;
    samples.reserve(static_cast<size_t>(last - first) * AudioPacket::kSamples);
    GsmDecoder decoder;
    decoder.decode(stream_.data() + byteOffsetOfSecond(first), byteOffsetOfSecond(last - first),
                   samples);
    return samples;
}

} // namespace lsn
