/*
 * Lays 32-bit layer bitmaps onto a page image row by row, either copying the pixels that differ
 * from a key or blending by alpha. The entry points near the end turn away rectangles that cannot
 * be drawn, then take a 1:1 path on whole pixels where they can and a stretched path otherwise.
 * Rows are handled four pixels at a time where SSE2 is available, and a plain loop finishes the
 * rest. Scan lines are read as quint32, so the images must have 32-bit pixels, premultiplied for
 * blending. A KeyChunkMap lets the 1:1 keyed copy pass over stretches that hold only the key.
 */
#include "core/render/LayerBlit.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lsn {
namespace {

// Copies src[i] over dst[i] wherever src[i] != key. Empty stretches of a key
// layer are the common case (notes nobody has written yet), so four pixels
// that all equal the key are skipped without touching the target.
void copyRowExceptKey(quint32* dst, const quint32* src, int count, quint32 key)
{
    // Shared by both loops: the plain loop takes up the last count % 4 pixels, or the whole row
    // without SSE2.
    int i = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i isKey = _mm_cmpeq_epi32(s, keys);
        // One bit per byte, and four equal bits per pixel: 0xFFFF means all four are the key, 0
        // that none is.
        const int mask = _mm_movemask_epi8(isKey);
        if (mask == 0xFFFF)
            continue;
        auto* d = reinterpret_cast<__m128i*>(dst + i);
        if (mask == 0) {
            _mm_storeu_si128(d, s);
            continue;
        }
        const __m128i old = _mm_loadu_si128(d);
        // A mixed group keeps the old pixel where isKey is all ones and takes the source
        // elsewhere.
        _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, s)));
    }
#endif
    for (; i < count; ++i) {
        if (src[i] != key)
            dst[i] = src[i];
    }
}

// x * a / 255 for each byte of a premultiplied pixel, rounded.
inline quint32 byteMul(quint32 x, quint32 a)
{
    // Two channels are multiplied at once, each with 16 bits of room. Adding t >> 8 and 0x80
    // before the shift divides by 255 with rounding: 200 * 128 = 25600, plus 100 plus 128 is
    // 25828, and >> 8 gives 100.
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    // The other two channels are shifted down for the product; their results already lie in the
    // high bytes, so masking replaces the final shift.
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Premultiplied source-over. The plain addition cannot carry between channels, because a source
// channel is at most its alpha and the scaled target at most 255 minus it. 0x80800000 over
// 0xffffffff adds 0x7f7f7f7f and gives 0xffff7f7f.
inline quint32 over(quint32 src, quint32 dst)
{
    return src + byteMul(dst, 255 - (src >> 24));
}

// out[i] = src[i] (times alpha / 255) over under[i]; out may be under. Ink
// layers are mostly empty with solid strokes, so runs of four transparent or
// four opaque pixels take a shortcut and only stroke edges are blended.
void blendRow(quint32* out, const quint32* under, const quint32* src, int count, quint32 alpha)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // All-zero pixels leave what is under them, so drawing in place needs no store here.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) {
            if (out != under)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i)));
            continue;
        }
        const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), alphaBits);
        // Only at full alpha may opaque pixels be stored as they are; a smaller alpha makes them
        // translucent.
        if (alpha == 255 && _mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), s);
            continue;
        }
        // Scaling the whole source pixel lowers colour and alpha together, which keeps it
        // premultiplied as over() requires.
        for (int k = i; k < i + 4; ++k)
            out[k] = over(alpha == 255 ? src[k] : byteMul(src[k], alpha), under[k]);
    }
#endif
    for (; i < count; ++i)
        out[i] = over(alpha == 255 ? src[i] : byteMul(src[i], alpha), under[i]);
}

void blendAligned(QImage& target, const QImage& source, QPoint at, quint32 alpha)
{
    const QRect area = QRect(at, source.size()) & target.rect();
    if (area.isEmpty())
        return;
    // Source columns cut off at the left: with at.x() = -5 the visible area starts at 0 and
    // reading starts at column 5.
    const int sx = area.x() - at.x();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(y - at.y())) + sx;
        auto* dst = reinterpret_cast<quint32*>(target.scanLine(y)) + area.x();
        blendRow(dst, dst, src, area.width(), alpha);
    }
}

// Target pixels whose centres fall inside [from, to), clipped to [0, limit).
struct Span
{
    int first = 0;
    int end = 0;
    bool isEmpty() const { return end <= first; }
};

