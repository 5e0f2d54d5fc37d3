#pragma once

#include "core/raster/CapsuleRaster.h"

#include <QPoint>
#include <array>
#include <memory>
#include <vector>

namespace lsn {

// The two ways a pen segment is drawn on a layer bitmap.
enum class SegmentStyle : quint8 {
    Smooth, // PenSegment: antialiased capsule, plus the one-pixel line for widths <= 2
    System, // SystemPenSegment: the one-pixel line for widths <= 1, else an aliased capsule
};

// The coverage of one short pen segment, relative to its first pixel: a
// handwritten stroke is hundreds of segments a few pixels long, and the
// same few dozen shapes (a step, a width, a style) come back all the time.
// A stamp is worked out once by the capsule rasteriser itself, so laying it
// gives exactly the pixels that drawing the segment directly gives. On a
// bitmap of a device scale above 1 the stamp is in device pixels and is laid
// from the device pixel of the segment's first page pixel.
struct SegmentStamp
{
    int left = 0, top = 0; // offset of the stamp's first pixel from the segment's first
    int width = 0, height = 0;
    // Row after row, `pitch` apart: 0..256 (256: the colour replaces). Each
    // row ends in three zeros, so four pixels can always be read at once.
    std::vector<quint16> coverage;
    int pitch = 0;
    std::vector<qint16> firstColumn, lastColumn; // per row, the columns above 0

    // Lays the stamp for a segment starting at `from`, within the band.
    void lay(const PixelTarget& target, RowBand band, QPoint from, QRgb opaqueColour) const;
};

// Draws a pen segment of the style straight into the bitmap, within the band.
// With a `scale` above 1 the points and the width are page pixels on a
// bitmap of that many device pixels per page pixel a side (DeviceScale.h),
// drawn as PenSegment and SystemPenSegment draw them there.
void drawSegment(const PixelTarget& target, RowBand band, QPoint from, QPoint to, int width,
                 SegmentStyle style, QRgb opaqueColour, int scale = 1);

// Stamps by shape, made on first use. Only short, narrow segments get one,
// and the cache stops growing at a few megabytes; find() then answers null
// and the caller draws directly. Not thread-safe: one owner asks, and the
// stamps it hands out stay valid and unchanged until the cache is destroyed,
// so other threads may lay them meanwhile.
class SegmentStamps
{
public:
    static constexpr int maxStep = 16;  // |dx| and |dy| of a stamped segment
    static constexpr int maxWidth = 15; // widest stamped pen
    static constexpr qint64 maxBytes = 8 << 20;
    static constexpr int maxScale = 4; // as deviceScale() answers

    SegmentStamps();
    ~SegmentStamps();
    SegmentStamps(const SegmentStamps&) = delete;
    SegmentStamps& operator=(const SegmentStamps&) = delete;

    const SegmentStamp* find(QPoint from, QPoint to, int width, SegmentStyle style, int scale = 1);

private:
    static SegmentStamp make(int dx, int dy, int width, SegmentStyle style, int scale);

    // Per scale, filled on first use.
    std::array<std::vector<std::unique_ptr<SegmentStamp>>, maxScale> slots_;
    qint64 bytes_ = 0;
};

} // namespace lsn
