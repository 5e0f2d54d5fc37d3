#pragma once

#include "core/audio/VoiceFormat.h"
#include "core/format/MemoryStream.h"

#include <QByteArray>
#include <vector>

namespace lsn {

// Read-only access to a page's voice (its AudioStream) in seconds.
//
// A stream whose length is not a whole number of packets (a damaged or cut
// file) is treated as its whole packets only: the tail is never played,
// decoded or counted. The track refers to the stream and must not outlive it;
// it never moves the stream's position.
class VoiceTrack
{
public:
    explicit VoiceTrack(const MemoryStream& stream) : stream_(stream) {}

    // Whole packets, i.e. the page's voice length in seconds.
    qint64 packetCount() const { return stream_.size() / AudioPacket::kBytes; }

    // Byte offset of second `second` within the stream.
    static qint64 byteOffsetOfSecond(qint64 second) { return second * AudioPacket::kBytes; }

    // The GSM bytes of one second; empty when `second` is outside the track.
    QByteArray packet(qint64 second) const;

    // The GSM bytes from `position` (a byte offset, normally a second's
    // offset) to the end of the last whole packet: what playback queues.
    // Empty when nothing whole is left after `position`.
    QByteArray voiceFrom(qint64 position) const;

    // 8 kHz mono samples of `count` seconds from `firstSecond`, decoded as one
    // continuous stretch; the range is clipped to the track.
    std::vector<qint16> pcm(qint64 firstSecond, qint64 count) const;

private:
    const MemoryStream& stream_;
};

} // namespace lsn
