/*
 * Draws pen segments, wavy lines and arrows, on a QPainter or straight into an image. Segments
 * split by width: one pixel or less goes to the thin-line code, anything wider becomes a
 * round-ended stroke. Wavy and clipped lines are cut to what the pen can reach on the device, and
 * the dash offset moves on by the length cut away so that the pattern keeps its place. ArrowLine
 * draws its shaft through ClippedLine and then its heads from arrowWings. WavyLine and ClippedLine
 * put the caller's pen back afterwards.
 */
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
    // The angle runs counterclockwise from pointing right, with y growing downwards. Tip (10, 0)
    // and other (0, 10) give h = -45 and so 45, up and to the right. Equal x skips the division by
    // zero and ends in 90 or 270.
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
    // An opaque colour has the same value premultiplied or not, so it can be stored as it is; any
    // other format or alpha goes through the painter, which blends and converts.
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
    // Dashes are three pen widths long with gaps of one. The flat cap keeps the gaps open, since
    // round or square caps would add half a width to both ends of each dash and close them.
    QPen pen(QBrush(ink), std::clamp(width, 1, maxPenWidth), Qt::CustomDashLine, Qt::FlatCap,
             Qt::RoundJoin);
    pen.setDashPattern({3.0, 1.0});
    return pen;
}

QPolygon wavyLinePoints(QPoint a, QPoint b)
{
    return wavyLinePoints(a, b, QRectF(), nullptr);
}

QPolygon wavyLinePoints(QPoint a, QPoint b, const QRectF& area, double* skipped)
{
    // A full period takes about 120 steps, or 15 pixels, so several steps fall in one pixel and
    // repeated points are dropped below.
    constexpr double kStep = 0.1256;
    constexpr double kPhaseStep = 0.052333333333333333334;
    const QPoint start = b.x() < a.x() ? b : a;
    const QPoint end = b.x() < a.x() ? a : b;
    double endX = std::min(double(end.x()), start.x() + 65535.0);
    double x = start.x();
    double phase = 0.0;
    QPolygon points;
    if (skipped)
        *skipped = 0.0;
    if (!area.isNull()) {
        // The wave never strays more than 2 pixels from its height.
        if (start.y() + 3.0 < area.top() || start.y() - 3.0 > area.bottom())
            return points;
        endX = std::min(endX, area.right() + 1.0);
        // Jump to a few steps before the area's left edge.
        const double steps = std::floor((area.left() - x) / kStep) - 2.0;
        // With x = 0 and the area's left at 100, steps is 796 - 2 = 794 and x starts at 99.73. The
        // phase moves by the same number of steps, which keeps the visible waves where the full
        // walk would put them.
        if (steps > 0.0) {
            x += steps * kStep;
            phase = steps * kPhaseStep;
            if (skipped)
                *skipped = steps * kStep;
        }
        // Also true when the whole wave lies well left of the area, as the jump has then passed
        // its end.
        if (x > endX)
            return points;
    }
    points << QPoint(strokes::truncateToInt(x), start.y());
    do {
        const int y = strokes::truncateToInt(start.y() - 2.0 * std::sin(phase));
        x += kStep;
        const QPoint next(strokes::truncateToInt(x), y);
        if (next != points.last())
            points << next;
        phase += kPhaseStep;
    } while (!(x > endX));
    return points;
}

namespace {

// The part of the painter's plane that its pen can reach the device from.
QRectF penReach(const QPainter& canvas)
{
    const double reach = std::max(1.0, canvas.pen().widthF()) + 2.0;
    return strokes::paintableArea(canvas).adjusted(-reach, -reach, reach, reach);
}

// A dashed pen started `distance` pixels further along its pattern.
void advanceDashes(QPainter& canvas, double distance)
{
    QPen pen = canvas.pen();
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || distance <= 0.0)
        return;
    // Dash offsets count in pen widths.
    pen.setDashOffset(pen.dashOffset() + distance / std::max(1.0, pen.widthF()));
    // With a pen 3 wide, 12 skipped pixels add 4 to the offset, one whole 3 + 1 pattern of
    // DashedPen.
    canvas.setPen(pen);
}

} // namespace

void WavyLine(QPainter& canvas, QPoint a, QPoint b)
{
    double skipped = 0.0;
    const QRectF area = penReach(canvas);
    const QPolygon points =
        area.isEmpty() ? wavyLinePoints(a, b) : wavyLinePoints(a, b, area, &skipped);
    if (points.size() < 2)
        return;
    canvas.setRenderHint(QPainter::Antialiasing, false);
    const QPen pen = canvas.pen();
    advanceDashes(canvas, skipped);
    canvas.drawPolyline(points);
    canvas.setPen(pen);
}

void ClippedLine(QPainter& canvas, QPoint a, QPoint b)
{
    const QRectF area = penReach(canvas);
    if (area.isEmpty() || (area.contains(a) && area.contains(b))) {
        canvas.drawLine(a, b);
        return;
    }
    QLineF line{QPointF(a), QPointF(b)};
    if (!strokes::clipLine(line, area))
        return;
    const QPen pen = canvas.pen();
    advanceDashes(canvas, QLineF(QPointF(a), line.p1()).length());
    canvas.drawLine(line);
    canvas.setPen(pen);
}

std::array<QPoint, 2> arrowWings(QPoint tip, QPoint other)
{
    // For a line pointing right, a is 0 and the wings lie about 9 pixels behind the tip and 4
    // above and below it: 10 cos 25 = 9.06 and 10 sin 25 = 4.23.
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
    ClippedLine(canvas, start, end);
    // A head spans 10 pixels back from its tip; one farther off cannot show.
    const QRectF reach = penReach(canvas).adjusted(-12, -12, 12, 12);
    const auto head = [&canvas, &reach](QPoint tip, QPoint other) {
        if (!reach.isEmpty() && !reach.contains(tip))
            return;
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
