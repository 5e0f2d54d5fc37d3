/*
 * Tests the voice format record and the GSM encoder and decoder, first by sizes, then by sound
 * quality, then against other programs. A generated tone is encoded and decoded again, and the
 * result is compared with the input. For the outside check the same blocks are wrapped in a WAV
 * file, decoded by whichever of the listed tools are installed, and compared sample by sample with
 * our decoder's output.
 */
#include "core/audio/GsmCodec.h"

#include "core/audio/AudioTestSignals.h"
#include "core/audio/VoiceFormat.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(VoiceFormat, IsTheTwentyByteGsmRecord)
{
    const QByteArray bytes = VoiceFormat{}.toBytes();
    EXPECT_EQ(bytes.toHex(' '),
              QByteArray("31 00 01 00 40 1f 00 00 59 06 00 00 41 00 00 00 02 00 40 01"));
    EXPECT_EQ(VoiceFormat::fromBytes(bytes.constData(), bytes.size()), VoiceFormat{});
    EXPECT_FALSE(VoiceFormat::fromBytes(bytes.constData(), 19).has_value());
    EXPECT_FALSE(VoiceFormat::fromBytes(nullptr, 20).has_value());
}

TEST(GsmCodec, EncodesWholeBlocksOnly)
{
    struct Case
    {
        int samples;
        int bytes;
    };
    // A block takes 320 samples and gives 65 bytes, and a remainder yields nothing: 740 samples
    // make two blocks, 130 bytes, with 100 samples left over. 8000 samples are exactly 25 blocks,
    // 1625 bytes.
    for (const Case& c :
         {Case{0, 0}, Case{319, 0}, Case{320, 65}, Case{740, 130}, Case{8000, 1625}}) {
        GsmEncoder encoder;
        EXPECT_EQ(encoder.encode(test::tonePcm(c.samples, 440)).size(), c.bytes) << c.samples;
    }
    std::vector<qint16> pcm;
    GsmDecoder decoder;
    // The input is 194 bytes, two blocks and 64 bytes, one short of a third. The result counts
    // blocks, and each adds 320 samples to pcm.
    EXPECT_EQ(decoder.decode(QByteArray(64 + 65 * 2, '\0').constData(), 64 + 65 * 2, pcm), 2);
    EXPECT_EQ(pcm.size(), 640u);
}

TEST(GsmCodec, RoundTripKeepsATone)
{
    // 16000 samples are exactly 50 blocks, so nothing is cut off and the decoded length can equal
    // the input's.
    const std::vector<qint16> tone = test::tonePcm(16000, 440);
    GsmEncoder encoder;
    const QByteArray voice = encoder.encode(tone);
    std::vector<qint16> decoded;
    GsmDecoder decoder;
    decoder.decode(voice.constData(), voice.size(), decoded);
    ASSERT_EQ(decoded.size(), tone.size());
    // The first blocks settle the codec's state.
    EXPECT_GT(test::snrDb(tone, decoded, 1600, tone.size()), 20.0);
    EXPECT_NEAR(test::toneFrequency(decoded), 440.0, 5.0);
}

// The block layout must be what other GSM 6.10 readers expect: a WAV file
// with our format record and our blocks decodes with their decoders.
QByteArray gsmWav(const QByteArray& voice, qint64 samples)
{
    // The four underscores hold the place of the RIFF size, which is known only once everything
    // has been appended and is written over them at offset 4.
    QByteArray wav = "RIFF____WAVEfmt ";
    char size[4];
    qToLittleEndian<quint32>(VoiceFormat::kSize, size);
    wav.append(size, 4).append(VoiceFormat{}.toBytes());
    qToLittleEndian<quint32>(static_cast<quint32>(samples), size);
    // The length 4 is given explicitly because the literal contains zero bytes, at which a plain
    // string append would stop.
    wav.append("fact").append("\x04\0\0\0", 4).append(size, 4);
    qToLittleEndian<quint32>(static_cast<quint32>(voice.size()), size);
    wav.append("data").append(size, 4).append(voice);
    // The RIFF size leaves out the first 8 bytes, which are the tag and the size field itself.
    qToLittleEndian<quint32>(static_cast<quint32>(wav.size() - 8), wav.data() + 4);
    return wav;
}

TEST(GsmCodec, OtherDecodersReadOurBlocks)
{
    struct Tool
    {
        const char* program;
        QStringList args; // %in and %out are replaced
    };
    const std::vector<Tool> tools = {
        {"ffmpeg",
         {"-v", "error", "-y", "-i", "%in", "-f", "s16le", "-ac", "1", "-ar", "8000", "%out"}},
        {"sox", {"%in", "-t", "raw", "-e", "signed", "-b", "16", "-L", "%out"}},
    };
    const std::vector<qint16> tone = test::tonePcm(16000, 440);
    GsmEncoder encoder;
    const QByteArray voice = encoder.encode(tone);
    std::vector<qint16> ours;
    GsmDecoder decoder;
    decoder.decode(voice.constData(), voice.size(), ours);

    test::TempDir dir;
    test::writeFile(dir.file("voice.wav"), gsmWav(voice, 16000));
    int ran = 0;
    for (const Tool& tool : tools) {
        const QString program = QStandardPaths::findExecutable(tool.program);
        if (program.isEmpty())
            continue;
        SCOPED_TRACE(tool.program);
        QStringList args = tool.args;
        args.replaceInStrings("%in", dir.file("voice.wav"));
        args.replaceInStrings("%out", dir.file("out.raw"));
        ASSERT_EQ(QProcess::execute(program, args), 0);
        const QByteArray raw = test::readFile(dir.file("out.raw"));
        // 16000 samples of two bytes each; checking this first keeps the reads below inside the
        // buffer.
        ASSERT_EQ(raw.size(), 32000);
        std::vector<qint16> theirs(16000);
        for (size_t i = 0; i < theirs.size(); ++i)
            theirs[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
        // GSM 6.10 decoding is defined to the bit.
        EXPECT_EQ(theirs, ours);
        ++ran;
    }
    // One installed tool is enough for the test to count; it is skipped only when none ran.
    if (ran == 0)
        GTEST_SKIP() << "neither ffmpeg nor sox is installed";
}

} // namespace
} // namespace lsn
