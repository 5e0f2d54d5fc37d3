#include "core/raster/SegmentStamps.h"

#include "core/raster/CapsuleCoverage.h"
#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lsn {
namespace {

// Steps run from -16 to 16, so 33 values per axis.
constexpr int kSide = 2 * SegmentStamps::maxStep + 1;
constexpr size_t kSlots = size_t(kSide) * kSide * (SegmentStamps::maxWidth + 2) * 2;

// The capsule part of a segment, when it has one: its radius and whether it
// is antialiased.
bool capsuleOf(int width, SegmentStyle style, double& radius, bool& antialiased)
{
    // A Smooth pen has a capsule from width 1, a System pen from width 2. Together with
    // hasThinLine(), Smooth widths 1 and 2 get both shapes, while a System pen gets exactly one of
    // them.
    const int w = std::min(width, strokes::maxPenWidth);
    antialiased = style == SegmentStyle::Smooth;
    radius = w / 2.0;
    return antialiased ? w > 0 : w > 1;
}

bool hasThinLine(int width, SegmentStyle style)
{
    return style == SegmentStyle::Smooth ? width <= 2 : width <= 1;
}

} // namespace

void drawSegment(const PixelTarget& target, RowBand band, QPoint from, QPoint to, int width,
                 SegmentStyle style, QRgb opaqueColour, int scale)
{
    double radius = 0;
    bool antialiased = true;
    const QRgb colour = opaqueColour | 0xFF000000u;
    if (capsuleOf(width, style, radius, antialiased)) {
        // A page pixel's centre on a scaled bitmap lies (scale - 1) / 2
        // device pixels right of and below its first device pixel's centre.
        if (scale > 1)
            fillCapsule(target, band, from * scale, to * scale, radius * scale, colour, antialiased,
                        (scale - 1) / 2.0);
        else
            fillCapsule(target, band, from, to, radius, colour, antialiased);
    }
    // Over the capsule, as the painter form draws it.
    if (hasThinLine(width, style))
        setThinLine(target, band, from, to, colour, scale);
}

#if defined(__SSE2__)
namespace {

// Four pixels laid at once, each by its coverage: the blend of the scalar
// path, dst = (colour * a + dst * (256 - a)) / 256 per channel, in 16-bit
// lanes (a at 0 leaves a pixel as it is, at 256 gives the colour).
inline void layFour(quint32* pixels, const quint16* cover, __m128i colour16)
{
    const __m128i a4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cover));
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    // Doubling twice spreads c0 c1 c2 c3 into c0 four times and c1 four times in aLow, and c2 and
    // c3 likewise in aHigh, one copy per channel.
    const __m128i pairs = _mm_unpacklo_epi16(a4, a4);
    const __m128i aLow = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i aHigh = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i dLow = _mm_unpacklo_epi8(d, zero);
    const __m128i dHigh = _mm_unpackhi_epi8(d, zero);
    // The two weights add up to 256, so the sum is at most 255 * 256 = 65280 and fits an unsigned
    // 16-bit lane; the shift must be the logical one. Colour 200 at coverage 64 over 100 gives
    // (12800 + 19200) >> 8 = 125.
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(colour16, aLow),
                                     _mm_mullo_epi16(dLow, _mm_sub_epi16(full, aLow))),
                       8);
    const __m128i high =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(colour16, aHigh),
                                     _mm_mullo_epi16(dHigh, _mm_sub_epi16(full, aHigh))),
                       8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(low, high));
}

} // namespace
#endif

void SegmentStamp::lay(const PixelTarget& target, RowBand band, QPoint from,
                       QRgb opaqueColour) const
{
    const quint32 colour = opaqueColour | 0xFF000000u;
#if defined(__SSE2__)
    const __m128i colour16 =
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
#endif
    // Held in 64 bits because a start point near the int limits plus the offset would overflow an
    // int.
    const qint64 originX = qint64(from.x()) + left;
    const qint64 originY = qint64(from.y()) + top;
    const qint64 rowLo = std::max<qint64>({band.first, 0, originY});
    const qint64 rowHi = std::min<qint64>({band.last, target.height - 1, originY + height - 1});
    for (qint64 y = rowLo; y <= rowHi; ++y) {
        const auto r = size_t(y - originY);
        const qint64 first = std::max<qint64>(originX + firstColumn[r], 0);
        const qint64 last = std::min<qint64>(originX + lastColumn[r], target.width - 1);
        // Also passes over a row without coverage, whose first column is the stamp's width and
        // whose last is -1.
        if (first > last)
            continue;
        quint32* pixels = target.row(int(y)) + first;
        // The coverage pointer skips the same columns that clipping cut from the left: with
        // originX at -3, pixel 0 takes column 3.
        const quint16* cover = coverage.data() + r * size_t(pitch) + size_t(first - originX);
        const qint64 count = last - first + 1;
        qint64 i = 0;
#if defined(__SSE2__)
        // Past the last covered pixel the coverage is 0, so a group of four
        // may run over it as long as it stays on the row.
        const qint64 room = target.width - first;
        // With 5 pixels to lay and room for 8, two groups do it all; with room for 6, the second
        // group would leave the row, so the scalar loop lays the fifth pixel.
        for (; i < count && i + 4 <= room; i += 4)
            layFour(pixels + i, cover + i, colour16);
#endif
        for (; i < count; ++i) {
            if (const quint32 c = cover[i])
                capsule::lay(pixels[i], colour, c);
        }
    }
}

