#include "Espeak.h"

#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using lsn::samples::Espeak;

namespace {

int peak(const std::vector<qint16>& samples)
{
    int p = 0;
    for (qint16 s : samples)
        p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

bool haveEspeak()
{
    return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty();
}

} // namespace

TEST(Espeak, MissingProgramIsReportedWithWhatToInstall)
{
    Espeak::Options options;
    options.program = QStringLiteral("/nonexistent/espeak-ng");
    Espeak speech(options);
    EXPECT_FALSE(speech.speak(QStringLiteral("你好")));
    EXPECT_TRUE(speech.errorString().contains(QStringLiteral("/nonexistent/espeak-ng")));
    EXPECT_TRUE(speech.errorString().contains(QStringLiteral("install")));
}

TEST(Espeak, UnknownVoiceIsAFailureNotSilence)
{
    if (!haveEspeak())
        GTEST_SKIP() << "espeak-ng is not installed";
    Espeak::Options options;
    options.voice = QStringLiteral("no-such-voice");
    Espeak speech(options);
    EXPECT_FALSE(speech.speak(QStringLiteral("你好")));
    EXPECT_FALSE(speech.errorString().isEmpty());
}

TEST(Espeak, SpeaksMandarinAsVoiceSamplesAndNeverTakesTextAsOptions)
{
    if (!haveEspeak())
        GTEST_SKIP() << "espeak-ng is not installed";
    Espeak speech;
    const auto greeting = speech.speak(QStringLiteral("你好"));
    ASSERT_TRUE(greeting) << speech.errorString().toStdString();
    const auto sentence =
        speech.speak(QStringLiteral("今天我们学习汉字书写，一笔一画，要写得工整。"));
    ASSERT_TRUE(sentence) << speech.errorString().toStdString();

    // Two syllables take well under two seconds at 8 kHz; a long sentence
    // takes several times as long, and both are loud speech, not silence.
    EXPECT_GT(greeting->size(), 2400u);
    EXPECT_LT(greeting->size(), 16000u);
    EXPECT_GT(sentence->size(), 3 * greeting->size());
    EXPECT_GT(peak(*greeting), 4000);
    EXPECT_GT(peak(*sentence), 4000);

    // Text that looks like options is spoken like any other text.
    const auto dashes = speech.speak(QStringLiteral("--help -w /tmp/x.wav"));
    ASSERT_TRUE(dashes) << speech.errorString().toStdString();
    EXPECT_GT(peak(*dashes), 4000);
}

TEST(Espeak, TrimKeepsTheSpeechWithAShortMargin)
{
    std::vector<qint16> samples(8000, 0);
    std::fill(samples.begin() + 2000, samples.begin() + 3000, qint16(5000));
    samples[2500] = 0; // a quiet sample inside the speech stays
    const std::vector<qint16> speech = Espeak::trimmed(samples);
    ASSERT_EQ(speech.size(), 1000u + 2 * 320u);
    EXPECT_EQ(speech[319], 0);
    EXPECT_EQ(speech[320], 5000);
    EXPECT_EQ(speech[320 + 999], 5000);

    // Speech at the very ends keeps what margin there is.
    std::vector<qint16> edge(100, 5000);
    EXPECT_EQ(Espeak::trimmed(edge).size(), 100u);
    EXPECT_TRUE(Espeak::trimmed(std::vector<qint16>(800, 10)).empty());
}
