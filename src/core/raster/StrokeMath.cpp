/*
 * Rounds to int and works out which part of a line can reach the device. paintableArea() gives the
 * device's rectangle in the painter's own coordinates, and clipLine() cuts a line to such a
 * rectangle, which callers may widen first.
 */
#include "core/raster/StrokeMath.h"

#include "core/raster/Strokes.h"

#include <QPaintDevice>

namespace lsn {

int nearest(double value)
{
    // nearbyint rounds halves to even under the default rounding mode.
    return strokes::clampToInt(std::nearbyint(value));
}

namespace strokes {

QRectF paintableArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (device == nullptr)
        return {};
    const QRectF area(0, 0, device->width(), device->height());
    const QTransform transform = painter.combinedTransform();
    // mapRect() returns a bounding box, so under a rotation the area is larger than what shows.
    return transform.isIdentity() ? area : transform.inverted().mapRect(area);
}

bool clipLine(QLineF& line, const QRectF& area)
{
    // Liang-Barsky: narrow the parameter range [enter, leave] edge by edge.
    const double dx = line.dx();
    const double dy = line.dy();
    const double direction[4] = {-dx, dx, -dy, dy};
    const double room[4] = {line.x1() - area.left(), area.right() - line.x1(),
                            line.y1() - area.top(), area.bottom() - line.y1()};
    double enter = 0.0;
    double leave = 1.0;
    for (int edge = 0; edge < 4; ++edge) {
        // A line parallel to this edge has no crossing to divide for; it is either wholly outside
        // or not limited by the edge.
        if (direction[edge] == 0.0) {
            if (room[edge] < 0.0)
                return false;
            continue;
        }
        // From x = 0 to 100 with an area of 20 to 60, the left edge gives enter = 0.2 and the
        // right leave = 0.6.
        const double t = room[edge] / direction[edge];
        if (direction[edge] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    line = QLineF(line.pointAt(enter), line.pointAt(leave));
    return true;
}

} // namespace strokes
} // namespace lsn
