/*
 * Checks two small lookups: a palette index to its colour, and the first bytes of an image to its
 * kind and a temporary file name. Both answer unknown input with a fallback instead of an error,
 * palette entry 0 for a colour and .dat for a name. The image lookups read from a stream whose
 * position they must leave alone.
 */
#include "core/events/ImageKind.h"
#include "core/events/Palette.h"
#include "core/format/MemoryStream.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(Palette, EntriesAndOutOfRangeIndexes)
{
    struct Case
    {
        int index;
        // Blue is in the high byte and red in the low one: 0x003092 has red 92 hex = 146, green 30
        // hex = 48 and blue 0. Passing it on as a QRgb would swap red and blue.
        quint32 value;
        QRgb rgb;
    } cases[] = {
        {0, 0x000001, qRgb(1, 0, 0)},    // never the ink layers' transparent 0
        {1, 0x003092, qRgb(146, 48, 0)}, // stored BGR, drawn RGB
        {21, 0xFF6030, qRgb(48, 96, 255)}, {39, 0xFFFFFF, qRgb(255, 255, 255)},
        {40, 0x000001, qRgb(1, 0, 0)}, // damaged bytes draw entry 0
        {255, 0x000001, qRgb(1, 0, 0)},    {-1, 0x000001, qRgb(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Palette::value(c.index), c.value);
        EXPECT_EQ(Palette::rgb(c.index), c.rgb);
    }
    EXPECT_EQ(Palette::pageRgb(Palette::kSlidePageIndex), qRgb(255, 255, 255));
    // Page colours come from a lookup of their own and are given as drawn RGB; index 13 is pure
    // blue.
    EXPECT_EQ(Palette::pageRgb(13), qRgb(0, 0, 255));
}

TEST(ImageKind, TypeAndTemporaryNameFromTheFirstTwoBytes)
{
    // The kind and the extension are separate answers: a head of d8 ff has no kind, yet its file
    // is named .jpg.
    struct Case
    {
        QByteArray head;
        QString kind;
        QString extension;
    } cases[] = {
        {QByteArray::fromHex("ffd8ffe0"), ".JPEG", ".jpeg"},
        {QByteArray::fromHex("d8ff00"), "", ".jpg"},
        {"BM\x36\x00", ".BMP", ".bmp"},
        {"GIF89a", ".GIF", ".gif"},
        {QByteArray::fromHex("89504e47"), ".PNG", ".png"},
        {"II*\0", ".TIFF", ".tiff"},
        {QByteArray::fromHex("01000000"), ".EMF", ".emf"},
        {QByteArray::fromHex("01da"), ".SGI", ".sgi"},
        {"PK\x03\x04", "", ".dat"},
        {QByteArray::fromHex("01"), "", ".dat"}, // one byte is no metafile
        {{}, "", ".dat"},
    };
    // A GUID in braces with lowercase hex digits; the extension is the only captured group.
    const QRegularExpression name(QStringLiteral(
        R"(^\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}(\.\w+)$)"));
    const QString folder = QDir::tempPath() + QLatin1Char('/');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.toHex().constData());
        MemoryStream stream(c.head);
        // The position is put at 1 so that a lookup reading from there would see the wrong bytes.
        // Both calls must look at the start and put the position back.
        stream.setPosition(1);
        EXPECT_EQ(ImageKind(stream), c.kind);
        const QString file = TempFileFor(stream);
        EXPECT_EQ(stream.position(), 1);
        ASSERT_TRUE(file.startsWith(folder)) << file.toStdString();
        const auto match = name.match(file.mid(folder.size()));
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        EXPECT_EQ(match.captured(1), c.extension);
    }
    MemoryStream jpeg(QByteArray::fromHex("ffd8"));
    // The same stream gets a new name on each call, so the caller must keep the name to find its
    // file again.
    EXPECT_NE(TempFileFor(jpeg), TempFileFor(jpeg));
}

} // namespace
} // namespace lsn