// Pixel t has its centre at t + 0.5, so both ends are rounded up after taking off 0.5. From 1.5 to
// 3.5 gives pixels 1 and 2. The half-open rule means that adjoining ranges neither share a pixel
// nor leave a gap.
Span coveredPixels(double from, double to, int limit)
{
    const double first = std::max(0.0, std::ceil(from - 0.5));
    const double end = std::min(double(limit), std::ceil(to - 0.5));
    // Compared as doubles, so the conversion to int happens only once both ends are known to lie
    // within [0, limit].
    if (!(first < end))
        return {};
    return {int(first), int(end)};
}

// For each target pixel of the span, the source pixel its centre maps to.
std::vector<int> nearestSourceIndex(Span span, double from, double extent, int sourceSize)
{
    std::vector<int> index(size_t(span.end - span.first));
    const double scale = sourceSize / extent;
    const double last = sourceSize - 1;
    for (int t = span.first; t < span.end; ++t) {
        // Four target pixels over two source pixels give a scale of 0.5 and the indexes 0, 0, 1,
        // 1. The clamp keeps rounding at the edges from leaving the source.
        const double s = std::floor((t + 0.5 - from) * scale);
        index[size_t(t - span.first)] = int(std::clamp(s, 0.0, last));
    }
    return index;
}

// True when any of the `count` pixels differs from the key.
bool holdsOtherThanKey(const quint32* src, int count, quint32 key)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, keys)) != 0xFFFF)
            return true;
    }
#endif
    for (; i < count; ++i) {
        if (src[i] != key)
            return true;
    }
    return false;
}

void blitKeyedAligned(QImage& target, const QImage& source, QPoint at, quint32 key,
                      const KeyChunkMap* chunks)
{
    const QRect area = QRect(at, source.size()) & target.rect();
    if (area.isEmpty())
        return;
    // Visible source columns [first, end); target column = at.x() + source column.
    const int first = area.x() - at.x();
    // Stays within the source width, since the area was clipped to the source rectangle.
    const int end = first + area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int sy = y - at.y();
        const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(sy));
        if (chunks == nullptr) {
            auto* dst = reinterpret_cast<quint32*>(target.scanLine(y)) + at.x();
            copyRowExceptKey(dst + first, src + first, end - first, key);
            continue;
        }
        // Indexed by source row, so the map must have been built for this very image; blitKeyed
        // sees to that before calling.
        quint64 mask = chunks->rows[size_t(sy)];
        if (mask == 0)
            continue;
        auto* dst = reinterpret_cast<quint32*>(target.scanLine(y)) + at.x();
        const int width = chunks->chunkWidth;
        // Visits the set bits from the lowest up, clearing each in turn: 0b1010 gives chunk 1,
        // then chunk 3.
        for (; mask != 0; mask &= mask - 1) {
            const int chunk = std::countr_zero(mask);
            // A chunk may straddle the clip edge, and the last one may reach past the image, so
            // both ends are cut to the visible columns.
            const int from = std::max(chunk * width, first);
            const int to = std::min((chunk + 1) * width, end);
            if (from < to)
                copyRowExceptKey(dst + from, src + from, to - from, key);
        }
    }
}

void blitKeyedStretched(QImage& target, const QImage& source, const QRectF& location,
                        quint32 key)
{
    const Span cols = coveredPixels(location.left(), location.right(), target.width());
    const Span rows = coveredPixels(location.top(), location.bottom(), target.height());
    if (cols.isEmpty() || rows.isEmpty())
        return;
    // The column lookup is the same for each row, so it is worked out once before the loop.
    const std::vector<int> sourceX =
        nearestSourceIndex(cols, location.left(), location.width(), source.width());
    const std::vector<int> sourceY =
        nearestSourceIndex(rows, location.top(), location.height(), source.height());
    for (int y = rows.first; y < rows.end; ++y) {
        const auto* src =
            reinterpret_cast<const quint32*>(source.constScanLine(sourceY[size_t(y - rows.first)]));
        auto* dst = reinterpret_cast<quint32*>(target.scanLine(y));
        for (int x = cols.first; x < cols.end; ++x) {
            const quint32 pixel = src[sourceX[size_t(x - cols.first)]];
            if (pixel != key)
                dst[x] = pixel;
        }
    }
}

