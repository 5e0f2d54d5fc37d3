#include "PulseTestServer.h"
#include "apps/authoring/settings/ConfigForm.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventReader.h"
#include "core/record/DrawCanvas.h"
#include "core/record/TickSource.h"
#include "media/audio/QtAudioCapture.h"
#include "support/ScriptedPrompter.h"
#include "support/WaitUntil.h"

#include <QComboBox>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// A microphone that delivers at its own pace: the server's sine generator
// plays into a null sink that nothing else keeps at a device's pace, and the
// default source is that sink's monitor, so how soon sound reaches the
// program is up to what the capture asks of the server.
class UnpacedMicrophone : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server_ = new test::PulseTestServer(test::PulseTestServer::Source::Tone440,
                                            test::PulseTestServer::Pacing::Unpaced);
        if (server_->start())
            qputenv("PULSE_SERVER", server_->address().toLocal8Bit());
        else
            unavailable_ = new QString(server_->error());
    }
    static void TearDownTestSuite()
    {
        delete server_;
        delete unavailable_;
        server_ = nullptr;
        unavailable_ = nullptr;
    }
    void SetUp() override
    {
        if (unavailable_)
            GTEST_SKIP() << unavailable_->toStdString();
    }

private:
    static inline test::PulseTestServer* server_ = nullptr;
    static inline QString* unavailable_ = nullptr;
};

// Each second reaches the canvas when it is complete, not a second later
// beside the next one: a silent recording of ten packets holds ten marks,
// one per second.
TEST_F(UnpacedMicrophone, EveryPacketOfASilentRecordingBringsItsSecondMark)
{
    test::ScriptedPrompter prompter;
    QtAudioCapture capture(prompter);
    const auto ticks = systemTickSource();
    DrawCanvas canvas(*ticks, &capture);
    canvas.setupPage(QSize(320, 240), 39);
    canvas.startRecording();
    ASSERT_EQ(canvas.captureResult(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return canvas.timeIndex() >= 10; }, 60000));
    canvas.stopRecording();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(canvas.audioStream().size(), 10 * AudioPacket::kBytes);

    std::vector<int> markSeconds;
    EventReader reader(canvas.eventStream());
    EventRecord record;
    while (reader.next(record))
        if (record.kind == 10)
            markSeconds.push_back(record.time);
    EXPECT_EQ(markSeconds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// "录制选项" offers the sound server's microphones, and its meter shows how
// loud the chosen one is: this one hears the server's tone.
TEST_F(UnpacedMicrophone, TheRecordOptionsMeterHearsTheChosenMicrophone)
{
    authoring::TConfigForm form(authoring::ConfigValues{},
                                authoring::TConfigForm::Pages::RecordOnly);
    auto* list = form.findChild<QComboBox*>(QStringLiteral("cbVoiceSource"));
    auto* meter = form.findChild<QProgressBar*>(QStringLiteral("pbVoiceLevel"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(meter, nullptr);
    const int loopmic = list->findData(QStringLiteral("loopmic"));
    ASSERT_GT(loopmic, 0) << "the server's source is listed";
    list->setCurrentIndex(loopmic);
    EXPECT_TRUE(test::waitUntil([&] { return meter->value() >= 3; }, 30000));
    EXPECT_EQ(form.values().voiceSource, QStringLiteral("loopmic"));
}

} // namespace
} // namespace lsn
