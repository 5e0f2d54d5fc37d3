#include "apps/cli/Cli.h"
#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceTrack.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace lsn {
namespace {

int runVoiceLsn(const QStringList& args, QString* err = nullptr)
{
    QString out, errText;
    QTextStream outStream(&out), errStream(&errText);
    const int code = cli::run(args, outStream, errStream);
    if (err)
        *err = errText;
    return code;
}

// Two seconds of a falling whistle and a tail shorter than a second, which
// is never played.
QByteArray pageVoice()
{
    std::vector<qint16> pcm(2 * AudioPacket::kSamples);
    // The pitch at sample n is the slope of the phase, 900 - 0.04 n hertz: 900 at the start and
    // 580 at n = 8000, one second in. The peak of 6000 stays well inside 16 bits.
    for (size_t n = 0; n < pcm.size(); ++n)
        pcm[n] = static_cast<qint16>(
            6000 * std::sin(2 * std::numbers::pi * (900.0 - 0.02 * double(n)) * double(n) / 8000));
    GsmEncoder encoder;
    return encoder.encode(pcm) + QByteArray(1000, '\x55');
}

class VoiceCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::CoursewareBuilder builder;
        builder.page(QStringLiteral("有声"))
            .audio(pageVoice())
            .duration(2)
            .page(QStringLiteral("无声"));
        lessonBytes = builder.bytes();
        test::writeFile(dir.file("lesson.lsn"), lessonBytes);
    }
    test::TempDir dir;
    QByteArray lessonBytes;
};

TEST_F(VoiceCommand, WritesThePagesWholeSecondsAsPcmWav)
{
    ASSERT_EQ(
        runVoiceLsn({"voice", dir.file("lesson.lsn"), "--page", "1", "-o", dir.file("out.wav")}),
        0);
    const QByteArray wav = test::readFile(dir.file("out.wav"));
    ASSERT_EQ(wav.size(), 44 + 2 * 8000 * 2);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1); // PCM
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1); // mono
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 8000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), 32000u);

    const MemoryStream stream(pageVoice());
    const std::vector<qint16> expected = VoiceTrack(stream).pcm(0, 2);
    std::vector<qint16> written(expected.size());
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i);
    EXPECT_EQ(written, expected);

    // A page without voice gives an empty but valid file.
    ASSERT_EQ(
        runVoiceLsn({"voice", dir.file("lesson.lsn"), "--page", "2", "-o", dir.file("silent.wav")}),
        0);
    const QByteArray silent = test::readFile(dir.file("silent.wav"));
    ASSERT_EQ(silent.size(), 44);
    EXPECT_EQ(qFromLittleEndian<quint32>(silent.constData() + 40), 0u);
}

TEST_F(VoiceCommand, BadInputLeavesTheOutputAlone)
{
    test::writeFile(dir.file("out.wav"), "earlier");
    test::writeFile(dir.file("short.lsn"), "lsn");
    const QString lesson = dir.file("lesson.lsn"), out = dir.file("out.wav");
    const std::vector<QStringList> cases = {
        {"voice", lesson},
        {"voice", lesson, "--page", "1"},
        {"voice", lesson, "--page", "one", "-o", out},
        {"voice", lesson, "--page", "0", "-o", out},
        {"voice", lesson, "--page", "3", "-o", out},
        {"voice", dir.file("missing.lsn"), "-o", out},
        {"voice", dir.file("short.lsn"), "-o", out},
        {"voice", lesson, "-o", lesson},
        {"voice", lesson, "-o", dir.file("no/such/folder/out.wav")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QString err;
        EXPECT_EQ(runVoiceLsn(args, &err), cli::kExitBadInput);
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }
    EXPECT_EQ(test::readFile(out), "earlier");
    EXPECT_EQ(test::readFile(lesson), lessonBytes);
}

} // namespace
} // namespace lsn
