/*
 * Overwrites a square of eraserSide page pixels, its top-left corner at the given point, clipping
 * it in page pixels before scaling it to the bitmap's own.
 */
#include "core/raster/DeviceScale.h"
#include "core/raster/Strokes.h"

#include <algorithm>

namespace lsn {

void EraserSquare(QImage& surface, QPoint point, QRgb erasePixel)
{
    // The sums below are done in 64 bits, so a point near the int limit cannot overflow when
    // eraserSide is added.
    const qint64 left = std::max<qint64>(point.x(), 0);
    const qint64 top = std::max<qint64>(point.y(), 0);
    const QRect page = pageRect(surface);
    const qint64 right = std::min<qint64>(qint64(point.x()) + eraserSide, page.width());
    const qint64 bottom = std::min<qint64>(qint64(point.y()) + eraserSide, page.height());
    if (left >= right || top >= bottom)
        return;
    const QRect area = devicePixels(
        QRect(int(left), int(top), int(right - left), int(bottom - top)), deviceScale(surface));
    if (surface.depth() != 32) {
        QPainter painter(&surface);
        // Source mode replaces the old pixels; blending would leave them under a transparent erase
        // pixel.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, QColor::fromRgba(qUnpremultiply(erasePixel)));
        return;
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(surface.scanLine(y));
        std::fill(row + area.left(), row + area.left() + area.width(), erasePixel);
    }
}

} // namespace lsn
