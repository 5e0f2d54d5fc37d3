#include "core/notes/Artwork.h"

#include "core/events/BodyBytes.h"
#include "core/events/Palette.h"
#include "core/notes/NotesList.h"
#include "core/text/GbkCodec.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace lsn {

using namespace bodybytes;

namespace {

// A page of the largest size, 4 bytes a pixel, its BMP header and ours.
constexpr qint64 kMaxExpanded =
    qint64(ArtworkHeader::kMaxSide) * ArtworkHeader::kMaxSide * 4 + 4096;

// Goes row by row from a margin of 10, giving each cell its border, both diagonals and both middle
// lines. With 8 columns and 4 rows of 100 the last cell ends at x = 810, y = 410, inside a page of
// 820 x 420.
void drawGrid(QPainter& p, const ArtworkHeader& h)
{
    const QColor colour = QColor::fromRgb(Palette::rgbFromValue(h.gridColor));
    const int s = h.gridCell;
    // Four one-pixel lines, shifted by 1 or 2 each way, make a border two pixels wide.
    // Neighbouring cells draw their shared border twice at the same place, which is harmless with
    // an opaque colour.
    auto thick = [&](int x1, int y1, int x2, int y2) {
        for (const QPoint d : {QPoint(1, 1), QPoint(2, 1), QPoint(1, 2), QPoint(2, 2)})
            p.drawLine(QPoint(x1, y1) + d, QPoint(x2, y2) + d);
    };
    p.setPen(QPen(colour, 1));
    int y = 10;
    for (int row = 0; row < h.gridRows; ++row) {
        int x = 10;
        for (int column = 0; column < h.gridColumns; ++column) {
            const int x2 = x + s, y2 = y + s;
            thick(x, y, x2, y);
            thick(x, y, x, y2);
            thick(x, y2, x2, y2);
            thick(x2, y, x2, y2);
            p.drawLine(x, y, x2, y2);
            p.drawLine(x2, y, x, y2);
            p.drawLine(x + s / 2, y, x + s / 2, y2);
            p.drawLine(x, y + s / 2, x2, y + s / 2);
            x = x2;
        }
        y += s;
    }
}

void drawRuling(QPainter& p, const ArtworkHeader& h, QSize page)
{
    p.setPen(QPen(QColor::fromRgb(Palette::rgbFromValue(h.rulingColor)), 1));
    const int a = h.rulingSpacing;
    // Rounds the drawable size down to whole spacings, so the frame closes on a ruling line. A
    // 1024 x 768 page with spacing 100 gives 1004 - 4 = 1000 and 748 - 48 = 700, hence right =
    // 1010 and bottom = 710.
    const int wi = (page.width() - 20) - ((page.width() - 20) % a);
    const int hi = (page.height() - 20) - ((page.height() - 20) % a);
    const int right = wi + 10, bottom = hi + 10;
    auto line = [&](int x1, int y1, int x2, int y2) { p.drawLine(x1 + 1, y1 + 1, x2 + 1, y2 + 1); };
    line(10, 10, right, 10);
    line(10, 10, 10, bottom);
    line(right, 10, right, bottom);
    line(10, bottom, right, bottom);
    const auto kind = RulingKind(h.rulingKind);
    // A kind outside the enum matches neither test and leaves just the frame.
    if (kind == RulingKind::Columns || kind == RulingKind::Both)
        for (int k = 1; k <= wi / a; ++k)
            line(10 + k * a, 10, 10 + k * a, bottom);
    if (kind == RulingKind::Rows || kind == RulingKind::Both)
        for (int k = 1; k <= hi / a; ++k)
            line(10, 10 + k * a, right, 10 + k * a);
}

} // namespace

ArtworkHeader ArtworkHeader::read(const char* b)
{
    ArtworkHeader h;
    h.width = get<qint32>(b, 0);
    h.height = get<qint32>(b, 4);
    h.color = get<quint32>(b, 8);
    h.mode = getU8(b, 12);
    h.style = getU8(b, 13);
    h.rulingKind = getU8(b, 14);
    h.rulingSpacing = get<quint16>(b, 16);
    h.rulingColor = get<quint32>(b, 20);
    h.gridRows = get<quint16>(b, 24);
    h.gridColumns = get<quint16>(b, 26);
    h.gridCell = get<quint16>(b, 28);
    h.gridColor = get<quint32>(b, 32);
    h.name = decodeGbkField(b + 36, kNameBytes);
    return h;
}

void ArtworkHeader::write(char* b) const
{
    // Clears first because the fields leave gaps (bytes 15, 18-19, 30-31 and those after 136),
    // which would otherwise carry whatever the buffer held into the file.
    std::fill(b, b + kSize, '\0');
    put<qint32>(b, 0, width);
    put<qint32>(b, 4, height);
    put<quint32>(b, 8, color);
    putU8(b, 12, mode);
    putU8(b, 13, style);
    putU8(b, 14, rulingKind);
    put<quint16>(b, 16, rulingSpacing);
    put<quint32>(b, 20, rulingColor);
    put<quint16>(b, 24, gridRows);
    put<quint16>(b, 26, gridColumns);
    put<quint16>(b, 28, gridCell);
    put<quint32>(b, 32, gridColor);
    writeGbkField(b + 36, kNameBytes, name, kNameBytes - 1);
    putU8(b, 136, 1);
}

QByteArray ArtworkHeader::bytes() const
{
    QByteArray out(kSize, '\0');
    write(out.data());
    return out;
}

