#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"

#include <numbers>

namespace lsn {

QPolygon RegularPolygon(QPoint centre, QPoint vertex, int corners)
{
    QPolygon points;
    if (corners < 3 || corners > 100)
        return points;
    const double dx = double(vertex.x()) - centre.x();
    const double dy = double(vertex.y()) - centre.y();
    const double r = std::sqrt(dx * dx + dy * dy);
    // dx first, not dy: the recorder turned its figures this way, and a
    // replay has to match what the teacher saw.
    const double first = std::atan2(dx, dy);
    for (int k = 0; k < corners; ++k) {
        const double angle = first + 2.0 * std::numbers::pi * k / corners;
        points << QPoint(strokes::clampToInt(double(nearest(r * std::cos(angle))) + centre.x()),
                         strokes::clampToInt(double(nearest(r * std::sin(angle))) + centre.y()));
    }
    points << points.first();
    return points;
}

} // namespace lsn
