#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

// Filled figures (rectangles, ellipses and the figures of kind 21). Figures are drawn
// aliased, as the recorder's canvas drew them; only the extra ellipse
// outline is smooth. Boxes are given by two corners in either order and
// exclude their right and bottom edges. Coordinates beyond +-65536 (only
// damaged files hold them) are pulled in to that range before drawing.
namespace lsn {

// The brush of a fill style: 0 solid, 1 none, 2 horizontal, 3 vertical,
// 4 forward and 5 backward diagonals, 6 cross, 7 diagonal cross; any other
// value fills nothing.
QBrush fillBrush(int style, const QColor& colour);

// The outline pen of figures: solid, `width` pixels (0 draws as 1).
QPen figurePen(const QColor& colour, int width);

// The box with corners (x1, y1) and (x2, y2), normalised: right and bottom
// exclusive.
QRect figureBox(qint64 x1, qint64 y1, qint64 x2, qint64 y2);

enum class BoxShape { Rectangle, Ellipse, RoundedRectangle };

// Draws the shape in `box` with the painter's pen and brush, aliased.
void paintBoxShape(QPainter& painter, BoxShape shape, const QRect& box);

// The smooth outline of the ellipse inscribed in `box`.
void paintSmoothEllipse(QPainter& painter, const QRect& box, const QColor& colour, int width);

// A figure of kind 21 as drawn: its type (1 rounded rectangle, 2 ellipse,
// 3 rectangle, 4 regular polygon, 6 and 7 curves, 9 quadrilateral), the
// corners of a polygon, the outline's width and up to four points.
struct FigureShape
{
    int type = 0;
    qint32 corners = 0;
    int width = 0;
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

// Draws a figure of any type but 5 (highlights are layers) with the
// painter's pen and brush, aliased. Types it does not know draw nothing.
void paintFigure(QPainter& painter, const FigureShape& figure);

// The area a figure or box may touch with a pen of `width`, not clipped.
QRect figureReach(const FigureShape& figure);
QRect boxReach(const QRect& box, int width);

// The record's own overload, for the authoring window's rubber band, which
// still draws figure records directly. Defined with figureShape() in
// core/render/RecordShapes.cpp; drop it once that caller takes the shape.
struct Figure;
void paintFigure(QPainter& painter, const Figure& record);

} // namespace lsn
