#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

// Layer bitmaps of a page drawn for a high-density screen hold `scale`
// device pixels per page pixel a side and say so in their
// devicePixelRatio (see PageSurface::setScale). Painters on them take page
// coordinates by themselves; code that writes pixels directly maps page
// rectangles and points through these.
namespace lsn {

// Whole device pixels per page pixel of a bitmap: 1 for an ordinary one.
inline int deviceScale(const QImage& image)
{
    const double ratio = image.devicePixelRatio();
    return ratio > 1.0 ? std::clamp(int(std::lround(ratio)), 1, 4) : 1;
}

// The bitmap's extent in page pixels.
inline QRect pageRect(const QImage& image)
{
    const int s = deviceScale(image);
    return QRect(0, 0, image.width() / s, image.height() / s);
}

// A page rectangle as the bitmap's pixels.
inline QRect devicePixels(const QRect& area, int scale)
{
    if (scale == 1)
        return area;
    return QRect(area.left() * scale, area.top() * scale, area.width() * scale,
                 area.height() * scale);
}

inline QRectF devicePixels(const QRectF& area, int scale)
{
    if (scale == 1)
        return area;
    return QRectF(area.left() * scale, area.top() * scale, area.width() * scale,
                  area.height() * scale);
}

// Aliased painting fills the pixels whose centres a shape covers, and a
// shape on whole page coordinates falls on page pixels by Qt's rule for
// ties. On a scaled bitmap the same shape covers the device pixels around
// scale * x instead, half a page pixel up and to the left of them; this
// moves the painter back for aliased work. Nothing at scale 1.
inline void alignAliased(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (device != nullptr && device->devicePixelRatio() > 1.0)
        painter.translate(0.5, 0.5);
}

} // namespace lsn
