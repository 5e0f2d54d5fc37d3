#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cmath>

// How much of each pixel a capsule covers. Shared by the rasteriser that
// draws a capsule straight into a bitmap and by the stamps that cache one
// short segment's coverage: both must give every pixel exactly the same
// value, so a page looks the same whichever path drew a segment.
//
// Coordinates are relative to the centre of the segment's first pixel, so
// pixel centres lie on whole numbers and every offset below is exact.
namespace lsn::capsule {

// Coverage is 0..256; 256 means the colour replaces the pixel.
constexpr quint32 kFull = 256;

// Segments up to this length (pixels) are scanned over their box.
constexpr double kShortSegment = 6.0;

struct Geometry
{
    double dx = 0, dy = 0; // from the first pixel's centre to the last one's
    double length = 0, ux = 0, uy = 0;
    double reach = 0; // where coverage falls to 0
    double reach2 = 0, inner2 = 0;
    double bandSlope = 0, bandHalf = 0, slabSlope = 0, slabLength = 0;
    double most = 1.0; // a dot narrower than a pixel covers at most its area
    bool antialiased = true;
    // How far the segment lies right of and below the first pixel's centre
    // (0, or half a pixel on a bitmap of scale 2).
    double shift = 0;

    Geometry(double segmentDx, double segmentDy, double radius, bool smooth)
        : dx(segmentDx), dy(segmentDy), antialiased(smooth)
    {
        reach = smooth ? radius + 0.5 : radius;
        const double inner = smooth ? std::max(0.0, radius - 0.5) : radius;
        length = std::sqrt(dx * dx + dy * dy);
        ux = length > 0 ? dx / length : 0;
        uy = length > 0 ? dy / length : 0;
        reach2 = reach * reach;
        inner2 = inner * inner;
        bandSlope = uy != 0 ? ux / uy : 0;
        bandHalf = uy != 0 ? reach / std::abs(uy) : 0;
        slabSlope = ux != 0 ? -uy / ux : 0;
        slabLength = ux != 0 ? length / ux : 0;
        const double dotArea = 3.14159265358979 * radius * radius;
        most = smooth && length == 0 && dotArea < 1 ? dotArea : 1.0;
    }

    // First and last row offsets that can hold coverage.
    double top() const { return std::min(0.0, dy) - reach; }
    double bottom() const { return std::max(0.0, dy) + reach; }
    double left() const { return std::min(0.0, dx) - reach; }
    double right() const { return std::max(0.0, dx) + reach; }

    // Columns of row `ry` that may hold coverage, [lo, hi]; false when none.
    // Bounds only: coverage() decides each pixel, so a pixel the bound lets
    // in needlessly costs time, never a different value.
    bool rowSpan(double ry, double& lo, double& hi) const
    {
        if (length <= kShortSegment) {
            // A short piece of a stroke: its box is barely larger than the
            // capsule, and testing its few extra pixels costs less than
            // finding the exact span.
            lo = left();
            hi = right();
            return true;
        }
        // The capsule is convex: its row is one span, the union of the end
        // discs and the band between them.
        lo = 1e300;
        hi = -1e300;
        disc(0, 0, ry, lo, hi);
        disc(dx, dy, ry, lo, hi);
        // Band |n.p| <= reach, n = (-uy, ux), and slab 0 <= u.p <= length:
        // both bound x linearly in the row.
        double bandLo = -1e300, bandHi = 1e300;
        if (uy != 0) {
            const double mid = bandSlope * ry;
            bandLo = mid - bandHalf;
            bandHi = mid + bandHalf;
        } else if (std::abs(ry) > reach) {
            bandLo = 1e300;
        }
        if (ux != 0) {
            const double from = slabSlope * ry;
            const double to = from + slabLength;
            bandLo = std::max(bandLo, std::min(from, to));
            bandHi = std::min(bandHi, std::max(from, to));
        } else if (uy * ry < 0 || uy * ry > length) {
            bandLo = 1e300;
        }
        if (bandLo <= bandHi) {
            lo = std::min(lo, bandLo);
            hi = std::max(hi, bandHi);
        }
        if (lo > hi)
            return false;
        // A pixel on the rounded edge of the bound is left to coverage().
        lo -= 1;
        hi += 1;
        return true;
    }

    // The coverage of the pixel whose centre is (px, py).
    quint32 coverage(double px, double py) const
    {
        const double t = std::clamp(px * ux + py * uy, 0.0, length);
        const double ex = px - t * ux;
        const double ey = py - t * uy;
        const double d2 = ex * ex + ey * ey;
        if (d2 > reach2 || (antialiased && d2 == reach2))
            return 0;
        if (d2 <= inner2 && most == 1.0)
            return kFull;
        return std::min(quint32(std::min(most, reach - std::sqrt(d2)) * 256.0), kFull);
    }

private:
    void disc(double cx, double cy, double ry, double& lo, double& hi) const
    {
        const double oy = ry - cy;
        if (oy * oy > reach2)
            return;
        const double half = std::sqrt(reach2 - oy * oy);
        lo = std::min(lo, cx - half);
        hi = std::max(hi, cx + half);
    }
};

// Calls visit(rx, ry, coverage) for every pixel offset within the rows
// [rowLo, rowHi] and columns [colLo, colHi] whose coverage is above 0.
template <typename Visit>
void forEachCovered(const Geometry& g, qint64 rowLo, qint64 rowHi, qint64 colLo, qint64 colHi,
                    Visit visit)
{
    const double shift = g.shift;
    rowLo = std::max(rowLo, qint64(std::ceil(g.top() + shift)));
    rowHi = std::min(rowHi, qint64(std::floor(g.bottom() + shift)));
    for (qint64 ry = rowLo; ry <= rowHi; ++ry) {
        double lo = 0, hi = 0;
        const double py = double(ry) - shift;
        if (!g.rowSpan(py, lo, hi))
            continue;
        const qint64 first = std::max(colLo, qint64(std::ceil(std::max(lo + shift, -9e18))));
        const qint64 last = std::min(colHi, qint64(std::floor(std::min(hi + shift, 9e18))));
        for (qint64 rx = first; rx <= last; ++rx) {
            const quint32 c = g.coverage(double(rx) - shift, py);
            if (c > 0)
                visit(rx, ry, c);
        }
    }
}

// Source-over of an opaque colour at coverage a/256 (0..256).
inline quint32 blend(quint32 dst, quint32 src, quint32 a)
{
    const quint32 inverse = 256 - a;
    const quint32 rb = ((src & 0x00FF00FF) * a + (dst & 0x00FF00FF) * inverse) >> 8;
    const quint32 ag = (((src >> 8) & 0x00FF00FF) * a + ((dst >> 8) & 0x00FF00FF) * inverse) >> 8;
    return (rb & 0x00FF00FF) | ((ag & 0x00FF00FF) << 8);
}

inline void lay(quint32& pixel, quint32 colour, quint32 coverage)
{
    pixel = coverage >= kFull ? colour : blend(pixel, colour, coverage);
}

} // namespace lsn::capsule
