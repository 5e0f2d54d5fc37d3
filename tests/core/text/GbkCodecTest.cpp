#include "core/text/GbkCodec.h"

#include <cstring>
#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(GbkCodec, RoundTripsChineseAndAscii)
{
    const QString text = QStringLiteral("第 1 节 Lumo课件");
    bool ok = false;
    const QByteArray bytes = encodeGbk(text, &ok);
    EXPECT_TRUE(ok);
    // "第" is B5 DA in code page 936.
    EXPECT_EQ(bytes.left(2), QByteArray("\xB5\xDA"));
    EXPECT_EQ(decodeGbk(bytes, &ok), text);
    EXPECT_TRUE(ok);
}

TEST(GbkCodec, InvalidBytesBecomeReplacementAndAreReported)
{
    struct Case
    {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {QByteArray("A\xFF"
                    "B"),
         QStringLiteral("A\uFFFDB")},                     // 0xFF is never a lead byte
        {QByteArray("A\xB5"), QStringLiteral("A\uFFFD")}, // lead byte cut off at the end
        {QByteArray("\x81\x20"
                    "C"),
         QStringLiteral("\uFFFD C")}, // lead byte with a bad trail
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_EQ(decodeGbk(c.bytes, &ok), c.expected) << c.bytes.toHex().constData();
        EXPECT_FALSE(ok);
    }
}

TEST(GbkCodec, FieldStopsAtZeroOrWidth)
{
    const char field[6] = {'a', 'b', 0, 'x', 'y', 'z'};
    EXPECT_EQ(decodeGbkField(field, 6), QStringLiteral("ab"));
    const char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(decodeGbkField(full, 2), QStringLiteral("ab"));
}

TEST(GbkCodec, WriteFieldCutsAtCharacterBoundaryAndZeroPads)
{
    char field[8];
    std::memset(field, 'x', sizeof field);
    // "a" + three two-byte characters = 7 bytes; with room for 4 only "a第" fits.
    writeGbkField(field, 8, QStringLiteral("a第一节"), 4);
    EXPECT_EQ(QByteArray(field, 8), QByteArray("a\xB5\xDA\0\0\0\0\0", 8));
}

TEST(GbkCodec, UnencodableCharactersBecomeQuestionMarks)
{
    bool ok = true;
    EXPECT_EQ(encodeGbk(QStringLiteral("a😀b"), &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace lsn
