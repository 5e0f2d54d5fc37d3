#include "core/render/CapsuleRaster.h"

#include <algorithm>
#include <cmath>

namespace lsn {
namespace {

// Source-over of an opaque colour at coverage a/256 (0..256).
inline quint32 blend(quint32 dst, quint32 src, quint32 a)
{
    const quint32 inverse = 256 - a;
    const quint32 rb = ((src & 0x00FF00FF) * a + (dst & 0x00FF00FF) * inverse) >> 8;
    const quint32 ag = (((src >> 8) & 0x00FF00FF) * a + ((dst >> 8) & 0x00FF00FF) * inverse) >> 8;
    return (rb & 0x00FF00FF) | ((ag & 0x00FF00FF) << 8);
}

// Segments up to this length (pixels) are scanned over their box.
constexpr double kShortSegment = 6.0;

struct Span
{
    double left = 1e300;
    double right = -1e300;
    void include(double l, double r)
    {
        left = std::min(left, l);
        right = std::max(right, r);
    }
};

// The x extent at height y of the disc of radius r around c.
void discSpan(Span& span, QPointF c, double r, double y)
{
    const double dy = y - c.y();
    if (dy * dy > r * r)
        return;
    const double half = std::sqrt(r * r - dy * dy);
    span.include(c.x() - half, c.x() + half);
}

} // namespace

bool fillCapsule(QImage& image, QPointF a, QPointF b, double radius, QRgb opaqueColour,
                 bool antialiased)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || !(radius > 0))
        return false;
    const double reach = antialiased ? radius + 0.5 : radius; // where coverage falls to 0
    const double inner = antialiased ? std::max(0.0, radius - 0.5) : radius;
    const double top = std::min(a.y(), b.y()) - reach;
    const double bottom = std::max(a.y(), b.y()) + reach;
    const int firstRow = int(std::max(0.0, std::ceil(top - 0.5)));
    const int lastRow = int(std::min(double(image.height() - 1), std::floor(bottom - 0.5)));
    if (firstRow > lastRow || std::max(a.x(), b.x()) + reach < 0 ||
        std::min(a.x(), b.x()) - reach > image.width())
        return true;

    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    const double ux = length > 0 ? dx / length : 0;
    const double uy = length > 0 ? dy / length : 0;
    const double reach2 = reach * reach;
    const double bandSlope = uy != 0 ? ux / uy : 0;
    const double bandHalf = uy != 0 ? reach / std::abs(uy) : 0;
    const double slabSlope = ux != 0 ? -uy / ux : 0;
    const double slabLength = ux != 0 ? length / ux : 0;
    const double inner2 = inner * inner;
    const quint32 colour = opaqueColour | 0xFF000000u;
    // A dot narrower than a pixel cannot cover one: at most its area.
    const double dotArea = 3.14159265358979 * radius * radius;
    const double most = antialiased && length == 0 && dotArea < 1 ? dotArea : 1.0;

    for (int y = firstRow; y <= lastRow; ++y) {
        const double cy = y + 0.5;
        // The capsule is convex: its row is one span, the union of the end
        // discs and the band between them.
        Span span;
        if (length <= kShortSegment) {
            // A short piece of a stroke: its box is barely larger than the
            // capsule, and testing its few extra pixels costs less than
            // finding the exact span.
            span.include(std::min(a.x(), b.x()) - reach, std::max(a.x(), b.x()) + reach);
        } else {
            discSpan(span, a, reach, cy);
            discSpan(span, b, reach, cy);
        }
        if (length > kShortSegment) {
            // Band |n.(p - a)| <= reach, n = (-uy, ux), and slab
            // 0 <= u.(p - a) <= length: both bound x linearly in the row.
            const double ry = cy - a.y();
            double lo = -1e300, hi = 1e300;
            if (uy != 0) {
                const double mid = bandSlope * ry;
                lo = mid - bandHalf;
                hi = mid + bandHalf;
            } else if (std::abs(ry) > reach) {
                lo = 1e300;
            }
            if (ux != 0) {
                const double from = slabSlope * ry;
                const double to = from + slabLength;
                lo = std::max(lo, std::min(from, to));
                hi = std::min(hi, std::max(from, to));
            } else if (uy * ry < 0 || uy * ry > length) {
                lo = 1e300;
            }
            if (lo <= hi)
                span.include(a.x() + lo, a.x() + hi);
        }
        if (span.left > span.right)
            continue;
        const int firstColumn = int(std::max(0.0, std::ceil(span.left - 0.5)));
        const int lastColumn =
            int(std::min(double(image.width() - 1), std::floor(span.right - 0.5)));
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        const double py = cy - a.y();
        for (int x = firstColumn; x <= lastColumn; ++x) {
            const double px = x + 0.5 - a.x();
            const double t = std::clamp(px * ux + py * uy, 0.0, length);
            const double ex = px - t * ux;
            const double ey = py - t * uy;
            const double d2 = ex * ex + ey * ey;
            if (d2 > reach2 || (antialiased && d2 == reach2))
                continue;
            if (d2 <= inner2 && most == 1.0) {
                row[x] = colour;
                continue;
            }
            const auto coverage = quint32(std::min(most, reach - std::sqrt(d2)) * 256.0);
            if (coverage > 0)
                row[x] = coverage >= 256 ? colour : blend(row[x], colour, coverage);
        }
    }
    return true;
}

} // namespace lsn
