#include "core/raster/FigureRenderer.h"

#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"

#include <QPainterPath>
#include <algorithm>

namespace lsn {
namespace {

constexpr qint64 kReach = 65536;

int pullIn(qint64 v)
{
    return int(std::clamp(v, -kReach, kReach));
}

QPoint point(qint32 x, qint32 y)
{
    return {pullIn(x), pullIn(y)};
}

// Boxes are drawn through pixel centres, so an outline of width 1 lies on
// the box's first and last columns and rows.
QRectF centreRect(const QRect& box)
{
    // A box over columns 10 to 19 gives 10.5 to 19.5, the centres of its first and last columns.
    return QRectF(box.left() + 0.5, box.top() + 0.5, box.width() - 1.0, box.height() - 1.0);
}

} // namespace

QBrush fillBrush(int style, const QColor& colour)
{
    switch (style) {
    case 0:
        return QBrush(colour, Qt::SolidPattern);
    case 2:
        return QBrush(colour, Qt::HorPattern);
    case 3:
        return QBrush(colour, Qt::VerPattern);
    case 4:
        return QBrush(colour, Qt::FDiagPattern);
    case 5:
        return QBrush(colour, Qt::BDiagPattern);
    case 6:
        return QBrush(colour, Qt::CrossPattern);
    case 7:
        return QBrush(colour, Qt::DiagCrossPattern);
    default:
        return Qt::NoBrush;
    }
}

QPen figurePen(const QColor& colour, int width)
{
    // Qt draws a pen of width 0 one device pixel wide at any scale, hence the minimum of 1.
    return QPen(colour, std::clamp(width, 1, strokes::maxPenWidth), Qt::SolidLine, Qt::RoundCap,
                Qt::RoundJoin);
}

QRect figureBox(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    const int left = pullIn(std::min(x1, x2));
    const int top = pullIn(std::min(y1, y2));
    const int right = pullIn(std::max(x1, x2));
    const int bottom = pullIn(std::max(y1, y2));
    // QRect includes both corner points, hence the -1: x of 30 and 10 gives columns 10 to 29.
    // Equal x gives width 0, which the box painters skip.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void paintBoxShape(QPainter& painter, BoxShape shape, const QRect& box)
{
    if (box.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF r = centreRect(box);
    switch (shape) {
    case BoxShape::Rectangle:
        painter.drawRect(r);
        break;
    case BoxShape::Ellipse:
        painter.drawEllipse(r);
        break;
    case BoxShape::RoundedRectangle:
        painter.drawRoundedRect(r, 20, 20);
        break;
    }
}

void paintSmoothEllipse(QPainter& painter, const QRect& box, const QColor& colour, int width)
{
    if (box.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(figurePen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centreRect(box));
}

void paintFigure(QPainter& painter, const FigureShape& f)
{
    const QRect box = figureBox(f.x1, f.y1, f.x2, f.y2);
    switch (f.type) {
    case 1:
        paintBoxShape(painter, BoxShape::RoundedRectangle, box);
        return;
    case 2:
        paintBoxShape(painter, BoxShape::Ellipse, box);
        return;
    case 3:
        paintBoxShape(painter, BoxShape::Rectangle, box);
        return;
    case 4: {
        const QPolygon corners = RegularPolygon(point(f.x1, f.y1), point(f.x2, f.y2), f.corners);
        if (corners.isEmpty())
            return;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawPolygon(corners);
        return;
    }
    case 6:
    case 7: {
        QPainterPath curve(QPointF(point(f.x1, f.y1)));
        curve.cubicTo(point(f.x2, f.y2), point(f.x3, f.y3), point(f.x4, f.y4));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.strokePath(curve, painter.pen());
        return;
    }
    case 9: {
        const QPolygon corners(
            {point(f.x1, f.y1), point(f.x2, f.y2), point(f.x3, f.y3), point(f.x4, f.y4)});
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawPolygon(corners);
        return;
    }
    default:
        return;
    }
}

QRect boxReach(const QRect& box, int width)
{
    // Half the pen plus two spare pixels: width 5 gives 4. The clamp matches figurePen, and even
    // an empty box gets an area.
    const int margin = std::clamp(width, 1, strokes::maxPenWidth) / 2 + 2;
    return box.normalized().adjusted(-margin, -margin, margin, margin);
}

QRect figureReach(const FigureShape& f)
{
    QRect bounds;
    switch (f.type) {
    case 4: {
        const QPolygon corners = RegularPolygon(point(f.x1, f.y1), point(f.x2, f.y2), f.corners);
        bounds = corners.boundingRect();
        break;
    }
    case 6:
    case 7:
    case 9:
        bounds =
            QPolygon({point(f.x1, f.y1), point(f.x2, f.y2), point(f.x3, f.y3), point(f.x4, f.y4)})
                .boundingRect();
        break;
    default:
        bounds = figureBox(f.x1, f.y1, f.x2, f.y2);
        break;
    }
    return boxReach(bounds, f.width);
}

} // namespace lsn
