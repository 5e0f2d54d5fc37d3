#include "media/audio/VoiceStretcher.h"

#include "core/audio/AudioTestSignals.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace lsn {
namespace {

constexpr int kRate = 8000;
constexpr size_t kStep = 1600; // 200 ms, as the outputs decode

// Feeds `pcm` in steps as an output would, changing the tempo to `tempoAfter`
// once `switchAt` voice frames went in, and collects what is played.
std::vector<qint16> stretch(VoiceStretcher& stretcher, const std::vector<qint16>& pcm,
                            size_t switchAt = SIZE_MAX, double tempoAfter = 1.0)
{
    std::vector<qint16> out;
    for (size_t at = 0; at < pcm.size(); at += kStep) {
        if (at >= switchAt)
            stretcher.setTempo(tempoAfter);
        stretcher.put(pcm.data() + at, std::min(kStep, pcm.size() - at));
        stretcher.take(out);
    }
    stretcher.finish();
    stretcher.take(out);
    return out;
}

std::vector<qint16> slice(const std::vector<qint16>& pcm, double fromS, double toS)
{
    return {pcm.begin() + qint64(fromS * kRate), pcm.begin() + qint64(toS * kRate)};
}

// Played length is the voice's divided by the tempo, the tone keeps its
// pitch, and every played frame maps back to the voice frame it came from.
TEST(VoiceStretcher, ChangesThePaceNotThePitch)
{
    const std::vector<qint16> tone = test::tonePcm(4 * kRate, 440.0);
    for (const double tempo : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(tempo);
        VoiceStretcher stretcher;
        stretcher.setTempo(tempo);
        const std::vector<qint16> out = stretch(stretcher, tone);
        const double seconds = double(out.size()) / kRate;
        EXPECT_NEAR(seconds, 4.0 / tempo, 0.05);
        EXPECT_EQ(stretcher.framesOut(), qint64(out.size()));
        const std::vector<qint16> middle = slice(out, 0.2, seconds - 0.2);
        EXPECT_NEAR(test::toneFrequency(middle), 440.0, 10.0);
        EXPECT_GT(test::rms(middle), 4000.0);
        // The map ends at the voice's end and runs at the tempo in between.
        EXPECT_DOUBLE_EQ(stretcher.voiceFrameAt(double(out.size())), double(tone.size()));
        EXPECT_DOUBLE_EQ(stretcher.voiceFrameAt(0), 0.0);
        for (const double playedS : {0.5, 1.0, seconds / 2})
            EXPECT_NEAR(stretcher.voiceFrameAt(playedS * kRate) / kRate, playedS * tempo, 0.06)
                << "at " << playedS << " s played";
    }
}

// Where a beep starts in what is played, the map says the voice is at the
// beep's start, give or take the stretching's seek window: a stroke stamped
// with the beep shows with it, neither a sequence early nor late.
TEST(VoiceStretcher, MapPlacesBeepsWhereTheyAreHeard)
{
    std::vector<qint16> pcm(12 * kRate, 0);
    for (int beep = 1; beep < 12; ++beep) {
        const std::vector<qint16> tone = test::tonePcm(1200, 440.0);
        std::copy(tone.begin(), tone.end(), pcm.begin() + beep * kRate);
    }
    for (const double tempo : {0.5, 0.75, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(tempo);
        VoiceStretcher stretcher;
        stretcher.setTempo(tempo);
        const std::vector<qint16> out = stretch(stretcher, pcm);
        int beeps = 0;
        qint64 lastLoud = -kRate;
        for (qint64 i = 0; i < qint64(out.size()); ++i) {
            if (std::abs(int(out[size_t(i)])) < 3000)
                continue;
            if (i - lastLoud > kRate / 4) {
                const double voice = stretcher.voiceFrameAt(double(i));
                const double offMs = (voice - std::round(voice / kRate) * kRate) * 1000 / kRate;
                EXPECT_NEAR(offMs, 0.0, 25.0) << "beep " << beeps + 1;
                ++beeps;
            }
            lastLoud = i;
        }
        EXPECT_EQ(beeps, 11);
    }
}

// At tempo 1 nothing touches the samples.
TEST(VoiceStretcher, PassesThroughUntouchedAtTempoOne)
{
    const std::vector<qint16> tone = test::tonePcm(kRate, 300.0);
    VoiceStretcher stretcher;
    EXPECT_EQ(stretch(stretcher, tone), tone);
    EXPECT_DOUBLE_EQ(stretcher.voiceFrameAt(1234.5), 1234.5);
}

// A tempo changed while the voice plays applies from there on, and the map
// follows it piece by piece: 2 s of voice at 2x take 1 s, the next 2 s at
// 0.5x take 4 s.
TEST(VoiceStretcher, MapFollowsTempoChangedWhilePlaying)
{
    const std::vector<qint16> tone = test::tonePcm(4 * kRate, 440.0);
    VoiceStretcher stretcher;
    stretcher.setTempo(2.0);
    const std::vector<qint16> out = stretch(stretcher, tone, 2 * kRate, 0.5);
    EXPECT_NEAR(double(out.size()) / kRate, 5.0, 0.1);
    EXPECT_NEAR(stretcher.voiceFrameAt(0.5 * kRate) / kRate, 1.0, 0.08);
    EXPECT_NEAR(stretcher.voiceFrameAt(3.0 * kRate) / kRate, 3.0, 0.08);
    double previous = -1;
    for (double at = 0; at <= double(out.size()); at += 100) {
        const double voice = stretcher.voiceFrameAt(at);
        ASSERT_GE(voice, previous) << "at played frame " << at;
        previous = voice;
    }
    EXPECT_NEAR(test::toneFrequency(slice(out, 3.0, 4.5)), 440.0, 10.0);
}

} // namespace
} // namespace lsn
