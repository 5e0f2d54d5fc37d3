#include "core/raster/CapsuleRaster.h"
#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"

#include <numbers>

namespace lsn {
namespace {

using strokes::maxPenWidth;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The head angle in degrees, by the case table the recorder used.
double headAngle(QPoint tip, QPoint other)
{
    const double tx = tip.x(), ty = tip.y(), ox = other.x(), oy = other.y();
    const double h = tx == ox ? 0.0 : std::atan((ty - oy) / (tx - ox)) * 180.0 / std::numbers::pi;
    if (ox < tx) {
        if (ty == oy)
            return 0.0;
        return ty < oy ? -h : 360.0 - h;
    }
    if (tx < ox)
        return ty == oy ? 180.0 : 180.0 - h;
    return ty < oy ? 90.0 : 270.0;
}

} // namespace

void SystemPenSegment(QPainter& painter, QPoint from, QPoint to, int width, const QColor& colour)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (width <= 1) {
        drawThinLine(painter, from, to, colour);
        return;
    }
    const int w = std::min(width, maxPenWidth);
    if (from == to) {
        // A tap with a wide pen still leaves a mark.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(strokes::pixelCentre(from), w / 2.0, w / 2.0);
        return;
    }
    painter.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QLineF(strokes::pixelCentre(from), strokes::pixelCentre(to)));
}

void SystemPenSegment(QImage& surface, QPoint from, QPoint to, int width, const QColor& colour)
{
    // Straight into the bitmap: instant rendering draws a whole page of these.
    const QRgb pixel = colour.rgba();
    if (surface.format() == QImage::Format_ARGB32_Premultiplied && colour.alpha() == 255) {
        if (width <= 1)
            setThinLine(surface, from, to, pixel);
        else
            fillCapsule(surface, from, to, std::min(width, maxPenWidth) / 2.0, pixel, false);
        return;
    }
    QPainter painter(&surface);
    SystemPenSegment(painter, from, to, width, colour);
}

QPen DashedPen(int width, const QColor& colour)
{
    QColor ink = colour;
    if ((ink.rgb() & 0xFFFFFF) == 0)
        ink.setRgb(1, 0, 0, ink.alpha());
    QPen pen(QBrush(ink), std::clamp(width, 1, maxPenWidth), Qt::CustomDashLine, Qt::FlatCap,
             Qt::RoundJoin);
    pen.setDashPattern({3.0, 1.0});
    return pen;
}

QPolygon wavyLinePoints(QPoint a, QPoint b)
{
    const QPoint start = b.x() < a.x() ? b : a;
    const QPoint end = b.x() < a.x() ? a : b;
    const double endX = std::min(double(end.x()), start.x() + 65535.0);
    QPolygon points;
    points << start;
    double x = start.x();
    double phase = 0.0;
    do {
        const int y = strokes::truncateToInt(start.y() - 2.0 * std::sin(phase));
        x += 0.1256;
        const QPoint next(strokes::truncateToInt(x), y);
        if (next != points.last())
            points << next;
        phase += 0.052333333333333333334;
    } while (!(x > endX));
    return points;
}

void WavyLine(QPainter& canvas, QPoint a, QPoint b)
{
    const QPolygon points = wavyLinePoints(a, b);
    if (points.size() < 2)
        return;
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.drawPolyline(points);
}

std::array<QPoint, 2> arrowWings(QPoint tip, QPoint other)
{
    const double a = headAngle(tip, other);
    const auto wing = [tip](double degrees) {
        const double r = radians(degrees);
        return QPoint(nearest(tip.x() - 10.0 * std::cos(r)), nearest(tip.y() + 10.0 * std::sin(r)));
    };
    return {wing(a - 25.0), wing(a + 25.0)};
}

void ArrowLine(QPainter& canvas, QPoint start, QPoint end, bool headAtEnd, bool headAtStart)
{
    if (start == end)
        return;
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.drawLine(start, end);
    const auto head = [&canvas](QPoint tip, QPoint other) {
        const std::array<QPoint, 2> wings = arrowWings(tip, other);
        const QPoint triangle[3] = {tip, wings[0], wings[1]};
        canvas.drawPolygon(triangle, 3);
    };
    if (headAtStart)
        head(start, end);
    if (headAtEnd)
        head(end, start);
}

} // namespace lsn
