/*
 * Draws round-ended segments straight into 32-bit pixel memory. The image overload checks the
 * format, converts page pixels to device pixels and calls the raw overload, which clips the rows
 * and has capsule::forEachCovered hand it each covered pixel to blend.
 */
#include "core/raster/CapsuleRaster.h"

#include "core/raster/CapsuleCoverage.h"
#include "core/raster/DeviceScale.h"

#include <limits>

namespace lsn {

PixelTarget PixelTarget::of(QImage& image)
{
    PixelTarget target;
    if (image.isNull() || image.depth() != 32)
        return target;
    target.bits = reinterpret_cast<quint32*>(image.bits());
    target.stride = image.bytesPerLine() / 4;
    target.width = image.width();
    target.height = image.height();
    return target;
}

void fillCapsule(const PixelTarget& target, RowBand band, QPoint from, QPoint to, double radius,
                 QRgb opaqueColour, bool antialiased, double shift)
{
    // Written as a negation so that a NaN radius is refused too.
    if (target.isNull() || !(radius > 0))
        return;
    band.first = std::max(band.first, 0);
    band.last = std::min(band.last, target.height - 1);
    if (band.first > band.last)
        return;
    // The points are widened before subtracting, since the difference of two ints can overflow an
    // int.
    capsule::Geometry g(double(qint64(to.x()) - from.x()), double(qint64(to.y()) - from.y()),
                        radius, antialiased);
    g.shift = shift;
    const quint32 colour = opaqueColour | 0xFF000000u;
    const qint64 fx = from.x();
    const qint64 fy = from.y();
    quint32* rowPixels = nullptr;
    qint64 rowOf = std::numeric_limits<qint64>::min();
    // Limits are passed as offsets from `from`: with from.x() at 10 and a width of 100, columns
    // run from -10 to 89.
    capsule::forEachCovered(g, band.first - fy, band.last - fy, -fx, target.width - 1 - fx,
                            [&](qint64 rx, qint64 ry, quint32 coverage) {
                                // Pixels arrive row by row, so the row address is worked out once
                                // per row.
                                if (ry != rowOf) {
                                    rowOf = ry;
                                    rowPixels = target.row(int(ry + fy));
                                }
                                capsule::lay(rowPixels[rx + fx], colour, coverage);
                            });
}

bool fillCapsule(QImage& image, QPoint from, QPoint to, double radius, QRgb opaqueColour,
                 bool antialiased)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || !(radius > 0))
        return false;
    const PixelTarget target = PixelTarget::of(image);
    const int s = deviceScale(image);
    if (s != 1) {
        // At scale 2, page pixel 3 covers device pixels 6 and 7. Its centre is 6.5, hence 3 * 2
        // plus a shift of .5.
        fillCapsule(target, RowBand::all(target), from * s, to * s, radius * s, opaqueColour,
                    antialiased, (s - 1) / 2.0);
        return true;
    }
    fillCapsule(target, RowBand::all(target), from, to, radius, opaqueColour, antialiased);
    return true;
}

} // namespace lsn
