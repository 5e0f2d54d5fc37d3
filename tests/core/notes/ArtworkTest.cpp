#include "core/notes/Artwork.h"

#include "core/events/Palette.h"
#include "core/notes/NotesList.h"
#include "support/TempDir.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lsn {
namespace {

ArtworkHeader gridWork()
{
    ArtworkHeader h;
    h.style = 2;
    h.gridRows = 4;
    h.gridColumns = 8;
    h.gridCell = 100;
    h.color = 0x00E0F0FF;
    h.name = QStringLiteral("我的字帖");
    return h;
}

TEST(ArtworkTest, HeaderBytesAndPageSizes)
{
    const ArtworkHeader grid = gridWork();
    const QByteArray bytes = grid.bytes();
    ASSERT_EQ(bytes.size(), 140);
    EXPECT_EQ(quint8(bytes[13]), 2);
    EXPECT_EQ(quint8(bytes[136]), 1);
    EXPECT_EQ(ArtworkHeader::read(bytes.constData()), grid);
    // A grid page is its cells plus 20 pixels each way: 8 * 100 + 20 = 820 and 4 * 100 + 20 = 420.
    EXPECT_EQ(grid.pageSize(), QSize(820, 420));

    ArtworkHeader zeroStyle;
    zeroStyle.style = 0;
    EXPECT_EQ(zeroStyle.backgroundStyle(), ArtworkStyle::Plain);
}

TEST(ArtworkTest, RuledPageEndsItsColumnsOnTheRightEdge)
{
    ArtworkHeader h;
    h.style = 3;
    h.rulingKind = quint8(RulingKind::Columns);
    h.rulingSpacing = 100;
    h.width = 1024;
    h.height = 300;
    h.rulingColor = 0x000000FF; // red
    // QImage leaves new pixels uninitialised, so the transparent pixel expected at x = 1012 relies
    // on the drawing clearing the image.
    QImage ink(h.pageSize(), QImage::Format_ARGB32_Premultiplied);
    drawArtworkBackground(ink, h);
    // Lines sit one pixel right of their place: columns at 111, ..., 1011.
    int columns = 0;
    for (int x = 0; x < ink.width(); ++x)
        columns += ink.pixel(x, 150) == qRgb(255, 0, 0);
    EXPECT_EQ(columns, 11); // the frame's left edge and 10 column lines
    EXPECT_EQ(ink.pixel(1011, 150), qRgb(255, 0, 0));
    EXPECT_EQ(ink.pixel(1012, 150), 0u);
}

TEST(ArtworkTest, FileRoundTripsHeaderAndPicture)
{
    test::TempDir dir;
    const ArtworkHeader h = gridWork();
    QImage page(h.pageSize(), QImage::Format_ARGB32);
    page.fill(qRgb(200, 210, 220));
    page.setPixel(5, 7, qRgb(1, 2, 3));
    const QString path = dir.file("work.lsnf");
    ASSERT_EQ(saveArtworkFile(path, h, page), QString());
    const ArtworkLoadResult loaded = loadArtworkFile(path);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.header, h);
    EXPECT_EQ(loaded.picture.convertToFormat(QImage::Format_ARGB32), page);

    // After the header: a 32-bit bitmap file, bottom-up, blue green red.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data;
    ASSERT_EQ(expandZ(file.readAll(), 1 << 24, data), QString());
    const QByteArray bmp = data.mid(140);
    const QSize size = h.pageSize();
    ASSERT_EQ(bmp.size(), 54 + size.width() * size.height() * 4);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
    const auto i32 = [&](int at) { return qFromLittleEndian<qint32>(bmp.constData() + at); };
    EXPECT_EQ(i32(2), bmp.size());
    EXPECT_EQ(i32(10), 54);
    EXPECT_EQ(i32(14), 40);
    EXPECT_EQ(i32(18), size.width());
    EXPECT_EQ(i32(22), size.height());
    EXPECT_EQ(u16(28), 32);
    EXPECT_EQ(i32(30), 0);
    const int pixel = 54 + ((size.height() - 1 - 7) * size.width() + 5) * 4;
    EXPECT_EQ(bmp.mid(pixel, 4), QByteArray("\x03\x02\x01\xff", 4));
}

TEST(ArtworkTest, DamagedFilesAreRefusedWithAReason)
{
    const ArtworkHeader h = gridWork();
    QImage page(h.pageSize(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    const QByteArray good = artworkFileBytes(h, page);
    ArtworkHeader huge = h;
    // Style 2 takes its size from the grid, so the style has to change before the width counts.
    huge.style = 1;
    huge.width = 100000;
    QByteArray noPicture = h.bytes();
    QByteArray bmpBomb = h.bytes() + QByteArray("BM") + QByteArray(60, '\xff');

    // The bomb case holds 4096 * 4096 * 4 + 8192 zero bytes, 64 MiB and 8 KiB, which compress to
    // very little.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"truncated", good.left(good.size() - 40)},
        {"not zlib", QByteArray(300, 'z')},
        {"zlib bomb", compressZ(QByteArray(4096LL * 4096 * 4 + 8192, '\0'))},
        {"header cut short", compressZ(h.bytes().left(100))},
        {"huge page", compressZ(huge.bytes())},
        {"no picture", compressZ(noPicture)},
        {"damaged picture", compressZ(bmpBomb)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const ArtworkLoadResult result = loadArtworkBytes(bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
}

} // namespace
} // namespace lsn
