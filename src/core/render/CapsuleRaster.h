#pragma once

#include <QImage>
#include <QPointF>

namespace lsn {

// Lays an antialiased capsule (the points within `radius` of the segment
// a-b) in an opaque colour over a 32-bit premultiplied image, each pixel by
// its coverage (1 inside, falling off over one pixel at the rim). Pen strokes
// are thousands of such capsules a page, and this costs a fraction of a
// general path rasteriser; it matches QPainter's antialiased round-capped
// line to within a few levels at the rim. Clipped to the image; other image
// formats are left alone (false). Not antialiased, a pixel is set when its
// centre lies within the capsule, as an aliased round-capped pen draws.
bool fillCapsule(QImage& image, QPointF a, QPointF b, double radius, QRgb opaqueColour,
                 bool antialiased = true);

} // namespace lsn
