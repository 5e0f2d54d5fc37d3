#include "core/raster/CapsuleRaster.h"
#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"

namespace lsn {
namespace {

using strokes::pixelCentre;

// The stretch of from -> to that the heads leave uncovered; a null line when
// the heads meet. Cutting the body back to the head's base keeps its round
// end from blunting the tip.
QLineF bodyBetweenHeads(QPointF from, QPointF to, double startCut, double endCut)
{
    const QLineF line(from, to);
    const double length = line.length();
    if (startCut + endCut >= length)
        return {};
    const QPointF unit = (to - from) / length;
    return {from + unit * startCut, to - unit * endCut};
}

void drawThickPart(QPainter& painter, QPoint from, QPoint to, const QColor& ink, int width,
                   bool arrowAtEnd, bool arrowAtStart)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (from == to) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(pixelCentre(from), width / 2.0, width / 2.0);
        return;
    }
    const int head = arrowHeadSize(width);
    QLineF body = bodyBetweenHeads(pixelCentre(from), pixelCentre(to), arrowAtStart ? head : 0,
                                   arrowAtEnd ? head : 0);
    // Qt's antialiased stroker slows to a crawl on far-off points, which a
    // damaged file can hold. Whatever lies farther from the device than a
    // round end or a head reaches cannot show, so it is cut off first.
    const double reach = std::max(width / 2.0, double(head)) + 2.0;
    const QRectF area = strokes::paintableArea(painter).adjusted(-reach, -reach, reach, reach);
    if (!body.isNull() && strokes::clipLine(body, area)) {
        painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(body);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    if (arrowAtStart && area.contains(pixelCentre(from)))
        painter.drawPolygon(penArrowHead(from, to, head));
    if (arrowAtEnd && area.contains(pixelCentre(to)))
        painter.drawPolygon(penArrowHead(to, from, head));
}

} // namespace

int arrowHeadSize(int width)
{
    return int(std::clamp<qint64>(qint64(width) + 6, 1, 50));
}

QPolygonF penArrowHead(QPoint tip, QPoint tail, int size)
{
    if (tip == tail)
        return {};
    const QPointF apex = pixelCentre(tip);
    const QLineF line(apex, pixelCentre(tail));
    const QPointF unit = (line.p2() - apex) / line.length();
    const QPointF across(-unit.y(), unit.x());
    const QPointF base = apex + unit * size;
    const double half = size / 2.0;
    return QPolygonF({apex, base + across * half, base - across * half});
}

void PenSegment(QPainter& painter, QPoint from, QPoint to, const QColor& colour, int width,
                bool arrowAtEnd, bool arrowAtStart)
{
    QColor ink = colour;
    ink.setAlpha(255);
    const int w = std::min(width, strokes::maxPenWidth);
    if (w > 0)
        drawThickPart(painter, from, to, ink, w, arrowAtEnd, arrowAtStart);
    if (w <= 2)
        drawThinLine(painter, from, to, ink);
}

void PenSegment(QImage& surface, QPoint from, QPoint to, const QColor& colour, int width,
                bool arrowAtEnd, bool arrowAtStart)
{
    if (surface.isNull())
        return;
    // The common case, a plain segment on a layer bitmap, skips the painter.
    const int w = std::min(width, strokes::maxPenWidth);
    if (!arrowAtEnd && !arrowAtStart && surface.format() == QImage::Format_ARGB32_Premultiplied) {
        const QRgb ink = colour.rgb() | 0xFF000000u;
        if (w > 0)
            fillCapsule(surface, from, to, w / 2.0, ink);
        if (w <= 2)
            setThinLine(surface, from, to, ink);
        return;
    }
    QPainter painter(&surface);
    PenSegment(painter, from, to, colour, width, arrowAtEnd, arrowAtStart);
}

} // namespace lsn
