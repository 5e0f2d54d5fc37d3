#pragma once

#include <QImage>
#include <vector>

namespace lsn {

// Which parts of a key-mode bitmap hold anything but the key. Note and answer
// layers cover the page yet are mostly empty, and the view composites them on
// every repaint; with this map the compositor reads only the parts that hold
// something until the bitmap is modified again. Each row is split into at
// most 64 chunks; bit c of rows[y] is set when chunk c of row y holds a pixel
// other than the empty pixel (the layer's key).
struct ChunkMap
{
    qint64 imageKey = 0; // QImage::cacheKey() of the bitmap described; any change to it renews that
    QRgb emptyPixel = 0;
    int chunkWidth = 0; // 0 until built
    std::vector<quint64> rows;

    bool describes(const QImage& image, QRgb empty) const
    {
        return chunkWidth > 0 && imageKey == image.cacheKey() && emptyPixel == empty &&
               rows.size() == size_t(image.height());
    }
    // Scans the whole bitmap (32-bit pixels).
    void rebuild(const QImage& image, QRgb empty);
};

} // namespace lsn
