/*
 * Tests reading recorded voice by whole one-second packets and cutting incoming sound into such
 * packets. Streams filled with each second's number show which packets were returned, while
 * encoded tones serve where the voice is really decoded. The packetizer gets sound in uneven
 * pieces, and its packets must match one unbroken encoding of the same samples.
 */
#include "core/audio/VoiceTrack.h"

#include "core/audio/AudioTestSignals.h"
#include "core/audio/VoicePacketizer.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

// 20 seconds whose packets are told apart by their first byte.
MemoryStream numberedVoice(int seconds, int extraBytes = 0)
{
    QByteArray bytes;
    for (int s = 0; s < seconds; ++s)
        bytes.append(QByteArray(AudioPacket::kBytes, static_cast<char>(s)));
    bytes.append(QByteArray(extraBytes, '\x7f'));
    return MemoryStream(bytes);
}

TEST(VoiceTrack, PlaybackFromASecondQueuesTheRestOfThePage)
{
    const MemoryStream stream = numberedVoice(20);
    const VoiceTrack track(stream);
    EXPECT_EQ(track.packetCount(), 20);
    const QByteArray queued = track.voiceFrom(VoiceTrack::byteOffsetOfSecond(7));
    // Bytes 11375 to 32499 of the stream.
    EXPECT_EQ(VoiceTrack::byteOffsetOfSecond(7), 11375);
    EXPECT_EQ(queued.size(), 32500 - 11375);
    EXPECT_EQ(queued.front(), 7);
    EXPECT_EQ(queued.back(), 19);
    // Second 20 is the very end of the stream, offset 32500, so nothing is left to queue.
    EXPECT_TRUE(track.voiceFrom(VoiceTrack::byteOffsetOfSecond(20)).isEmpty());
    EXPECT_TRUE(track.voiceFrom(-1).isEmpty());
}

TEST(VoiceTrack, PartPacketAtTheEndIsNeverPlayed)
{
    const MemoryStream stream = numberedVoice(3, 1000);
    const VoiceTrack track(stream);
    EXPECT_EQ(track.packetCount(), 3);
    EXPECT_EQ(track.voiceFrom(0).size(), 3 * AudioPacket::kBytes);
    EXPECT_EQ(track.packet(2).front(), 2);
    EXPECT_TRUE(track.packet(3).isEmpty());
    // A range reaching past the end is shortened: 10 seconds are asked for and the 3 whole ones
    // come back.
    EXPECT_EQ(track.pcm(0, 10).size(), 3u * AudioPacket::kSamples);

    // One byte less than a packet.
    const MemoryStream tiny(QByteArray(1624, '\0'));
    EXPECT_EQ(VoiceTrack(tiny).packetCount(), 0);
    EXPECT_TRUE(VoiceTrack(tiny).voiceFrom(0).isEmpty());
    EXPECT_TRUE(VoiceTrack(tiny).pcm(0, 1).empty());
}

TEST(VoiceTrack, DecodesARangeOfSeconds)
{
    GsmEncoder encoder;
    const MemoryStream stream(encoder.encode(test::tonePcm(5 * 8000, 440)));
    const VoiceTrack track(stream);
    const std::vector<qint16> middle = track.pcm(2, 2);
    ASSERT_EQ(middle.size(), 2u * AudioPacket::kSamples);
    EXPECT_NEAR(test::toneFrequency(middle), 440.0, 5.0);
    EXPECT_EQ(track.pcm(4, 5).size(), 1u * AudioPacket::kSamples);
    EXPECT_TRUE(track.pcm(5, 1).empty());
    // The range covers seconds -1 and 0, and only second 0 exists, so one second comes back rather
    // than two.
    EXPECT_EQ(track.pcm(-1, 2).size(), 1u * AudioPacket::kSamples);
}

TEST(VoicePacketizer, KeepsWholeSecondsOnly)
{
    // 10.6 s of sound arriving in uneven pieces gives exactly 10 packets.
    const std::vector<qint16> sound = test::tonePcm(84800, 300);
    VoicePacketizer packetizer;
    std::vector<QByteArray> packets;
    size_t offset = 0;
    // Pieces grow as 1, 8, 57, 400, 2801 and 4599 samples before wrapping, so packet borders fall
    // inside them.
    for (size_t piece = 1; offset < sound.size(); piece = piece * 7 % 5003 + 1) {
        const size_t n = std::min(piece, sound.size() - offset);
        for (QByteArray& p : packetizer.push({sound.data() + offset, n}))
            packets.push_back(std::move(p));
        offset += n;
    }
    ASSERT_EQ(packets.size(), 10u);
    EXPECT_EQ(packetizer.pendingSamples(), 4800);
    // Cutting into seconds does not break the codec's continuity.
    GsmEncoder encoder;
    // Only the first 80000 samples are encoded, as the last 4800 are still pending and belong to
    // no packet.
    const QByteArray whole = encoder.encode(std::span(sound).first(80000));
    for (size_t i = 0; i < packets.size(); ++i)
        EXPECT_EQ(packets[i], whole.mid(qsizetype(i) * AudioPacket::kBytes, AudioPacket::kBytes))
            << i;

    packetizer.reset();
    EXPECT_EQ(packetizer.pendingSamples(), 0);
    // Had the 4800 pending samples survived the reset, these 7999 would already complete a packet.
    // Instead it takes one more sample to reach 8000.
    EXPECT_TRUE(packetizer.push(std::span(sound).first(7999)).empty());
    EXPECT_EQ(packetizer.push(std::span(sound).first(1)).size(), 1u);
}

} // namespace
} // namespace lsn
