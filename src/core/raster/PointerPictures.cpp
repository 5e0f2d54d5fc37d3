/*
 * Paints the small pointer pictures with QPainter on a key-coloured square and keeps them for the
 * life of the program. pointerPicture() builds the whole set on its first call and afterwards only
 * indexes it. Antialiasing stays off throughout, since an edge blended with the key would no
 * longer equal it and would show as a magenta fringe.
 */
#include "core/raster/PointerPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace lsn {
namespace {

// Pure magenta never appears in the pictures themselves.
constexpr QRgb kKey = 0xFFFF00FF;

// Any drawing added here has to leave the pixel at (0, 30) untouched, because the key is read from
// there.
QImage blank()
{
    QImage image(kPointerSide, kPointerSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(kKey);
    return image;
}

// A pencil lying from the hot spot towards the lower right.
QImage pen(const QColor& body)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(body);
    p.drawPolygon(QPolygon({{5, 1}, {24, 20}, {20, 24}, {1, 5}}));
    p.setBrush(QColor(240, 200, 150));
    p.drawPolygon(QPolygon({{0, 0}, {5, 1}, {1, 5}}));
    p.setBrush(QColor(230, 120, 120));
    p.drawPolygon(QPolygon({{24, 20}, {27, 23}, {23, 27}, {20, 24}}));
    return image;
}

QImage brush()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygon({{0, 0}, {8, 3}, {3, 8}}));
    p.setBrush(QColor(170, 110, 50));
    p.drawPolygon(QPolygon({{7, 4}, {26, 23}, {23, 26}, {4, 7}}));
    return image;
}

QImage eraser()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(250, 250, 250));
    // The one-pixel outline adds a column and a row, so this covers 24 x 24 pixels, the size of
    // eraserSide.
    p.drawRect(0, 0, 23, 23);
    return image;
}

QImage arrow()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}}));
    return image;
}

QImage hand()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 224, 190));
    p.drawRect(0, 0, 4, 12);
    // This block starts at row 10 and the next two rectangles end at row 11, so they overlap and
    // no key shows between them.
    p.drawRect(0, 10, 14, 10);
    p.drawRect(5, 6, 3, 5);
    p.drawRect(9, 7, 3, 4);
    return image;
}

} // namespace

const QImage& pointerPicture(PointerPicture picture)
{
    // The order must follow the PointerPicture enumerators, whose values are the indices.
    static const std::array<QImage, 6> pictures = {
        QImage(), pen(QColor(250, 210, 60)), brush(), eraser(), arrow(), hand(),
    };
    return pictures[static_cast<size_t>(picture)];
}

} // namespace lsn
