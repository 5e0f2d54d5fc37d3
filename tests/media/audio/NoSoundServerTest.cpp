/*
 * Checks how the sound devices behave when PulseAudio cannot be reached: Qt output and capture
 * fail with a warning, the player's output keeps time in silence, and the PulseAudio output gives
 * up. The suite points PULSE_SERVER at a socket path where nothing listens before its first test
 * opens a device. The prompter belongs to the fixture, so the message counts start from zero in
 * each test.
 */
#include "SoundTestSupport.h"
#include "core/audio/AudioMessages.h"
#include "core/audio/AudioTestSignals.h"
#include "core/audio/VoiceFormat.h"
#include "media/audio/AudioDevices.h"
#include "media/audio/PulseAudioOutput.h"
#include "media/audio/QtAudioCapture.h"
#include "media/audio/QtAudioOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
        // The folder is new and empty, so connecting to this path fails instead of reaching the
        // session's own server.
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
    // Success still comes with one message: the warning about the missing device is shown, and a
    // silent output whose position moves on takes over.
    ASSERT_EQ(output->start(test::toneVoice(2)), 0);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(output->isOpen());
    ASSERT_TRUE(test::pumpUntil([&] { return output->position() > 0; }));
    EXPECT_LE(output->position(), 2 * AudioPacket::kBytes);
}

// The sound server's library neither finds a server where none listens nor
// waits for ever on one that accepted the connection and never answers; the
// output then fails like a missing device.
TEST_F(NoSoundServer, ServerLibraryOutputGivesUpOnASilentServer)
{
    test::TempDir dir;
    const QByteArray path = dir.file("silent-server").toLocal8Bit();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves at least one byte of the zeroed sun_path behind the name as its
    // terminator.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0); // connections wait in the backlog, unanswered
    const QByteArray nobody = qgetenv("PULSE_SERVER");

    // The first address has no listener, the second accepts the connection and stays mute. Both
    // must lead to kNoDevice and one message, which makes the two counted at the end.
    for (const QByteArray& server : {nobody, "unix:" + path}) {
        SCOPED_TRACE(server.toStdString());
        qputenv("PULSE_SERVER", server);
        PulseAudioOutput output(prompter);
        EXPECT_FALSE(output.isConnected());
        EXPECT_EQ(output.start(test::toneVoice(1)), audioerror::kNoDevice);
        EXPECT_FALSE(output.isOpen());
        EXPECT_EQ(output.heardUsecs(), 0);
    }
    // Puts back the suite's address, so that a test running after this one does not meet the
    // silent server.
    qputenv("PULSE_SERVER", nobody);
    ::close(listener);
    EXPECT_EQ(prompter.messages.size(), 2u);
}

} // namespace
} // namespace lsn
