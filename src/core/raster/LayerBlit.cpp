#include "core/raster/LayerBlit.h"

#include "core/raster/PixelRows.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace lsn {
namespace {

// Rectangles from files can be anything; only a finite, non-empty one is drawn.
bool isDrawable(const QImage& source, const QRectF& location)
{
    return !source.isNull() && std::isfinite(location.left()) && std::isfinite(location.top()) &&
           std::isfinite(location.width()) && std::isfinite(location.height()) &&
           location.isValid();
}

// Where an unstretched source lands, when it does so on whole pixels within
// reach of int arithmetic.
bool alignedOrigin(const QImage& source, const QRectF& location, QPoint& origin)
{
    const bool aligned = location.left() == std::floor(location.left()) &&
                         location.top() == std::floor(location.top()) &&
                         location.width() == source.width() &&
                         location.height() == source.height() && std::abs(location.left()) < 1e9 &&
                         std::abs(location.top()) < 1e9;
    if (aligned)
        origin = QPoint(int(location.left()), int(location.top()));
    return aligned;
}

// Calls apply(targetRow, sourceRow, count) for every stretch of the source,
// placed at `at`, that lies on the target and (with a chunk map) holds
// something. Both row pointers point at the stretch's first pixel.
template <typename Apply>
void forEachSpan(QImage& target, const QImage& source, QPoint at, const ChunkMap* chunks,
                 Apply apply)
{
    const QRect area = QRect(at, source.size()) & target.rect();
    if (area.isEmpty())
        return;
    // Visible source columns [first, end); target column = at.x() + source column.
    const int first = area.x() - at.x();
    const int end = first + area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int sy = y - at.y();
        quint64 mask = chunks != nullptr ? chunks->rows[size_t(sy)] : ~quint64(0);
        if (mask == 0)
            continue;
        const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(sy));
        auto* dst = reinterpret_cast<quint32*>(target.scanLine(y));
        if (chunks == nullptr) {
            apply(dst + area.x(), src + first, end - first);
            continue;
        }
        const int width = chunks->chunkWidth;
        for (; mask != 0; mask &= mask - 1) {
            const int chunk = std::countr_zero(mask);
            const int from = std::max(chunk * width, first);
            const int to = std::min((chunk + 1) * width, end);
            if (from < to)
                apply(dst + (at.x() + from), src + from, to - from);
        }
    }
}

const ChunkMap* freshMap(ChunkMap* chunks, const QImage& source, QRgb empty)
{
    if (chunks != nullptr && !chunks->describes(source, empty))
        chunks->rebuild(source, empty);
    return chunks;
}

// Target pixels whose centres fall inside [from, to), clipped to [0, limit).
struct Span
{
    int first = 0;
    int end = 0;
    bool isEmpty() const { return end <= first; }
};

Span coveredPixels(double from, double to, int limit)
{
    const double first = std::max(0.0, std::ceil(from - 0.5));
    const double end = std::min(double(limit), std::ceil(to - 0.5));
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
        const double s = std::floor((t + 0.5 - from) * scale);
        index[size_t(t - span.first)] = int(std::clamp(s, 0.0, last));
    }
    return index;
}

void blitKeyedStretched(QImage& target, const QImage& source, const QRectF& location, quint32 key)
{
    const Span cols = coveredPixels(location.left(), location.right(), target.width());
    const Span rows = coveredPixels(location.top(), location.bottom(), target.height());
    if (cols.isEmpty() || rows.isEmpty())
        return;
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

// Only `clip` of the target is drawn, when it is given.
void blitBlendedStretched(QImage& target, const QImage& source, const QRectF& location,
                          int masterAlpha, const QRect& clip = QRect())
{
    // Hand the painter only the visible part, so that a huge location never
    // reaches its fixed-point arithmetic.
    const QRectF visible = location & QRectF(target.rect());
    if (visible.isEmpty())
        return;
    const double sx = source.width() / location.width();
    const double sy = source.height() / location.height();
    const QRectF from((visible.left() - location.left()) * sx,
                      (visible.top() - location.top()) * sy, visible.width() * sx,
                      visible.height() * sy);
    QPainter painter(&target);
    if (!clip.isNull())
        painter.setClipRect(clip);
    if (masterAlpha < 255)
        painter.setOpacity(masterAlpha / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(visible, source, from);
}

} // namespace

void ChunkMap::rebuild(const QImage& image, QRgb empty)
{
    imageKey = image.cacheKey();
    emptyPixel = empty;
    const int width = image.width();
    // Whole runs of sixteen pixels per chunk keep the scan vectorised.
    chunkWidth = std::max(16, ((width + 63) / 64 + 15) / 16 * 16);
    rows.assign(size_t(std::max(0, image.height())), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint64 mask = 0;
        for (int chunk = 0, x = 0; x < width; ++chunk, x += chunkWidth) {
            if (pixelrows::holdsOtherThan(row + x, std::min(chunkWidth, width - x), empty))
                mask |= quint64(1) << chunk;
        }
        rows[size_t(y)] = mask;
    }
}

void blitKeyed(QImage& target, const QImage& source, const QRectF& location, QRgb key,
               ChunkMap* chunks)
{
    if (!isDrawable(source, location))
        return;
    QPoint at;
    if (!alignedOrigin(source, location, at)) {
        blitKeyedStretched(target, source, location, key);
        return;
    }
    forEachSpan(target, source, at, freshMap(chunks, source, key),
                [key](quint32* dst, const quint32* src, int count) {
                    pixelrows::copyExcept(dst, src, count, key);
                });
}

void blitBlended(QImage& target, const QImage& source, const QRectF& location, int masterAlpha,
                 ChunkMap* chunks)
{
    if (!isDrawable(source, location) || masterAlpha <= 0)
        return;
    QPoint at;
    if (!alignedOrigin(source, location, at)) {
        blitBlendedStretched(target, source, location, std::min(masterAlpha, 255));
        return;
    }
    // An ink layer is mostly transparent: with a chunk map only the parts
    // holding ink are read at all.
    if (chunks != nullptr && masterAlpha >= 255) {
        forEachSpan(target, source, at, freshMap(chunks, source, 0),
                    [](quint32* dst, const quint32* src, int count) {
                        pixelrows::sourceOver(dst, src, count);
                    });
        return;
    }
    // Qt's own source-over is vectorised and passes over transparent runs
    // without touching the target.
    QPainter painter(&target);
    if (masterAlpha < 255)
        painter.setOpacity(masterAlpha / 255.0);
    painter.drawImage(at, source);
}

bool landsPixelForPixel(const QImage& source, const QRectF& location)
{
    QPoint at;
    return isDrawable(source, location) && alignedOrigin(source, location, at);
}

void blitBlendedPart(QImage& target, const QRect& area, const QImage& source,
                     const QRectF& location, int masterAlpha)
{
    if (!isDrawable(source, location) || masterAlpha <= 0 || area.isEmpty())
        return;
    QPoint at;
    if (alignedOrigin(source, location, at)) {
        // Pixel for pixel: the area's own pixels are all it takes.
        const qsizetype stride = target.bytesPerLine();
        QImage window(target.bits() + area.y() * stride + 4 * area.x(), area.width(), area.height(),
                      stride, target.format());
        blitBlended(window, source, location.translated(-area.topLeft()), masterAlpha);
        return;
    }
    // Smoothing samples by where a pixel lies on the whole page.
    blitBlendedStretched(target, source, location, std::min(masterAlpha, 255), area);
}

} // namespace lsn
