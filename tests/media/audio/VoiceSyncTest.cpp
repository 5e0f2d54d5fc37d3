#include "BeepLesson.h"
#include "MonitorRecorder.h"
#include "SoundServerTest.h"
#include "SoundTestSupport.h"
#include "StrokeClock.h"
#include "core/audio/AudioTestSignals.h"
#include "core/playback/DrawThread.h"
#include "core/raster/PageSurface.h"
#include "media/audio/PulseAudioOutput.h"
#include "support/ScriptedPrompter.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

namespace lsn {
namespace {

class VoiceSync : public test::SoundServerTest
{};

// The heard position only grows, passes through the voice in fine steps and
// stops at its very end.
TEST_F(VoiceSync, HeardPositionRunsThroughTheVoice)
{
    PulseAudioOutput output(prompter);
    ASSERT_TRUE(output.isConnected());
    ASSERT_EQ(output.start(test::toneVoice(1)), 0);
    EXPECT_TRUE(output.isOpen());
    std::vector<qint64> seen{output.heardUsecs()};
    ASSERT_TRUE(test::pumpUntil([&] {
        seen.push_back(output.heardUsecs());
        return seen.back() == 1'000'000;
    })) << "stopped at "
        << seen.back() << " us";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(
        std::count_if(seen.begin(), seen.end(), [](qint64 us) { return us > 0 && us < 1'000'000; }),
        10);
    EXPECT_EQ(output.position(), AudioPacket::kBytes);
    output.close();
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(output.heardUsecs(), 0);
    EXPECT_TRUE(prompter.messages.empty());
}

// Writes down where the monitor's recording is when each marked stroke is
// drawn.
// Strokes stamped at the seconds of four beeps show with the beeps as the
// sink plays them: both are placed in the monitor's recording, the beep by
// its first loud sample, the stroke by the recording's position at the
// moment it was drawn. A stroke is never drawn before its beep has reached
// the sink (the page's first second mark is not lost, the output's latency
// is not ignored), and it shows within the beep's second. At twice the
// speed the voice is stretched and its second lasts half as long; the
// strokes follow it the same way.
TEST_F(VoiceSync, MarkedStrokesShowWithTheirBeeps)
{
    for (const double speed : {1.0, 2.0}) {
        SCOPED_TRACE(speed);
        test::MonitorRecorder monitor;
        if (!monitor.start(QStringLiteral("nullsink.monitor")))
            GTEST_SKIP() << "no null sink monitor: " << monitor.error().toStdString();
        const test::BeepLesson lesson = test::beepLesson({4, 6, 8, 10}, 12);
        PulseAudioOutput output(prompter);
        ASSERT_TRUE(output.isConnected());
        ASSERT_TRUE(output.setSpeed(speed));
        PageSurface surface;
        test::StrokeClock host(monitor, lesson.beepSeconds.size());
        {
            TDrawThread thread(surface, output, host);
            thread.setSpeed(speed);
            thread.startPage(lesson.page, lesson.setup(), 0);
            ASSERT_TRUE(test::pumpUntil([&] { return host.ended.load(); }));
        }
        output.close();
        test::pumpFor(300);

        const std::vector<qint64> beeps =
            test::MonitorRecorder::onsets(monitor.samples(), 3000, int(500 / speed));
        const std::vector<qint64> drawn = host.drawnUs();
        ASSERT_EQ(beeps.size(), lesson.beepSeconds.size());
        QStringList offsets;
        for (size_t i = 0; i < beeps.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_GE(drawn[i], 0);
            const double beepMs = double(beeps[i]) * 1000.0 / test::MonitorRecorder::kRate;
            const double offsetMs = double(drawn[i]) / 1000.0 - beepMs;
            offsets << QString::number(offsetMs, 'f', 1);
            // Two streams' timings interpolated by the server and two
            // resamplers on the way blur the figure by a few milliseconds (the
            // stretching's overlap by a few more); the faults this catches are
            // a second, or the output's latency, early.
            EXPECT_GE(offsetMs, -15.0);
            EXPECT_LT(offsetMs, 1000.0 / speed);
        }
        std::printf("stroke minus beep in the monitor's recording at %gx (ms): %s\n", speed,
                    qPrintable(offsets.join(", ")));
    }
    EXPECT_TRUE(prompter.messages.empty());
}

} // namespace
} // namespace lsn
