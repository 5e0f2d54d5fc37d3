/*
 * Builds small WAV files in memory and checks which of them readPcmWav accepts. wav() joins chunks
 * into a RIFF image whose chunk sizes may be made to lie, and exactly() copies that image into a
 * tight buffer for the call. The first test compares rate, channel count and frame bytes; the
 * second wants an empty result and an error text.
 */
#include "WavReader.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using lsn::samples::readPcmWav;

namespace {

// With `declared` left empty, wav() writes the body's true length.
struct Chunk
{
    QByteArray id;
    QByteArray body;
    std::optional<quint32> declared; // the size field when it lies about the body
};

QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The block align and byte rate follow from the arguments: two channels of 16 bits at 8000 Hz give
// an align of 4 and 32000 bytes a second.
Chunk fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 align = static_cast<quint16>(channels * bits / 8);
    return {"fmt ",
            u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits),
            {}};
}

QByteArray wav(const std::vector<Chunk>& chunks)
{
    QByteArray body = "WAVE";
    for (const Chunk& c : chunks) {
        body += c.id + u32(c.declared.value_or(static_cast<quint32>(c.body.size()))) + c.body;
        // The pad byte is not counted in the chunk's own size: "abc" declares 3 and takes 4.
        if (c.body.size() % 2 && !c.declared)
            body += '\0';
    }
    // The RIFF size counts from "WAVE" on, so it is 8 less than the length of the file.
    return "RIFF" + u32(static_cast<quint32>(body.size())) + body;
}

// Eight bytes: four mono samples or two stereo frames of 16 bits.
const QByteArray kFrames = QByteArray::fromHex("0100ff7f0080fffe");

// The file in a buffer of exactly its size, so that AddressSanitizer catches
// a read past the end (a QByteArray has room after its bytes).
struct Exact
{
    std::vector<char> bytes;
    operator QByteArrayView() const { return {bytes.data(), static_cast<qsizetype>(bytes.size())}; }
};

Exact exactly(const QByteArray& file)
{
    return {std::vector<char>(file.begin(), file.end())};
}

} // namespace

TEST(WavReader, ReadsPcmAndCutsPipedDataToWhatFollows)
{
    const struct
    {
        const char* name;
        QByteArray file;
        int rate;
        int channels;
        // What must come back. In "cut frame" ten bytes are present and a stereo frame takes four,
        // so the first eight are expected.
        QByteArray frames;
    } cases[] = {
        {"plain mono", wav({fmt(1, 1, 22050, 16), {"data", kFrames, {}}}), 22050, 1, kFrames},
        // Written to a pipe: the length is a placeholder far past the end.
        {"piped", wav({fmt(1, 1, 22050, 16), {"data", kFrames, 0x7FFFF000u}}), 22050, 1, kFrames},
        // Unknown chunks (one of odd size, padded) are stepped over.
        {"extra chunks",
         wav({{"LIST", "abc", {}}, fmt(1, 2, 8000, 16), {"junk", "zz", {}}, {"data", kFrames, {}}}),
         8000, 2, kFrames},
        // A stereo frame cut by the end of the file is dropped whole.
        {"cut frame", wav({fmt(1, 2, 8000, 16), {"data", kFrames + "\x01\x02", 0x10000u}}), 8000, 2,
         kFrames},
    };
    for (const auto& c : cases) {
        QString error;
        const auto wave = readPcmWav(exactly(c.file), &error);
        ASSERT_TRUE(wave) << c.name << ": " << error.toStdString();
        EXPECT_EQ(wave->sampleRate, c.rate) << c.name;
        EXPECT_EQ(wave->channels, c.channels) << c.name;
        EXPECT_EQ(wave->frames, c.frames) << c.name;
    }
}

TEST(WavReader, RefusesWhatIsNotSixteenBitPcmWithoutReadingPastTheEnd)
{
    // 52 bytes: 12 up to the first chunk, 24 of format and 16 of data. Keeping 10 stops inside
    // "WAVE"; keeping 41 leaves five of the data chunk's eight header bytes.
    const QByteArray good = wav({fmt(1, 1, 8000, 16), {"data", kFrames, {}}});
    const struct
    {
        const char* name;
        // In "chunk past the end" the LIST body starts at 44, and 44 + 0xFFFFFFF0 wraps to 28 in
        // 32 bits, so a bounds check must not add the two in that width.
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"cut header", good.left(10)},
        {"not WAVE", QByteArray(good).replace(8, 4, "AVI ")},
        {"eight-bit", wav({fmt(1, 1, 8000, 8), {"data", kFrames, {}}})},
        {"float", wav({fmt(3, 1, 8000, 32), {"data", kFrames, {}}})},
        {"no channels", wav({fmt(1, 0, 8000, 16), {"data", kFrames, {}}})},
        {"data before format", wav({{"data", kFrames, {}}, fmt(1, 1, 8000, 16)})},
        {"format cut short", wav({{"fmt ", u16(1) + u16(1), {}}, {"data", kFrames, {}}})},
        {"format past the end", wav({{"fmt ", fmt(1, 1, 8000, 16).body, 4000u}})},
        {"no data", wav({fmt(1, 1, 8000, 16)})},
        {"chunk past the end", wav({fmt(1, 1, 8000, 16), {"LIST", "ab", 0xFFFFFFF0u}})},
        {"cut inside a chunk header", good.left(good.size() - kFrames.size() - 3)},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(readPcmWav(exactly(c.file), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}
