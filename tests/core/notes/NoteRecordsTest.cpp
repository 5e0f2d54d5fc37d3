/*
 * Checks the byte form of note records in both directions. Each record is a kind byte, a 16-bit
 * little-endian body length and the body; noteRecord writes it, and NoteReader walks a stream of
 * them by that length. The view it hands out gives a typed body through as, which is compared with
 * the value first written. The wellFormed check tells a usable record from one to skip, and
 * truncated tells a cut stream from a finished one.
 */
#include "core/notes/NoteRecords.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One record of each kind this player writes, with the bytes it must give.
struct RecordCase
{
    const char* name;
    QByteArray bytes;
    QByteArray expected;
    std::function<bool(const NoteRecordView&)> readsBack;
};

// The body is captured by value because the check runs after the argument is gone; std::function
// hides its type so that all records fit one table.
template <typename T> RecordCase recordCase(const char* name, const T& body, const char* expected)
{
    return {name, noteRecord(body), hex(expected),
            [body](const NoteRecordView& v) { return v.as<T>() == body; }};
}

TEST(NoteRecordsTest, RecordsWriteTheirBytesAndReadBack)
{
    NoteText text;
    text.bold = 1;
    text.color = 0x00010203;
    text.size = 11;
    text.fontName = QStringLiteral("宋体");
    text.text = QStringLiteral("答\r\nb");
    text.x = -5;
    text.y = 300;
    // Length 0x0442 is 1090: 11 bytes up to the size, 51 for the font name, 1024 for the text and
    // 4 for the position. Both strings are GBK, zero-filled to their fixed width.
    QByteArray textBytes = hex("1d 4204 01 00 00 03020100 0b000000");
    textBytes += QByteArray("\xcb\xce\xcc\xe5", 4) + QByteArray(47, '\0');
    textBytes += QByteArray("\xb4\xf0\r\nb", 5) + QByteArray(1019, '\0');
    textBytes += hex("fbff 2c01");

    NoteWebImage web;
    web.op = 1;
    web.id = 7;
    web.left = 1;
    web.top = 2;
    web.right = 3;
    web.bottom = 4;
    web.extension = QStringLiteral("jpg");
    QByteArray webBytes = hex("1f 1a01 01 07000000 01000000 02000000 03000000 04000000");
    webBytes += QByteArray("jpg\0\0\0", 6) + QByteArray(255, '\0');

    // Negative points are stored in two's complement, -2 as feff, and section 300 keeps only its
    // low byte, 300 - 256 = 44 or 2c.
    const std::vector<RecordCase> cases = {
        recordCase("pen", NotePen{100, 100, 112, 112, 2, 16, 0},
                   "15 0d00 6400 6400 7000 7000 02 00 10 0000"),
        recordCase("pen, negative points", NotePen{-1, -2, 300, 0, 255, 39, 65535},
                   "15 0d00 ffff feff 2c01 0000 ff 00 27 ffff"),
        recordCase("pointer", NotePointer{10, 20, 500}, "16 0600 0a00 1400 f401"),
        recordCase("erase square", NoteErase{5, 6, 25, 26, 1, 9},
                   "17 0b00 0500 0600 1900 1a00 01 0900"),
        recordCase("erase area", NoteErase{50, 60, 5, 6, 22, 0},
                   "17 0b00 3200 3c00 0500 0600 16 0000"),
        recordCase("line final", NoteLine{1, 2, 3, 4, 5, 11, 6, 9, 1},
                   "18 0f00 0100 0200 0300 0400 05 00 0b 0600 09 01"),
        recordCase("region lift", NoteRegion{10, 20, 110, 220, 0, 3},
                   "1a 1400 0a000000 14000000 6e000000 dc000000 00 0300 00"),
        recordCase("pause", NotePause{1000}, "03 0200 e803"),
        recordCase("section", NoteSection{quint8(300)}, "29 0100 2c"),
        {"text", noteRecord(text), textBytes,
         [text](const NoteRecordView& v) { return v.as<NoteText>() == text; }},
        {"web image", noteRecord(web), webBytes,
         [web](const NoteRecordView& v) { return v.as<NoteWebImage>() == web; }},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes.toHex(' '), c.expected.toHex(' '));
        NoteReader reader(c.bytes);
        NoteRecordView view;
        ASSERT_TRUE(reader.next(view));
        EXPECT_TRUE(view.wellFormed());
        EXPECT_TRUE(c.readsBack(view));
        EXPECT_FALSE(reader.next(view));
        EXPECT_FALSE(reader.truncated());
    }
}

// Unknown and damaged records cost themselves only; a record that runs past
// the end stops the walk without reading past it.
TEST(NoteRecordsTest, ReaderSkipsByLengthAndNeverReadsPast)
{
    const QByteArray pen = noteRecord(NotePen{1, 2, 3, 4, 1, 0, 0});
    QByteArray stream;
    stream += hex("63 0400 deadbeef");          // unknown kind 99, 4 bytes
    stream += pen;                              // whole
    // The length agrees with the two bytes present, so the reader can step over this record,
    // though a pen needs 13.
    stream += hex("15 0200 0102");              // a pen with a short body
    stream += noteRecord(NotePointer{5, 6, 7}); // whole
    // Only two bytes follow a claimed 65535, so next returns false here and this record never
    // reaches seen.
    stream += hex("17 ffff 0000");              // length past the end

    NoteReader reader(stream);
    NoteRecordView v;
    std::vector<std::pair<int, bool>> seen;
    while (reader.next(v))
        seen.emplace_back(v.kind, v.wellFormed());
    const std::vector<std::pair<int, bool>> expected = {
        {99, false}, {21, true}, {21, false}, {22, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(reader.truncated());

    // A header alone, cut after its first byte.
    NoteReader cut(QByteArray("\x15\x0d", 2));
    EXPECT_FALSE(cut.next(v));
    EXPECT_TRUE(cut.truncated());
}

TEST(NoteRecordsTest, DelayStampKeepsLow16Bits)
{
    DelayStamp stamp;
    EXPECT_EQ(stamp.next(40), 40);
    // The stamp is the distance from the previous call, so 70000 wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(stamp.next(40 + 70000), quint16(70000 & 0xFFFF));
    EXPECT_EQ(stamp.next(70040), 0);
}

} // namespace
} // namespace lsn
