#include "SoundTestSupport.h"
#include "core/audio/AudioTestSignals.h"
#include "core/audio/VoiceFormat.h"
#include "media/audio/AudioDevices.h"
#include "media/audio/QtAudioCapture.h"
#include "media/audio/QtAudioOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

// A machine without any sound server: nothing may hang or crash, the
// failure texts are shown, and playback falls back to keeping time.
class NoSoundServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir_ = new test::TempDir;
        qputenv("PULSE_SERVER", ("unix:" + dir_->file("nothing-listens-here")).toLocal8Bit());
    }
    static void TearDownTestSuite() { delete dir_; }

    test::ScriptedPrompter prompter;

private:
    static inline test::TempDir* dir_ = nullptr;
};

TEST_F(NoSoundServer, DevicesFailWithTheirMessages)
{
    QtAudioOutput output(prompter);
    EXPECT_NE(output.start(test::toneVoice(1)), 0);
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(output.position(), 0);
    QtAudioCapture capture(prompter);
    int delivered = 0;
    EXPECT_NE(capture.open([&](const QByteArray&) { ++delivered; }), 0);
    EXPECT_FALSE(capture.isOpen());

    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("播放设备打开失败，请检查播放设备及驱动是否正常（错误代码 2）。"));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[1].text,
              QStringLiteral("录音设备打开失败，请检查录音设备及驱动是否正常（错误代码 2）。"));
    EXPECT_EQ(prompter.messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(delivered, 0);
}

TEST_F(NoSoundServer, PlayerOutputKeepsTimeWithoutSound)
{
    const std::unique_ptr<AudioOutput> output = createAudioOutput(prompter);
    ASSERT_EQ(output->start(test::toneVoice(2)), 0);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(output->isOpen());
    ASSERT_TRUE(test::pumpUntil([&] { return output->position() > 0; }));
    EXPECT_LE(output->position(), 2 * AudioPacket::kBytes);
}

} // namespace
} // namespace lsn
