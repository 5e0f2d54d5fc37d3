#pragma once

#include <QImage>
#include <QPoint>

namespace lsn {

// A 32-bit bitmap seen as raw rows. Band workers draw through this instead
// of the QImage, whose detach and copy-on-write are not safe to run from
// several threads; whoever makes one keeps the image alive and unshared.
struct PixelTarget
{
    quint32* bits = nullptr;
    qsizetype stride = 0; // pixels from one row to the next
    int width = 0;
    int height = 0;

    // Null bits unless the image is 32-bit; detaches the image.
    static PixelTarget of(QImage& image);
    bool isNull() const { return bits == nullptr || width <= 0 || height <= 0; }
    quint32* row(int y) const { return bits + qsizetype(y) * stride; }
};

// Rows first..last (inclusive) of a target; drawing stays inside them, so
// that workers sharing one bitmap by rows never write the same pixel.
struct RowBand
{
    int first = 0;
    int last = -1;
    static RowBand all(const PixelTarget& target) { return {0, target.height - 1}; }
};

// Lays an antialiased capsule (the points within `radius` of the segment
// between the centres of pixels `from` and `to`) in an opaque colour over
// premultiplied pixels, each pixel by its coverage (1 inside, falling off
// over one pixel at the rim). Pen strokes are thousands of such capsules a
// page, and this costs a fraction of a general path rasteriser; it matches
// QPainter's antialiased round-capped line to within a few levels at the
// rim. Not antialiased, a pixel is set when its centre lies within the
// capsule, as an aliased round-capped pen draws. Any int coordinates are
// safe: only the rows and columns on the target are visited.
// `shift` moves the segment that far right and down from the pixel centres
// (a page pixel's centre on a bitmap of scale 2 is a device pixel corner).
void fillCapsule(const PixelTarget& target, RowBand band, QPoint from, QPoint to, double radius,
                 QRgb opaqueColour, bool antialiased = true, double shift = 0.0);
// The same on a whole image; other formats than premultiplied ARGB are left
// alone (false). On a bitmap of a device scale above 1 the points and the
// radius are page pixels.
bool fillCapsule(QImage& image, QPoint from, QPoint to, double radius, QRgb opaqueColour,
                 bool antialiased = true);

// The one-pixel line of thinLinePixels(from, to) set to `pixel` within the
// band. With a `scale` above 1 the points are page pixels and each pixel of
// the line is a block of scale x scale device pixels.
void setThinLine(const PixelTarget& target, RowBand band, QPoint from, QPoint to, QRgb pixel,
                 int scale = 1);

} // namespace lsn
