/*
 * Checks that playback position keeps moving whether or not a sound device works. The silent
 * output derives its position from a clock passed in as a function, so the tests move time by
 * changing a variable instead of waiting. The fallback output gets a scripted device and a silent
 * output, and must use the second when the first fails to start.
 */
#include "core/audio/AudioMessages.h"
#include "core/audio/FallbackAudioOutput.h"
#include "core/audio/NullAudioOutput.h"
#include "core/audio/VoiceFormat.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(NullAudioOutput, PositionRunsWithTheClockUpToTheVoice)
{
    qint64 now = 5000;
    NullAudioOutput output([&] { return now; });
    EXPECT_EQ(output.position(), 0);
    // Two seconds and a part of a block: the part is not played.
    ASSERT_EQ(output.start(QByteArray(2 * AudioPacket::kBytes + 40, '\0')), 0);
    EXPECT_TRUE(output.isOpen());
    EXPECT_EQ(output.position(), 0);
    now += 600;
    // A second of voice is 1625 bytes in 65-byte blocks of 40 ms, so 600 ms make 15 blocks, or 975
    // bytes.
    EXPECT_EQ(output.position(), 975);
    EXPECT_EQ(output.heardUsecs(), 600'000);
    now += 1400;
    EXPECT_EQ(output.position(), 2 * AudioPacket::kBytes);
    now += 10000;
    EXPECT_EQ(output.position(), 2 * AudioPacket::kBytes);
    EXPECT_EQ(output.heardUsecs(), 2'000'000);
    output.close();
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(output.position(), 0);
    EXPECT_EQ(output.heardUsecs(), 0);
}

class ScriptedOutput : public AudioOutput
{
public:
    explicit ScriptedOutput(int result) : result_(result) {}
    int start(const QByteArray& voice) override
    {
        playing_ = result_ == 0 && !voice.isEmpty();
        return result_;
    }
    // The fixed 325 differs from the 1625 that the silent output reaches after one second, so the
    // position tells which output is in use.
    qint64 position() const override { return playing_ ? 325 : 0; }
    void close() override { playing_ = false; }
    bool isOpen() const override { return playing_; }

private:
    int result_;
    bool playing_ = false;
};

TEST(FallbackAudioOutput, KeepsTimeSilentlyWhenTheDeviceFails)
{
    struct Case
    {
        int deviceResult;
        bool silent;
        qint64 positionAfterOneSecond;
    };
    for (const Case& c : {Case{0, false, 325}, Case{audioerror::kNoDevice, true, 1625},
                          Case{audioerror::kDeviceBusy, true, 1625}}) {
        SCOPED_TRACE(c.deviceResult);
        qint64 now = 0;
        FallbackAudioOutput output(std::make_unique<ScriptedOutput>(c.deviceResult),
                                   std::make_unique<NullAudioOutput>([&] { return now; }));
        // The caller sees success even when the device fails; the device's own result is available
        // only from deviceError().
        EXPECT_EQ(output.start(QByteArray(3 * AudioPacket::kBytes, '\0')), 0);
        EXPECT_EQ(output.deviceError(), c.deviceResult);
        EXPECT_EQ(output.isSilent(), c.silent);
        EXPECT_TRUE(output.isOpen());
        now = 1000;
        EXPECT_EQ(output.position(), c.positionAfterOneSecond);
        output.close();
        EXPECT_FALSE(output.isOpen());
        EXPECT_EQ(output.position(), 0);
    }
}

} // namespace
} // namespace lsn
