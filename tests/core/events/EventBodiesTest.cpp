/*
 * Pins the binary layout of event bodies: each sample is written into a junk-filled buffer,
 * compared with hand-written hex and read back. Separate tests look up the size and name of all
 * 256 kind bytes, cut over-long texts to their fields, follow a colour that comes back changed,
 * and ask a record for its body as one type or another. The tests share no state; expectLayout is
 * the common path of the layout samples, and through() plays the same part for the text fields.
 */
#include "core/events/EventBodies.h"

#include "core/events/EventRecord.h"

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace lsn {
namespace {

// One run of expected bytes: `hex` is decoded and laid over the zeroed body from `offset`. Offsets
// count from the start of the body, so the four-byte record header is not part of them.
struct Patch
{
    int offset;
    QByteArray hex;
};

// Writes `body` over a buffer of junk, compares every byte with a zero body
// carrying only the expected fields, then reads it back.
template <typename Body> void expectLayout(const Body& body, std::initializer_list<Patch> fields)
{
    // The expected body starts as zeros and the written one as 5A, so a filler byte that write()
    // leaves alone shows up as 5a against 00. A patch is thus needed only where a field is not
    // zero.
    QByteArray expected(Body::kSize, '\0');
    for (const Patch& field : fields) {
        const QByteArray bytes = QByteArray::fromHex(field.hex);
        // As many bytes are taken out as are put in, so the body keeps its length while each patch
        // lies inside it.
        expected.replace(field.offset, bytes.size(), bytes);
    }
    QByteArray written(Body::kSize, '\x5A');
    body.write(written.data());
    EXPECT_EQ(written.toHex(' '), expected.toHex(' '));
    // Reading back catches a read() that takes a field from another offset, or with another sign,
    // than write() used.
    EXPECT_TRUE(Body::read(written.constData()) == body);
}

TEST(EventBodies, BodySizesOfEveryKind)
{
    // Body sizes in bytes, without the header. Kinds 7, 13 and 15 and those from 24 up are absent
    // and must give -1, which tells a reader that it cannot step over them.
    const std::map<int, int> known = {{0, 10},  {1, 8},    {2, 6},     {3, 14},  {4, 10},  {5, 14},
                                      {6, 14},  {8, 10},   {9, 20},    {10, 2},  {11, 20}, {12, 12},
                                      {14, 14}, {16, 256}, {17, 1096}, {18, 20}, {19, 12}, {20, 72},
                                      {21, 48}, {22, 576}, {23, 12}};
    // Runs over the whole range of the kind byte, so values far beyond the last known kind, 23,
    // are looked up too.
    for (int kind = 0; kind < 256; ++kind) {
        const auto it = known.find(kind);
        const int expected = it == known.end() ? -1 : it->second;
        EXPECT_EQ(BodySize(static_cast<quint8>(kind)), expected) << "kind " << kind;
        // Size and name must agree: a kind has a name exactly when it has a size.
        EXPECT_EQ(eventKindName(static_cast<quint8>(kind)) != nullptr, expected >= 0)
            << "kind " << kind;
    }
}

TEST(EventBodies, ByteLayoutOfEveryKind)
{
    {
        SCOPED_TRACE("PenPoint");
        // Numbers are little-endian: 0x1234 lies as 34 12 and -2 as fe ff. The fields end at byte
        // 8 of a 10-byte body, so byte 9 is filler and must be zero.
        expectLayout(PenPoint{-2, 0x1234, 0xBEEF, 9, 39, 4},
                     {{0, "feff"}, {2, "3412"}, {4, "efbe"}, {6, "092704"}});
    }
    {
        SCOPED_TRACE("EraserPoint");
        // 65535 must come back as itself, which needs an unsigned 16-bit field, while the first
        // field holds -3 and is signed.
        expectLayout(EraserPoint{-3, 500, 65535, 3}, {{0, "fdff"}, {2, "f401"}, {4, "ffff03"}});
    }
    {
        SCOPED_TRACE("PointerMove");
        expectLayout(PointerMove{100, -1, 7}, {{0, "6400ffff0700"}});
    }
    {
        SCOPED_TRACE("LineFigure");
        // Three single bytes come first, then byte 3 is filler so that the 16-bit values start at
        // the even offset 4.
        expectLayout(
            LineFigure{5, 3, 16, -10, 20, 300, -400, 1000},
            {{0, "050310"}, {4, "f6ff"}, {6, "1400"}, {8, "2c01"}, {10, "70fe"}, {12, "e803"}});
    }
    {
        SCOPED_TRACE("ImageLegacy");
        expectLayout(ImageLegacy{65534, -5, 6, 2, 2},
                     {{0, "feff"}, {2, "fbff"}, {4, "0600"}, {6, "0200"}, {8, "02"}});
    }
    {
        SCOPED_TRACE("SecondMark");
        expectLayout(SecondMark{1001}, {{0, "e903"}});
    }
    {
        SCOPED_TRACE("AreaClear");
        // 40000 is stored as 40 9c; read as a signed number it would come back as -25536.
        expectLayout(AreaClear{-1, 2, 3, 40000, 5, 1},
                     {{0, "ffff"}, {2, "0200"}, {4, "0300"}, {6, "409c"}, {8, "0500"}, {10, "01"}});
    }
    {
        SCOPED_TRACE("ImageLayerOp");
        // Byte 6 has no patch because the fourth value is 0, not because a gap lies there. Byte 13
        // is the filler.
        expectLayout(
            ImageLayerOp{7, -20, 30, 0, 640, -1, 6},
            {{0, "0700"}, {2, "ecff"}, {4, "1e00"}, {8, "8002"}, {10, "ffff"}, {12, "06"}});
    }
    {
        SCOPED_TRACE("LessonPause");
        // Chinese text takes two bytes a character in the GB encoding, here d4dd and cda3. The
        // rest of the 256 bytes must be zero.
        expectLayout(LessonPause{QStringLiteral("暂停")}, {{0, "d4ddcda3"}});
    }
    {
        SCOPED_TRACE("TextBlock");
        // The text starts at byte 6 and has room for 1024 bytes, which puts the two flags at 1030.
        // The font name begins at the odd offset 1033, and three filler bytes after the charset at
        // 1084 bring the 32-bit colour to 1088.
        TextBlock t;
        t.x = 10;
        t.y = -20;
        t.delay = 300;
        t.text = QStringLiteral("第一行\r\nB");
        t.italic = 1;
        t.bold = 1;
        t.fontName = QStringLiteral("宋体");
        t.charset = 134;
        t.fontColor = 0x0000FF;
        t.fontSize = -12;
        expectLayout(t, {{0, "0a00ecff2c01"},
                         {6, "b5dad2bbd0d00d0a42"},
                         {1030, "0101"},
                         {1033, "cbcecce5"},
                         {1084, "86"},
                         {1088, "ff000000"},
                         {1092, "f4ffffff"}});
    }
    {
        SCOPED_TRACE("RegionMove");
        // The 32-bit values sit at 2, 6, 10 and 14, packed right after the 16-bit one with no
        // alignment gap, so a plain struct overlay would not match. 70000 needs more than 16 bits.
        expectLayout(RegionMove{9, -1, 2, 70000, 4, 2}, {{0, "0900"},
                                                         {2, "ffffffff"},
                                                         {6, "02000000"},
                                                         {10, "70110100"},
                                                         {14, "04000000"},
                                                         {18, "02"}});
    }
    {
        SCOPED_TRACE("TrackCue");
        expectLayout(TrackCue{0x01020304, -1, 1}, {{0, "04030201"}, {4, "ffffffff"}, {8, "01"}});
    }
    {
        SCOPED_TRACE("MediaCue");
        // The name fills 8 bytes from offset 12; what follows it up to the flag at byte 63 must be
        // cleared, not left as junk.
        expectLayout(MediaCue{12, -3, 400, QStringLiteral("课文.mp3"), 1, 123456, 2},
                     {{0, "0c00"},
                      {4, "fdffffff"},
                      {8, "90010000"},
                      {12, "bfcecec42e6d7033"},
                      {63, "01"},
                      {64, "40e20100"},
                      {68, "02"}});
    }
    {
        SCOPED_TRACE("Figure");
        // Eight 32-bit values run on from byte 14, which is not a multiple of four. They end at
        // byte 45 of 48.
        expectLayout(Figure{4, 6, 2, 3, 21, 7, 11, -1, 2, 3, 4, 5, 6, 7, -8},
                     {{0, "04"},
                      {4, "06000000"},
                      {8, "02031507"},
                      {12, "0b00"},
                      {14, "ffffffff020000000300000004000000"},
                      {30, "050000000600000007000000f8ffffff"}});
    }
    {
        SCOPED_TRACE("LinkObject");
        // The caption begins straight after the flag, at byte 9, and the target at byte 60.
        expectLayout(LinkObject{5, -6, 1, QStringLiteral("百度"), QStringLiteral("http://x.cn/")},
                     {{0, "05000000"},
                      {4, "faffffff"},
                      {8, "01b0d9b6c8"},
                      {60, "687474703a2f2f782e636e2f"}});
    }
    {
        SCOPED_TRACE("SlideStep");
        expectLayout(SlideStep{12, 3, 1}, {{0, "0c00"}, {4, "03000000"}, {8, "01"}});
    }
}

TEST(EventBodies, TextFieldsAreCutToWhatReadersTake)
{
    // Writes a text into its field and reads the field back.
    struct Field
    {
        const char* name;
        int maxBytes;
        std::function<QString(const QString&)> roundTrip;
    };
    // Gives a closure with its own copy of the body and a pointer to the text member to test. It
    // is mutable because each call puts a new text into that copy. The junk in the buffer would
    // turn up in the result if write() did not end or fill the field.
    auto through = [](auto body, auto member) {
        return [body, member](const QString& text) mutable {
            body.*member = text;
            QByteArray bytes(decltype(body)::kSize, '\x5A');
            body.write(bytes.data());
            return decltype(body)::read(bytes.constData()).*member;
        };
    };
    // The numbers are the most bytes that come back, not characters. LessonPause gives 255 of its
    // 256 body bytes to the text.
    const Field fields[] = {
        {"LessonPause.message", 255, through(LessonPause{}, &LessonPause::message)},
        {"TextBlock.text", 1024, through(TextBlock{}, &TextBlock::text)},
        {"TextBlock.fontName", 50, through(TextBlock{}, &TextBlock::fontName)},
        {"MediaCue.fileName", 50, through(MediaCue{}, &MediaCue::fileName)},
        {"LinkObject.caption", 50, through(LinkObject{}, &LinkObject::caption)},
        {"LinkObject.target", 512, through(LinkObject{}, &LinkObject::target)},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        // A text of exactly the limit stays whole; nine bytes more are cut off without an error.
        EXPECT_EQ(field.roundTrip(QString(field.maxBytes, QLatin1Char('x'))),
                  QString(field.maxBytes, QLatin1Char('x')));
        EXPECT_EQ(field.roundTrip(QString(field.maxBytes + 9, QLatin1Char('x'))),
                  QString(field.maxBytes, QLatin1Char('x')));
        // One ASCII letter shifts the two-byte characters so the limit falls
        // inside one; the cut must not keep its lead byte.
        const QString chinese = QStringLiteral("a") + QString(field.maxBytes, QChar(0x5B57));
        // With a limit of 50, (50 - 1) / 2 = 24 characters fit: 1 + 48 = 49 bytes, and the last
        // byte stays unused. With 255, 127 characters fill the field exactly.
        const int keptChars = (field.maxBytes - 1) / 2;
        EXPECT_EQ(field.roundTrip(chinese), chinese.left(1 + keptChars));
    }
}

TEST(EventBodies, TextColourZeroIsStoredAsTheInkKeySubstitute)
{
    TextBlock t;
    // Zero does not survive the trip: it comes back as 1, which is also the value of palette entry
    // 0. Comparing a block with what was read back therefore fails for this colour.
    t.fontColor = 0;
    QByteArray bytes(TextBlock::kSize, '\0');
    t.write(bytes.data());
    EXPECT_EQ(TextBlock::read(bytes.constData()).fontColor, 1u);
}

TEST(EventBodies, RecordGivesItsBodyOnlyAsItsOwnLayout)
{
    // Kind 4 at second 7. In the body, byte 7 holds the colour, here 05.
    EventRecord marker{4, 7, QByteArray::fromHex("0100020003000405ff00"), 0, true};
    ASSERT_TRUE(marker.as<MarkerPoint>());
    EXPECT_EQ(marker.as<MarkerPoint>()->color, 5);
    // A 10-byte body of kind 4 is not handed out as a line, whose body has 14 bytes. Kind 4
    // decodes to the PenPoint alternative, so code that visits decoded bodies must look at the
    // record's kind to tell markers from pens.
    EXPECT_FALSE(marker.as<LineFigure>());
    EXPECT_TRUE(std::holds_alternative<PenPoint>(decodeBody(marker)));

    // Kind 9 has a known size, so a reader can step over it, but its body decodes to nothing.
    EventRecord reserved{9, 0, QByteArray(20, '\x07'), 0, true};
    EXPECT_TRUE(std::holds_alternative<std::monostate>(decodeBody(reserved)));
}

} // namespace
} // namespace lsn