// Rectangles from files can be anything; only a finite, non-empty one is drawn.
bool isDrawable(const QImage& source, const QRectF& location)
{
    // isValid() demands a width and height above zero, which the divisions by the location's size
    // rely on.
    return !source.isNull() && std::isfinite(location.left()) && std::isfinite(location.top()) &&
           std::isfinite(location.width()) && std::isfinite(location.height()) &&
           location.isValid();
}

} // namespace

bool isPixelAligned(const QImage& source, const QRectF& location)
{
    return location.left() == std::floor(location.left()) &&
           location.top() == std::floor(location.top()) &&
           location.width() == source.width() && location.height() == source.height();
}

void KeyChunkMap::rebuild(const QImage& image, QRgb keyPixel)
{
    // Qt gives an image a new cache key when its pixels are changed, so the stored key ties the
    // map to this content.
    imageKey = image.cacheKey();
    key = keyPixel;
    const int width = image.width();
    // Rounded up so that a row never needs more than the 64 bits of its mask: a width of 100 gives
    // chunks of 2 pixels and 50 bits, a width of 1920 chunks of 30 and 64 bits.
    chunkWidth = std::max(1, (width + 63) / 64);
    rows.assign(size_t(std::max(0, image.height())), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint64 mask = 0;
        for (int chunk = 0, x = 0; x < width; ++chunk, x += chunkWidth) {
            if (holdsOtherThanKey(row + x, std::min(chunkWidth, width - x), keyPixel))
                mask |= quint64(1) << chunk;
        }
        rows[size_t(y)] = mask;
    }
}

void blitKeyed(QImage& target, const QImage& source, const QRectF& location, QRgb key,
               KeyChunkMap* chunks)
{
    if (!isDrawable(source, location))
        return;
    // The limit keeps the conversion to int, and the sums with the image size, in range. Positions
    // beyond it take the stretched path, which clips in doubles.
    if (isPixelAligned(source, location) && std::abs(location.left()) < 1e9 &&
        std::abs(location.top()) < 1e9) {
        // The map is renewed only here, since the stretched path does not use it.
        if (chunks != nullptr && !chunks->describes(source, key))
            chunks->rebuild(source, key);
        blitKeyedAligned(target, source, QPoint(int(location.left()), int(location.top())), key,
                         chunks);
        return;
    }
    blitKeyedStretched(target, source, location, key);
}

void blitBlended(QImage& target, const QImage& source, const QRectF& location, int masterAlpha)
{
    if (!isDrawable(source, location) || masterAlpha <= 0 ||
        !location.intersects(QRectF(target.rect())))
        return;
    // Values above 255 count as fully opaque; byteMul needs a factor of at most 255.
    const quint32 alpha = quint32(std::min(masterAlpha, 255));
    if (isPixelAligned(source, location) && std::abs(location.left()) < 1e9 &&
        std::abs(location.top()) < 1e9) {
        blendAligned(target, source, QPoint(int(location.left()), int(location.top())), alpha);
        return;
    }
    QPainter painter(&target);
    if (masterAlpha < 255)
        painter.setOpacity(masterAlpha / 255.0);
    // Hand the painter only the visible part, so that a huge location never
    // reaches its fixed-point arithmetic.
    const QRectF visible = location & QRectF(target.rect());
    // Source pixels per page pixel. A source 100 wide over a location from -50 to 150 gives 0.5;
    // if page columns 0 to 150 are visible, the painter reads 75 source columns from 25 on.
    const double sx = source.width() / location.width();
    const double sy = source.height() / location.height();
    const QRectF from((visible.left() - location.left()) * sx, (visible.top() - location.top()) * sy,
                      visible.width() * sx, visible.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(visible, source, from);
}

void blendOverInto(QImage& target, const QImage& under, const QImage& source, int masterAlpha)
{
    // An alpha of 0 still runs the pass, unlike in blitBlended, because the target must receive
    // `under`.
    const quint32 alpha = quint32(std::clamp(masterAlpha, 0, 255));
    // The target's size drives both loops, so the other two images must be no smaller.
    for (int y = 0; y < target.height(); ++y) {
        blendRow(reinterpret_cast<quint32*>(target.scanLine(y)),
                 reinterpret_cast<const quint32*>(under.constScanLine(y)),
                 reinterpret_cast<const quint32*>(source.constScanLine(y)), target.width(), alpha);
    }
}

} // namespace lsn
