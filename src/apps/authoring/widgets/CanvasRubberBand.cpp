/*
 * Paints the unfinished gesture over the page from the same kind of record a finished one would
 * give. The record's kind picks the painter: lines, boxes and figures are drawn with their own
 * colour, width and style, while area tools get a dashed frame. A record whose content does not
 * match its kind, or a kind not handled here, draws nothing. The caller's painter state is saved
 * first and restored at the end.
 */
#include "apps/authoring/widgets/CanvasRubberBand.h"

#include "core/events/EventKinds.h"
#include "core/events/Palette.h"
#include "core/raster/FigureRenderer.h"
#include "core/raster/Strokes.h"

#include <QPainter>

namespace lsn::authoring {
namespace {

// Line styles of the line tool.
enum LineStyle : quint8 { Dashed = 0, Wavy = 4, Arrow = 5, DoubleArrow = 6 };

// A dashed line differs by its pen alone and then takes the default branch, like any style not
// named in the switch.
void paintLine(QPainter& painter, const LineFigure& line)
{
    const QColor colour = Palette::color(line.color);
    const QPoint a(line.x1, line.y1);
    const QPoint b(line.x2, line.y2);
    painter.setPen(line.style == Dashed ? DashedPen(line.width, colour)
                                        : figurePen(colour, line.width));
    painter.setBrush(colour);
    switch (line.style) {
    case Wavy:
        WavyLine(painter, a, b);
        break;
    case Arrow:
    case DoubleArrow:
        ArrowLine(painter, a, b, true, line.style == DoubleArrow);
        break;
    default:
        ClippedLine(painter, a, b);
        break;
    }
}

// Rectangles and ellipses both come here as a LineFigure. For them the style field chooses the
// fill, not the kind of line.
void paintBox(QPainter& painter, const LineFigure& box, BoxShape shape)
{
    const QColor colour = Palette::color(box.color);
    painter.setPen(figurePen(colour, box.width));
    painter.setBrush(fillBrush(box.style, colour));
    paintBoxShape(painter, shape, figureBox(box.x1, box.y1, box.x2, box.y2));
}

// The frame of an area tool: dashed, red for the area that will move.
void paintFrame(QPainter& painter, const QRect& frame, const QColor& colour)
{
    QPen pen(colour, 1, Qt::DashLine);
    painter.setPen(pen);
    // Without this the frame would be filled with whatever brush the caller had set.
    painter.setBrush(Qt::NoBrush);
    // A drag up or left gives a reversed rectangle, so it is normalized first. drawRect with a one
    // pixel pen covers one pixel more than the rectangle's size, hence the -1: corners 10 and 20
    // give an outline on exactly 10 and 20.
    painter.drawRect(frame.normalized().adjusted(0, 0, -1, -1));
}

} // namespace

void paintRubberBand(QPainter& painter, const EventRecord& preview)
{
    painter.save();
    // Off for the whole band, so edges fall on full pixels even if the caller's painter smooths.
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (static_cast<EventKind>(preview.kind)) {
    case EventKind::LineFigure:
        if (const auto line = preview.as<LineFigure>())
            paintLine(painter, *line);
        break;
    case EventKind::RectFigure:
        if (const auto box = preview.as<RectFigure>())
            paintBox(painter, *box, BoxShape::Rectangle);
        break;
    case EventKind::EllipseFigure:
        if (const auto box = preview.as<EllipseFigure>())
            paintBox(painter, *box, BoxShape::Ellipse);
        break;
    case EventKind::Figure:
        if (const auto figure = preview.as<Figure>()) {
            const QColor colour = Palette::color(figure->color);
            painter.setPen(figurePen(colour, figure->width));
            painter.setBrush(fillBrush(figure->brushStyle, colour));
            paintFigure(painter, *figure);
        }
        break;
    case EventKind::RegionMove:
        if (const auto frame = preview.as<RegionMove>())
            paintFrame(painter,
                       QRect(QPoint(frame->left, frame->top), QPoint(frame->right, frame->bottom)),
                       Qt::red);
        break;
    case EventKind::AreaClear:
        if (const auto frame = preview.as<AreaClear>())
            paintFrame(painter, QRect(QPoint(frame->xa, frame->ya), QPoint(frame->xb, frame->yb)),
                       Qt::black);
        break;
    default:
        break;
    }
    painter.restore();
}

} // namespace lsn::authoring