SegmentStamps::SegmentStamps() = default;
SegmentStamps::~SegmentStamps() = default;

const SegmentStamp* SegmentStamps::find(QPoint from, QPoint to, int width, SegmentStyle style,
                                        int scale)
{
    if (scale < 1 || scale > maxScale)
        return nullptr;
    const qint64 dx = qint64(to.x()) - from.x();
    const qint64 dy = qint64(to.y()) - from.y();
    if (dx < -maxStep || dx > maxStep || dy < -maxStep || dy > maxStep || width > maxWidth)
        return nullptr;
    // Every width of 0 or less draws the same: only the line, or nothing.
    const int w = std::max(width, 0);
    const size_t slot = ((size_t(w) * 2 + size_t(style)) * kSide + size_t(dy + maxStep)) * kSide +
                        size_t(dx + maxStep);
    auto& table = slots_[size_t(scale - 1)];
    if (table.empty())
        table.resize(kSlots);
    std::unique_ptr<SegmentStamp>& stamp = table[slot];
    if (!stamp) {
        if (bytes_ >= maxBytes)
            return nullptr;
        stamp = std::make_unique<SegmentStamp>(make(int(dx), int(dy), w, style, scale));
        bytes_ += qint64(sizeof(SegmentStamp)) + qint64(stamp->coverage.size()) * 2 +
                  qint64(stamp->firstColumn.size()) * 4;
    }
    return stamp.get();
}

SegmentStamp SegmentStamps::make(int dx, int dy, int width, SegmentStyle style, int scale)
{
    double radius = 0;
    bool antialiased = true;
    const bool withCapsule = capsuleOf(width, style, radius, antialiased);
    // In device pixels from the device pixel of the first page pixel, as
    // drawSegment lays the segment.
    const double shift = (scale - 1) / 2.0;
    radius *= scale;
    const double reach = withCapsule ? (antialiased ? radius + 0.5 : radius) + shift : 0.0;
    SegmentStamp stamp;
    // The capsule's box (and the line's blocks), with a pixel to spare on
    // each side for the rim.
    stamp.left = int(std::floor(std::min(0, dx) * scale - reach)) - 1;
    stamp.top = int(std::floor(std::min(0, dy) * scale - reach)) - 1;
    stamp.width = int(std::ceil(std::max(0, dx) * scale + std::max(reach, double(scale - 1)))) + 2 -
                  stamp.left;
    stamp.height = int(std::ceil(std::max(0, dy) * scale + std::max(reach, double(scale - 1)))) +
                   2 - stamp.top;
    stamp.pitch = stamp.width + 3;
    stamp.coverage.assign(size_t(stamp.pitch) * size_t(stamp.height), 0);
    const auto at = [&stamp](qint64 rx, qint64 ry) -> quint16& {
        return stamp
            .coverage[size_t(ry - stamp.top) * size_t(stamp.pitch) + size_t(rx - stamp.left)];
    };
    if (withCapsule) {
        capsule::Geometry g(dx * scale, dy * scale, radius, antialiased);
        g.shift = shift;
        capsule::forEachCovered(
            g, stamp.top, stamp.top + stamp.height - 1, stamp.left, stamp.left + stamp.width - 1,
            [&at](qint64 rx, qint64 ry, quint32 c) { at(rx, ry) = quint16(c); });
    }
    if (hasThinLine(width, style)) {
        for (const QPoint& p : thinLinePixels(QPoint(0, 0), QPoint(dx, dy))) {
            for (int y = 0; y < scale; ++y) {
                for (int x = 0; x < scale; ++x)
                    at(p.x() * scale + x, p.y() * scale + y) = quint16(capsule::kFull);
            }
        }
    }
    stamp.firstColumn.assign(size_t(stamp.height), qint16(stamp.width));
    stamp.lastColumn.assign(size_t(stamp.height), qint16(-1));
    for (int r = 0; r < stamp.height; ++r) {
        for (int c = 0; c < stamp.width; ++c) {
            if (stamp.coverage[size_t(r) * size_t(stamp.pitch) + size_t(c)] == 0)
                continue;
            stamp.firstColumn[size_t(r)] = std::min(stamp.firstColumn[size_t(r)], qint16(c));
            stamp.lastColumn[size_t(r)] = qint16(c);
        }
    }
    return stamp;
}

} // namespace lsn
