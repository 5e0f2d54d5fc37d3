#include "MonitorRecorder.h"
#include "SoundServerTest.h"
#include "SoundTestSupport.h"
#include "core/audio/AudioTestSignals.h"
#include "media/audio/PulseAudioOutput.h"
#include "media/audio/QtAudioOutput.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace lsn {
namespace {

class SpeedSound : public test::SoundServerTest
{};

// First and last sample index louder than `threshold`; {-1, -1} for silence.
std::pair<qint64, qint64> loudSpan(const std::vector<qint16>& samples, int threshold)
{
    const auto loud = [threshold](qint16 s) { return std::abs(int(s)) >= threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return {-1, -1};
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    return {first - samples.begin(), samples.rend() - last - 1};
}

// A 3 s tone played through the sound server at another speed lasts the
// voice's length divided by the speed in what the sink plays, keeps its
// pitch, and the heard position still counts the whole voice, through the
// sound server's library and through Qt Multimedia. The volume scales what
// is played.
TEST_F(SpeedSound, ToneLastsItsLengthOverTheSpeedAtItsPitch)
{
    struct Case
    {
        bool qt;
        double speed;
        double volume;
    };
    for (const Case c : {Case{false, 2.0, 1.0}, Case{false, 0.5, 1.0}, Case{false, 1.5, 0.25},
                         Case{true, 2.0, 1.0}, Case{true, 0.75, 0.5}}) {
        SCOPED_TRACE(testing::Message() << (c.qt ? "Qt " : "server ") << c.speed << "x");
        test::MonitorRecorder monitor;
        if (!monitor.start(QStringLiteral("nullsink.monitor")))
            GTEST_SKIP() << "no null sink monitor: " << monitor.error().toStdString();
        std::unique_ptr<AudioOutput> device;
        if (c.qt)
            device = std::make_unique<QtAudioOutput>(prompter);
        else
            device = std::make_unique<PulseAudioOutput>(prompter);
        AudioOutput& output = *device;
        ASSERT_TRUE(output.setSpeed(c.speed));
        output.setVolume(c.volume);
        ASSERT_EQ(output.start(test::toneVoice(3, 440.0, 8000.0)), 0);
        std::vector<qint64> heard{output.heardUsecs()};
        ASSERT_TRUE(test::pumpUntil([&] {
            heard.push_back(output.heardUsecs());
            return heard.back() == 3'000'000;
        })) << "stopped at "
            << heard.back() << " us";
        EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
        test::pumpFor(300);
        output.close();

        const std::vector<qint16> samples = monitor.samples();
        const auto [from, to] = loudSpan(samples, int(1500 * c.volume));
        ASSERT_GE(from, 0);
        const double seconds = double(to - from) / test::MonitorRecorder::kRate;
        EXPECT_NEAR(seconds, 3.0 / c.speed, 0.08);
        const std::vector<qint16> middle(samples.begin() + from + 1600,
                                         samples.begin() + to - 1600);
        EXPECT_NEAR(test::toneFrequency(middle), 440.0, 10.0);
        // The tone as recorded is about 5600 rms after the codec.
        EXPECT_NEAR(test::rms(middle) / 5600.0, c.volume, 0.15 * c.volume + 0.05);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

} // namespace
} // namespace lsn
