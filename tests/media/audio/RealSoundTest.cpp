#include "SoundServerTest.h"
#include "SoundTestSupport.h"
#include "core/audio/AudioTestSignals.h"
#include "core/audio/VoiceFormat.h"
#include "media/audio/QtAudioCapture.h"
#include "media/audio/QtAudioOutput.h"
#include "support/ScriptedPrompter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// Plays and records through a real sound server whose null sink's monitor
// is the default source: what the output plays, the capture hears.
class RealSound : public test::SoundServerTest
{
protected:
    // Decodes captured packets as one continuous stretch, one vector per second.
    static std::vector<std::vector<qint16>> decodeSeconds(const std::vector<QByteArray>& packets)
    {
        GsmDecoder decoder;
        std::vector<std::vector<qint16>> seconds;
        for (const QByteArray& packet : packets) {
            seconds.emplace_back();
            decoder.decode(packet.constData(), packet.size(), seconds.back());
        }
        return seconds;
    }

    static bool hearsTone(const std::vector<qint16>& second)
    {
        return test::rms(second) > 1000 && std::abs(test::toneFrequency(second) - 440.0) < 10.0;
    }
};

TEST_F(RealSound, PositionAdvancesWithTheQueuedSecond)
{
    QtAudioOutput output(prompter);
    ASSERT_EQ(output.start(test::toneVoice(1)), 0);
    EXPECT_TRUE(output.isOpen());
    std::vector<qint64> seen{output.position()};
    ASSERT_TRUE(test::pumpUntil([&] {
        seen.push_back(output.position());
        return seen.back() == AudioPacket::kBytes;
    }));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](qint64 p) { return p > 0 && p < AudioPacket::kBytes; }));
    output.close();
    EXPECT_EQ(output.position(), 0);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(RealSound, CaptureHearsThePlayedToneInWholePackets)
{
    QtAudioCapture capture(prompter);
    std::vector<QByteArray> packets;
    // Closing from inside the handler stops delivery with that packet.
    ASSERT_EQ(capture.open([&](const QByteArray& packet) {
        packets.push_back(packet);
        if (packets.size() == 4)
            capture.close();
    }),
              0);
    QtAudioOutput output(prompter);
    ASSERT_EQ(output.start(test::toneVoice(6)), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return packets.size() >= 4; }));
    test::pumpFor(1500);
    EXPECT_FALSE(capture.isOpen());
    ASSERT_EQ(packets.size(), 4u);
    for (const QByteArray& packet : packets)
        EXPECT_EQ(packet.size(), AudioPacket::kBytes);
    const auto seconds = decodeSeconds(packets);
    EXPECT_TRUE(std::any_of(seconds.begin(), seconds.end(), hearsTone));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(RealSound, ClosingTheOutputSilencesItAtOnce)
{
    QtAudioCapture capture(prompter);
    std::vector<QByteArray> packets;
    ASSERT_EQ(capture.open([&](const QByteArray& packet) { packets.push_back(packet); }), 0);
    QtAudioOutput output(prompter);
    ASSERT_EQ(output.start(test::toneVoice(20)), 0);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !packets.empty() && hearsTone(decodeSeconds(packets).back()); }));
    output.close();
    const size_t closedAt = packets.size();
    // The second being captured when the output closed may still hold tone;
    // the one after it starts a full second later, and the tone had 18 s left.
    ASSERT_TRUE(test::pumpUntil([&] { return packets.size() >= closedAt + 3; }));
    const auto seconds = decodeSeconds(packets);
    EXPECT_LT(test::rms(seconds[closedAt + 2]), 100.0);
}

} // namespace
} // namespace lsn