ArtworkStyle ArtworkHeader::backgroundStyle() const
{
    if (style == 2)
        return ArtworkStyle::Grid;
    if (style == 3)
        return ArtworkStyle::Ruled;
    // Any other style byte counts as plain, so an odd style does not by itself make a header
    // unusable.
    return ArtworkStyle::Plain;
}

QSize ArtworkHeader::pageSize() const
{
    if (backgroundStyle() == ArtworkStyle::Grid)
        return QSize(int(gridColumns) * gridCell + 20, int(gridRows) * gridCell + 20);
    return QSize(width, height);
}

QString ArtworkHeader::problem() const
{
    // The spacing and the cell matter just for the style that uses them: a plain header with a
    // spacing of 0 passes, as nothing divides by it.
    if (backgroundStyle() == ArtworkStyle::Grid && gridCell == 0)
        return QStringLiteral("grid cells of no size");
    if (backgroundStyle() == ArtworkStyle::Ruled && rulingSpacing == 0)
        return QStringLiteral("ruling of no spacing");
    const QSize page = pageSize();
    if (page.width() < 1 || page.height() < 1 || page.width() > kMaxSide ||
        page.height() > kMaxSide)
        return QStringLiteral("page of %1 x %2 pixels").arg(page.width()).arg(page.height());
    return {};
}

int drawArtworkBackground(QImage& ink, const ArtworkHeader& h)
{
    if (ink.isNull() || !h.problem().isEmpty())
        return 255;
    switch (h.backgroundStyle()) {
    case ArtworkStyle::Plain:
        return 255;
    case ArtworkStyle::Grid: {
        // White paper is laid under a grid of another colour; a white grid would vanish on it, so
        // the bitmap then keeps what it held.
        if (Palette::rgbFromValue(h.gridColor) != qRgb(255, 255, 255))
            ink.fill(qRgb(255, 255, 255));
        QPainter p(&ink);
        drawGrid(p, h);
        return 80;
    }
    case ArtworkStyle::Ruled: {
        // Clearing to transparent leaves the lines alone on the layer. Their extent follows the
        // bitmap's size, not the header's.
        ink.fill(Qt::transparent);
        QPainter p(&ink);
        drawRuling(p, h, QSize(ink.width(), ink.height()));
        return 255;
    }
    }
    return 255;
}

namespace {

// The page as a 32-bit bitmap file, as the bitmap layer of the work's
// layout writes it: file and info headers, no palette, rows bottom-up, each
// pixel blue, green, red and 255. (Qt's own writer would store 24 bits.)
QByteArray bitmapFile32(const QImage& page)
{
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    const qint32 width = rgb.width();
    const qint32 height = rgb.height();
    const quint32 pixelBytes = quint32(width) * quint32(height) * 4u;
    constexpr quint32 kHeaders = 14 + 40;
    QByteArray b(qsizetype(kHeaders + pixelBytes), '\0');
    char* d = b.data();
    d[0] = 'B';
    d[1] = 'M';
    put<quint32>(d, 2, kHeaders + pixelBytes); // file size
    put<quint32>(d, 10, kHeaders);             // where the pixels start
    put<quint32>(d, 14, 40);                   // info header size
    put<qint32>(d, 18, width);
    put<qint32>(d, 22, height); // positive: bottom-up
    put<quint16>(d, 26, 1);     // planes
    put<quint16>(d, 28, 32);    // bits per pixel
    put<quint32>(d, 30, 0);     // BI_RGB
    put<quint32>(d, 34, pixelBytes);
    put<qint32>(d, 38, 3780); // 96 dpi, in pixels per metre
    put<qint32>(d, 42, 3780);
    char* out = d + kHeaders;
    for (qint32 y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (qint32 x = 0; x < width; ++x) {
            *out++ = char(qBlue(row[x]));
            *out++ = char(qGreen(row[x]));
            *out++ = char(qRed(row[x]));
            *out++ = char(0xFF);
        }
    }
    return b;
}

} // namespace

QByteArray artworkFileBytes(const ArtworkHeader& header, const QImage& page)
{
    return compressZ(header.bytes() + bitmapFile32(page));
}

ArtworkLoadResult loadArtworkBytes(const QByteArray& compressed)
{
    ArtworkLoadResult result;
    QByteArray data;
    if (const QString problem = expandZ(compressed, kMaxExpanded, data); !problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    if (data.size() < ArtworkHeader::kSize) {
        result.error = QStringLiteral("the header is cut short");
        return result;
    }
    result.header = ArtworkHeader::read(data.constData());
    if (const QString problem = result.header.problem(); !problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    QByteArray bmp = data.mid(ArtworkHeader::kSize);
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // The size is asked for before the pixels are decoded, so a picture claiming 50000 pixels a
    // side is turned away without making room for it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > ArtworkHeader::kMaxSide ||
        size.height() > ArtworkHeader::kMaxSide) {
        result.error = QStringLiteral("no picture of the page");
        return result;
    }
    result.picture = reader.read();
    if (result.picture.isNull()) {
        result.error = QStringLiteral("the picture of the page is damaged");
        return result;
    }
    result.ok = true;
    return result;
}

ArtworkLoadResult loadArtworkFile(const QString& path)
{
    QFile file(path);
    ArtworkLoadResult result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // Tested before readAll, so a huge file is not pulled into memory. The limit for expanded data
    // serves here too: 4096 * 4096 * 4 + 4096 = 67112960 bytes.
    if (file.size() > kMaxExpanded) {
        result.error = QStringLiteral("file too large");
        return result;
    }
    return loadArtworkBytes(file.readAll());
}

QString saveArtworkFile(const QString& path, const ArtworkHeader& header, const QImage& page)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = artworkFileBytes(header, page);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace lsn
