#include "core/raster/CapsuleRaster.h"
#include "core/raster/DeviceScale.h"
#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"

#include <QVarLengthArray>

namespace lsn {
namespace {

constexpr qint64 maxSpan = qint64(1) << 24;

// A one-pixel line as a function of its step index, so that a line reaching
// far off the surface can be walked over its visible steps only.
struct ThinLine
{
    QPoint from;
    qint64 majorDelta = 0; // signed, along the longer axis
    qint64 minorDelta = 0;
    bool xMajor = true;

    qint64 steps() const { return majorDelta < 0 ? -majorDelta : majorDelta; }

    // Major and minor coordinate of step k (0 <= k < steps()).
    qint64 major(qint64 k) const
    {
        return (xMajor ? from.x() : from.y()) + (majorDelta < 0 ? -k : k);
    }
    qint64 minor(qint64 k) const
    {
        const qint64 n = steps();
        const qint64 absMinor = minorDelta < 0 ? -minorDelta : minorDelta;
        // This is k * absMinor / n rounded to the nearest, halves away from the start. From (0, 0)
        // to (5, 2), steps 0 to 4 give y = 0, 0, 1, 1, 2. With spans up to maxSpan the sum stays
        // below 2^50, so qint64 holds it.
        const qint64 offset = (2 * k * absMinor + n) / (2 * n);
        return (xMajor ? from.y() : from.x()) + (minorDelta < 0 ? -offset : offset);
    }
};

bool makeLine(QPoint from, QPoint to, ThinLine& line)
{
    const qint64 dx = qint64(to.x()) - from.x();
    const qint64 dy = qint64(to.y()) - from.y();
    const qint64 ax = dx < 0 ? -dx : dx;
    const qint64 ay = dy < 0 ? -dy : dy;
    // Refusing equal points also keeps steps() above zero, which minor() divides by.
    if ((ax == 0 && ay == 0) || ax > maxSpan || ay > maxSpan)
        return false;
    line.from = from;
    line.xMajor = ax >= ay;
    line.majorDelta = line.xMajor ? dx : dy;
    line.minorDelta = line.xMajor ? dy : dx;
    return true;
}

// Calls visit(x, y) for every pixel of the line inside `clip`.
template <typename Visit> void walk(const ThinLine& line, const QRect& clip, Visit visit)
{
    const qint64 lo = line.xMajor ? clip.left() : clip.top();
    const qint64 hi = line.xMajor ? clip.right() : clip.bottom();
    const qint64 minorLo = line.xMajor ? clip.top() : clip.left();
    const qint64 minorHi = line.xMajor ? clip.bottom() : clip.right();
    const qint64 start = line.xMajor ? line.from.x() : line.from.y();
    // Works out the steps inside the clip instead of testing them all. Going left from 100 with a
    // clip of 0 to 49, the first step is 100 - 49 = 51 and the last at most 100.
    qint64 first = line.majorDelta < 0 ? start - hi : lo - start;
    qint64 last = line.majorDelta < 0 ? start - lo : hi - start;
    first = std::max<qint64>(first, 0);
    last = std::min<qint64>(last, line.steps() - 1);
    for (qint64 k = first; k <= last; ++k) {
        const qint64 m = line.minor(k);
        if (m < minorLo || m > minorHi)
            continue;
        const qint64 major = line.major(k);
        if (line.xMajor)
            visit(int(major), int(m));
        else
            visit(int(m), int(major));
    }
}

} // namespace

QPolygon thinLinePixels(QPoint from, QPoint to)
{
    QPolygon pixels;
    ThinLine line;
    if (!makeLine(from, to, line))
        return pixels;
    // Only the edges of this rectangle are read; its width would overflow an int.
    const QRect everywhere(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX));
    walk(line, everywhere, [&pixels](int x, int y) { pixels << QPoint(x, y); });
    return pixels;
}

void setThinLine(const PixelTarget& target, RowBand band, QPoint from, QPoint to, QRgb pixel,
                 int scale)
{
    band.first = std::max(band.first, 0);
    band.last = std::min(band.last, target.height - 1);
    ThinLine line;
    if (target.isNull() || band.first > band.last || !makeLine(from, to, line))
        return;
    if (scale <= 1) {
        const QRect clip(QPoint(0, band.first), QPoint(target.width - 1, band.last));
        walk(line, clip, [&target, pixel](int x, int y) { target.row(y)[x] = pixel; });
        return;
    }
    // Each page pixel of the line is a block of device pixels; only the
    // page rows whose blocks reach into the band are walked.
    const QRect clip(
        QPoint(0, band.first / scale),
        QPoint(target.width / scale - 1, std::min(band.last / scale, target.height / scale - 1)));
    walk(line, clip, [&target, &band, pixel, scale](int x, int y) {
        const int top = std::max(y * scale, band.first);
        const int bottom = std::min(y * scale + scale - 1, band.last);
        for (int row = top; row <= bottom; ++row)
            std::fill_n(target.row(row) + x * scale, scale, pixel);
    });
}

bool setThinLine(QImage& image, QPoint from, QPoint to, QRgb pixel)
{
    if (image.depth() != 32)
        return false;
    const PixelTarget target = PixelTarget::of(image);
    setThinLine(target, RowBand::all(target), from, to, pixel, deviceScale(image));
    return true;
}

void drawThinLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour)
{
    ThinLine line;
    if (!makeLine(from, to, line))
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 1));
    QVarLengthArray<QPoint, 512> batch;
    walk(line, strokes::paintableArea(painter).toAlignedRect(), [&](int x, int y) {
        batch.append(QPoint(x, y));
        // Flushing when full keeps the batch in its built-in storage, as a further append would
        // make it grow on the heap.
        if (batch.size() == batch.capacity()) {
            painter.drawPoints(batch.constData(), int(batch.size()));
            batch.clear();
        }
    });
    if (!batch.isEmpty())
        painter.drawPoints(batch.constData(), int(batch.size()));
}

} // namespace lsn
