#include "apps/authoring/RecordingSession.h"

#include "EditorTestSupport.h"
#include "core/audio/VoiceFormat.h"
#include "media/audio/QtAudioCapture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::RecordingSession;

// A capture whose packets the test hands over, as the device would.
class HandedCapture : public AudioCapture
{
public:
    int open(PacketHandler onPacket) override
    {
        handler_ = std::move(onPacket);
        return 0;
    }
    void close() override { handler_ = nullptr; }
    bool isOpen() const override { return handler_ != nullptr; }
    void deliver()
    {
        if (handler_)
            handler_(QByteArray(AudioPacket::kBytes, 'v'));
    }

private:
    PacketHandler handler_;
};

TEST(RecordingSession, SecondsMovePageTimeTotalTimeAndTheIndicator)
{
    ManualTickSource clock(1000);
    HandedCapture capture;
    RecordingSession session(clock, &capture);
    int seconds = 0;
    session.afterSecond = [&] { ++seconds; };
    EXPECT_EQ(session.status(), QStringLiteral("状态：准备"));

    session.start();
    EXPECT_TRUE(session.isRecording());
    EXPECT_EQ(session.status(), QStringLiteral("状态：正在录制..."));
    clock.advance(1000);
    capture.deliver();
    session.tick();
    EXPECT_TRUE(session.indicatorOn());
    clock.advance(1000);
    capture.deliver();
    session.tick();
    EXPECT_FALSE(session.indicatorOn()) << "the indicator blinks";
    EXPECT_EQ(session.pageTimeMs(), 2000);
    EXPECT_EQ(session.totalTimeMs(), 2000);
    EXPECT_EQ(session.canvas().timeIndex(), 2) << "the packets count the seconds";
    EXPECT_EQ(seconds, 2);

    session.stop();
    EXPECT_EQ(session.status(), QStringLiteral("状态：录制完毕"));
    EXPECT_FALSE(session.indicatorOn());
    session.tick(); // a late timer shot after the stop counts nothing
    EXPECT_EQ(session.totalTimeMs(), 2000);
    EXPECT_EQ(seconds, 2);

    // Recording again on the page that now has voice goes on after it; the
    // course's total keeps counting.
    session.start();
    capture.deliver();
    session.tick();
    EXPECT_EQ(session.canvas().timeIndex(), 3);
    EXPECT_EQ(session.pageTimeMs(), 3000);
    EXPECT_EQ(session.totalTimeMs(), 3000);
    EXPECT_EQ(seconds, 3);
}

// Without a working capture device the message is shown, recording still
// starts and the timer moves the time index a second at a time.
TEST(RecordingSession, CaptureThatCannotOpenStillKeepsTime)
{
    useNoSoundServer();
    ScriptedPrompter prompter;
    ManualTickSource clock(1000);
    QtAudioCapture capture(prompter);
    RecordingSession session(clock, &capture);
    QSignalSpy status(&session, &RecordingSession::statusChanged);

    session.start();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].text.startsWith(
        QStringLiteral("录音设备打开失败，请检查录音设备及驱动是否正常（错误代码 ")))
        << prompter.messages[0].text.toStdString();
    EXPECT_TRUE(prompter.messages[0].text.endsWith(QStringLiteral("）。")));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(session.isRecording());
    EXPECT_EQ(session.canvas().timeIndex(), 0);
    session.tick();
    session.tick();
    EXPECT_EQ(session.canvas().timeIndex(), 2);
    EXPECT_EQ(session.pageTimeMs(), 2000);
    EXPECT_FALSE(session.canvas().hasSound());
    EXPECT_GE(status.count(), 1);
}

} // namespace
} // namespace lsn::test
