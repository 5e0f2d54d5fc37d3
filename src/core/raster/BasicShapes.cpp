/*
 * Turns a shape number and a box into painter paths, paints them, and can deliver the result as a
 * colour-keyed picture. unitOutline draws a shape in a unit square whose y grows downwards;
 * basicShapeOutline picks the area, passes on its aspect ratio and stretches the paths to it.
 * paintBasicShape insets the box for the pen, builds the brush and draws those paths, and
 * basicShapePicture calls it on a transparent image before swapping transparency for the key. No
 * state is shared, but the order of the shape enumerators matters, since some cases index a table
 * of directions with it.
 */
#include "core/raster/BasicShapes.h"

#include "core/raster/FigureRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace lsn {
namespace {

// Where a shape of a family points. Families are drawn pointing right and
// turned or mirrored from there, in the unit square.
enum class Facing { Right, Up, Left, Down };

// The tip (1, .5) of a right-pointing shape goes to (0, .5) for Left, (.5, 0) for Up and (.5, 1)
// for Down. Up is a quarter turn while Left and Down are mirrorings, so a shape that is not
// symmetrical about its axis would come out flipped in some directions.
QPointF facing(QPointF p, Facing to)
{
    switch (to) {
    case Facing::Right:
        return p;
    case Facing::Left:
        return {1 - p.x(), p.y()};
    case Facing::Up:
        return {p.y(), 1 - p.x()};
    case Facing::Down:
        return {p.y(), p.x()};
    }
    return p;
}

// Callers list each corner once; closeSubpath draws the side from the last corner back to the
// first, so the pen joins them like any other corner.
QPainterPath polygon(std::initializer_list<QPointF> points, Facing to = Facing::Right)
{
    QPolygonF poly;
    for (const QPointF& p : points)
        poly << facing(p, to);
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// A regular polygon (inner == 1) or star of `points` tips, first tip up,
// stretched so that it fills the unit square.
QPainterPath star(int points, double inner)
{
    const bool isStar = inner < 1;
    // A star has a notch after each tip: five tips give ten corners, the even ones at radius 1 and
    // the odd ones at `inner`.
    const int corners = isStar ? points * 2 : points;
    std::vector<QPointF> at;
    for (int i = 0; i < corners; ++i) {
        const double r = (isStar && i % 2 == 1) ? inner : 1.0;
        const double angle = -std::numbers::pi / 2 + std::numbers::pi * 2 * i / corners;
        at.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    const auto [minX, maxX] =
        std::minmax_element(at.begin(), at.end(), [](auto a, auto b) { return a.x() < b.x(); });
    const auto [minY, maxY] =
        std::minmax_element(at.begin(), at.end(), [](auto a, auto b) { return a.y() < b.y(); });
    // Corners on a circle need not touch all four sides of its square. star(5, 1) spans about -.95
    // to .95 across and -1 to .81 down, so its first tip (0, -1) lands on (.5, 0). The callers ask
    // for four tips or more, which keeps w and h above zero.
    const double x0 = minX->x(), y0 = minY->y();
    const double w = maxX->x() - x0, h = maxY->y() - y0;
    QPolygonF poly;
    for (const QPointF& p : at)
        poly << QPointF((p.x() - x0) / w, (p.y() - y0) / h);
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath ellipse(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

// Seven overlapping ellipses spanning the full unit width and exactly `height` downwards. They are
// united rather than just added, so that the pen follows the outer contour and does not draw the
// arcs inside the cloud.
QPainterPath cloud(double height)
{
    const double s = height;
    QPainterPath path = ellipse(0, .3 * s, .4, .5 * s);
    for (const QRectF& puff : {QRectF(.2, .05 * s, .4, .5 * s), QRectF(.45, 0, .4, .5 * s),
                               QRectF(.6, .25 * s, .4, .5 * s), QRectF(.35, .45 * s, .4, .55 * s),
                               QRectF(.1, .45 * s, .4, .5 * s), QRectF(.25, .2 * s, .5, .5 * s)})
        path = path.united(ellipse(puff.x(), puff.y(), puff.width(), puff.height()));
    return path;
}

// The path stretched so that its bounds are the unit square.
QPainterPath fitUnit(const QPainterPath& path)
{
    const QRectF bounds = path.boundingRect();
    // A flat path has no size to divide by and is returned as it is.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return path;
    // QTransform applies the call made last first: the path moves to the origin and is then
    // scaled. In the other order the offset would be left unscaled.
    QTransform fit;
    fit.scale(1 / bounds.width(), 1 / bounds.height());
    fit.translate(-bounds.left(), -bounds.top());
    return fit.map(path);
}

QPainterPath unitRoundRect(double radiusX, double radiusY, double height = 1)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 1, height), radiusX, radiusY, Qt::AbsoluteSize);
    return path;
}

// Shapes in the unit square; the caller stretches them to the box.
ShapeOutline unitOutline(int type, double aspect)
{
    // Round corners a quarter of the shorter side, whatever the stretch.
    const double shorter = std::min(aspect, 1.0);
    // The radii are divided by what the stretch will multiply. For a 200 by 100 box the aspect is
    // 2, rx is .125 and ry is .25, and both become 25 once stretched. `aspect` must be above zero,
    // which basicShapeOutline ensures.
    const double rx = shorter / aspect / 4, ry = shorter / 4;
    const double t = 1.0 / 3; // bar thickness of the U and L shapes
    ShapeOutline out;
    QPainterPath& p = out.fill;
    switch (type) {
    case jstRoundRect:
    case jstRoundSquare:
        p = unitRoundRect(rx, ry);
        break;
    case jstEllipse:
    case jstCircle:
        p = ellipse(0, 0, 1, 1);
        break;
    case jstValve:
        p = polygon({{0, 0}, {.5, .5}, {0, 1}});
        // addPolygon does not close what it adds, so this triangle repeats its first corner to get
        // its last side stroked.
        p.addPolygon(QPolygonF({{1, 0}, {.5, .5}, {1, 1}, {1, 0}}));
        break;
    case jstValveUp:
        p = polygon({{0, 0}, {1, 0}, {.5, .5}});
        p.addPolygon(QPolygonF({{0, 1}, {.5, .5}, {1, 1}, {0, 1}}));
        break;
    case jstHouse:
        p = polygon({{.5, 0}, {1, .4}, {1, 1}, {0, 1}, {0, .4}});
        break;
    case jstTriangleRight:
    case jstTriangleUp:
    case jstTriangleLeft:
    case jstTriangleDown: {
        static constexpr Facing kFacing[] = {Facing::Right, Facing::Up, Facing::Left, Facing::Down};
        // The table follows the order of the four enumerators, which must stay consecutive:
        // jstTriangleDown minus jstTriangleRight is 3, giving Facing::Down. The arrows and U bars
        // below depend on their order in the same way.
        p = polygon({{0, 0}, {1, .5}, {0, 1}}, kFacing[type - jstTriangleRight]);
        break;
    }
    case jstArrowRight:
    case jstArrowUp:
    case jstArrowLeft:
    case jstArrowDown: {
        static constexpr Facing kFacing[] = {Facing::Right, Facing::Up, Facing::Left, Facing::Down};
        p = polygon({{0, .25}, {.5, .25}, {.5, 0}, {1, .5}, {.5, 1}, {.5, .75}, {0, .75}},
                    kFacing[type - jstArrowRight]);
        break;
    }
    case jstDiamond:
        p = polygon({{.5, 0}, {1, .5}, {.5, 1}, {0, .5}});
        break;
    case jstOctagon: {
        // Cutting k, about .293, off each corner leaves straight sides of 1 - 2k, about .414, and
        // diagonals of k times the root of 2, also .414. The octagon is therefore regular in a
        // square box.
        const double k = 1 - 1 / std::numbers::sqrt2;
        p = polygon(
            {{k, 0}, {1 - k, 0}, {1, k}, {1, 1 - k}, {1 - k, 1}, {k, 1}, {0, 1 - k}, {0, k}});
        break;
    }
    case jstHexagon:
        p = polygon({{.5, 0}, {1, .25}, {1, .75}, {.5, 1}, {0, .75}, {0, .25}});
        break;
    case jstHexagonFlat:
        p = polygon({{.25, 0}, {.75, 0}, {1, .5}, {.75, 1}, {.25, 1}, {0, .5}});
        break;
    case jstUBarUp:
    case jstUBarLeft:
    case jstUBarDown:
    case jstUBarRight: {
        // Open towards the side the name gives.
        static constexpr Facing kFacing[] = {Facing::Up, Facing::Left, Facing::Down, Facing::Right};
        p = polygon({{0, 0}, {1, 0}, {1, t}, {t, t}, {t, 1 - t}, {1, 1 - t}, {1, 1}, {0, 1}},
                    kFacing[type - jstUBarUp]);
        break;
    }
    case jstChairLeft:
        p = polygon({{1 - t, 0}, {1, 0}, {1, 1}, {0, 1}, {0, .5}, {1 - t, .5}});
        break;
    case jstChairRight:
        p = polygon({{0, 0}, {t, 0}, {t, .5}, {1, .5}, {1, 1}, {0, 1}});
        break;
    case jstBowlLeft:
        p.moveTo(1, 0);
        // The ellipse is two units wide and centred on the right edge, so its left half fills the
        // unit square. Qt counts angles anticlockwise from three o'clock: 90 is the top, and a
        // sweep of 180 passes the left side to the bottom. Closing the path draws the flat side.
        p.arcTo(QRectF(0, 0, 2, 1), 90, 180);
        p.closeSubpath();
        break;
    case jstBowlRight:
        p.moveTo(0, 0);
        p.arcTo(QRectF(-1, 0, 2, 1), 90, -180);
        p.closeSubpath();
        break;
    case jstPentagon:
        p = star(5, 1);
        break;
    case jstParallelogram:
        p = polygon({{.25, 0}, {1, 0}, {.75, 1}, {0, 1}});
        break;
    case jstTrapezoid:
        p = polygon({{.25, 0}, {.75, 0}, {1, 1}, {0, 1}});
        break;
    case jstRightTriangle:
        p = polygon({{0, 0}, {1, 1}, {0, 1}});
        break;
    case jstPlus:
        p = polygon({{t, 0},
                     {1 - t, 0},
                     {1 - t, t},
                     {1, t},
                     {1, 1 - t},
                     {1 - t, 1 - t},
                     {1 - t, 1},
                     {t, 1},
                     {t, 1 - t},
                     {0, 1 - t},
                     {0, t},
                     {t, t}});
        break;
    case jstStar4:
        p = star(4, .38);
        break;
    case jstStar5:
        p = star(5, .38);
        break;
    case jstStar6:
        p = star(6, .55);
        break;
    case jstStar8:
        p = star(8, .6);
        break;
    case jstStar16:
        p = star(16, .75);
        break;
    case jstStar24:
        p = star(24, .8);
        break;
    case jstStar32:
        p = star(32, .85);
        break;
    case jstArrowLeftRight:
    case jstArrowUpDown:
        // Facing::Down swaps x and y. With a head at both ends, Facing::Up would give the same
        // outline.
        p = polygon({{0, .5},
                     {.25, 0},
                     {.25, .25},
                     {.75, .25},
                     {.75, 0},
                     {1, .5},
                     {.75, 1},
                     {.75, .75},
                     {.25, .75},
                     {.25, 1}},
                    type == jstArrowLeftRight ? Facing::Right : Facing::Down);
        break;
    case jstChevron:
        p = polygon({{0, 0}, {.7, 0}, {1, .5}, {.7, 1}, {0, 1}, {.3, .5}});
        break;
    case jstHomePlate:
        p = polygon({{0, 0}, {.7, 0}, {1, .5}, {.7, 1}, {0, 1}});
        break;
    case jstHeart:
        // The outline starts and ends at the notch between the lobes. A few control points lie
        // outside the unit square, but the curves they pull stay inside it, so no fitUnit is
        // needed.
        p.moveTo(.5, .25);
        p.cubicTo(.5, .05, .2, -.05, .05, .12);
        p.cubicTo(-.08, .3, .05, .6, .5, 1);
        p.cubicTo(.95, .6, 1.08, .3, .95, .12);
        p.cubicTo(.8, -.05, .5, .05, .5, .25);
        p.closeSubpath();
        break;
    case jstMoon:
        // A crescent opening to the right.
        p.moveTo(.5, 0);
        // The outer arc runs down the left half of the circle, and the inner one climbs back along
        // a narrower ellipse whose left edge is at .2. The crescent covers only x from 0 to .5, so
        // fitUnit doubles its width.
        p.arcTo(QRectF(0, 0, 1, 1), 90, 180);
        p.arcTo(QRectF(.2, 0, .6, 1), 270, -180);
        p.closeSubpath();
        p = fitUnit(p);
        break;
    case jstCloud:
        p = cloud(1);
        break;
    case jstLightning:
        p = fitUnit(
            polygon({{.4, 0}, {.75, 0}, {.55, .38}, {.8, .38}, {.25, 1}, {.4, .52}, {.15, .52}}));
        break;
    case jstTeardrop:
        p.moveTo(1, 0);
        p.lineTo(1, .5);
        // Starting at the right, the negative sweep goes clockwise through bottom and left to the
        // top. Closing the path then runs along the top edge to the pointed corner at (1, 0).
        p.arcTo(QRectF(0, 0, 1, 1), 0, -270);
        p.closeSubpath();
        break;
    case jstCalloutRect:
        p = polygon({{0, 0}, {1, 0}, {1, .75}, {.4, .75}, {.15, 1}, {.2, .75}, {0, .75}});
        break;
    case jstCalloutRoundRect:
        // The tail starts at .7, inside the body that ends at .75. The overlap lets united()
        // remove the body's edge across the tail, which the pen would otherwise draw.
        p = unitRoundRect(rx, ry, .75).united(polygon({{.2, .7}, {.4, .7}, {.15, 1}}));
        break;
    case jstCalloutEllipse:
        p = ellipse(0, 0, 1, .75).united(polygon({{.25, .6}, {.45, .7}, {.1, 1}}));
        break;
    case jstCalloutCloud:
        p = cloud(.75);
        // The two bubbles lie below the cloud and apart from each other, so they can be added as
        // separate outlines without a union.
        p.addEllipse(QRectF(.15, .8, .1, .08));
        p.addEllipse(QRectF(.05, .92, .06, .06));
        break;
    case jstFlowTerminator:
        // In a wide box the ends become half circles: at aspect 4, rx is .125 of the width, the
        // same length as half the height. In a box taller than wide, rx stops at half the width
        // and the outline becomes an ellipse.
        p = unitRoundRect(std::min(.5, .5 / aspect), .5);
        break;
    case jstFlowDocument:
        p.moveTo(0, 0);
        p.lineTo(1, 0);
        p.lineTo(1, .8);
        p.cubicTo(.75, .6, .25, 1.08, 0, .85);
        p.closeSubpath();
        break;
    case jstFlowPredefined:
        p.addRect(QRectF(0, 0, 1, 1));
        out.detail.moveTo(.12, 0);
        out.detail.lineTo(.12, 1);
        out.detail.moveTo(.88, 0);
        out.detail.lineTo(.88, 1);
        break;
    case jstFlowManualInput:
        p = polygon({{0, .25}, {1, 0}, {1, 1}, {0, 1}});
        break;
    case jstFlowManualOperation:
        p = polygon({{0, 0}, {1, 0}, {.8, 1}, {.2, 1}});
        break;
    case jstFlowOffPage:
        p = polygon({{0, 0}, {1, 0}, {1, .7}, {.5, 1}, {0, .7}});
        break;
    case jstFlowCard:
        p = polygon({{.2, 0}, {1, 0}, {1, 1}, {0, 1}, {0, .2}});
        break;
    case jstFlowDelay:
        p.moveTo(0, 0);
        p.lineTo(.5, 0);
        p.arcTo(QRectF(0, 0, 1, 1), 90, -180);
        p.lineTo(0, 1);
        p.closeSubpath();
        break;
    case jstFlowDisplay:
        p.moveTo(0, .5);
        p.lineTo(.2, 0);
        p.lineTo(.8, 0);
        p.arcTo(QRectF(.6, 0, .4, 1), 90, -180);
        p.lineTo(.2, 1);
        p.closeSubpath();
        break;
    case jstFlowStoredData:
        p.moveTo(.15, 0);
        p.lineTo(1, 0);
        // Both arcs bulge to the left: this one cuts into the right side as far as .85, and the
        // one below rounds the left side out to 0.
        p.arcTo(QRectF(.85, 0, .3, 1), 90, 180);
        p.lineTo(.15, 1);
        p.arcTo(QRectF(0, 0, .3, 1), 270, -180);
        p.closeSubpath();
        break;
    case jstCan:
        p.moveTo(0, .1);
        p.lineTo(0, .9);
        p.arcTo(QRectF(0, .8, 1, .2), 180, 180);
        p.lineTo(1, .1);
        p.arcTo(QRectF(0, 0, 1, .2), 0, 180);
        p.closeSubpath();
        out.detail.moveTo(0, .1);
        // The outline already has the back half of the lid's ellipse. This adds only the front
        // half, so no part of the rim is drawn twice.
        out.detail.arcTo(QRectF(0, 0, 1, .2), 180, 180);
        break;
    case jstCube: {
        const double d = .25;
        p = polygon({{0, d}, {d, 0}, {1, 0}, {1, 1 - d}, {1 - d, 1}, {0, 1}});
        // The three inner edges meet at (1 - d, d), the front face's top right corner. The outline
        // holds the other edges, so `d` must be the same in both paths.
        out.detail.moveTo(0, d);
        out.detail.lineTo(1 - d, d);
        out.detail.lineTo(1, 0);
        out.detail.moveTo(1 - d, d);
        out.detail.lineTo(1 - d, 1);
        break;
    }
    case jstDonut:
        p.addEllipse(QRectF(0, 0, 1, 1));
        p.addEllipse(QRectF(.25, .25, .5, .5));
        // A point in the hole lies inside both ellipses, an even count, and stays unfilled. Under
        // the winding rule both would count in the same direction and the hole would be filled.
        // The frame below relies on this too.
        p.setFillRule(Qt::OddEvenFill);
        break;
    case jstFrame:
        p.addRect(QRectF(0, 0, 1, 1));
        p.addRect(QRectF(.15, .15, .7, .7));
        p.setFillRule(Qt::OddEvenFill);
        break;
    case jstFoldedCorner:
        p = polygon({{0, 0}, {1, 0}, {1, .8}, {.8, 1}, {0, 1}});
        out.detail.moveTo(.8, 1);
        out.detail.lineTo(.8, .8);
        out.detail.lineTo(1, .8);
        break;
    default: // jstRectangle, jstSquare and unknown types
        p.addRect(QRectF(0, 0, 1, 1));
        break;
    }
    return out;
}

bool keepsSquare(int type)
{
    return type == jstSquare || type == jstRoundSquare || type == jstCircle;
}

} // namespace

ShapeOutline basicShapeOutline(int type, const QRectF& box)
{
    // A shape that keeps its proportions gets the largest centred square: a circle in a 200 by 100
    // box is 100 wide with 50 left free on either side.
    QRectF area = box;
    if (keepsSquare(type)) {
        const double side = std::min(box.width(), box.height());
        area = QRectF(0, 0, side, side);
        area.moveCenter(box.center());
    }
    // A flat or negative box falls back to aspect 1, because unitOutline divides by this value.
    const double aspect = area.height() > 0 ? area.width() / area.height() : 1.0;
    ShapeOutline unit = unitOutline(type, aspect > 0 ? aspect : 1.0);
    // Points are scaled first and then moved. Mapping the paths instead of transforming the
    // painter keeps the pen equally wide in both directions.
    QTransform toBox;
    toBox.translate(area.left(), area.top());
    toBox.scale(area.width(), area.height());
    return {toBox.map(unit.fill), toBox.map(unit.detail)};
}

void paintBasicShape(QPainter& painter, const ShapeStyle& style, const QRect& box)
{
    if (box.width() < 1 || box.height() < 1)
        return;
    const int width = std::max(1, style.penWidth);
    // An aliased outline at integer coordinates covers the pixels right of
    // and below them: the last column and row of the box are at width - 1.
    const double inset = (width - 1) / 2.0;
    const QRectF outlineBox = QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1)
                                  .adjusted(inset, inset, -inset, -inset);
    const ShapeOutline outline = basicShapeOutline(style.type, outlineBox);

    QBrush brush;
    // "No fill" is tested first and so wins over a gradient; a gradient in turn wins over a hatch.
    if (style.brushStyle == 1) {
        brush = Qt::NoBrush;
    } else if (style.gradient) {
        // The gradient spans the whole box, not the shape. A circle in a 200 by 100 box shows only
        // the middle half of a gradient running left or right. QRectF also puts right and bottom
        // at the true far edges, where QRect would be one pixel short.
        const QRectF b(box);
        QLinearGradient gradient;
        switch (style.direction) {
        case jgdDown:
            gradient = QLinearGradient(b.center().x(), b.top(), b.center().x(), b.bottom());
            break;
        case jgdLeft:
            gradient = QLinearGradient(b.right(), b.center().y(), b.left(), b.center().y());
            break;
        case jgdRight:
            gradient = QLinearGradient(b.left(), b.center().y(), b.right(), b.center().y());
            break;
        case jgdUpDown:
            gradient = QLinearGradient(b.center().x(), b.top(), b.center().x(), b.bottom());
            break;
        case jgdLeftRight:
            gradient = QLinearGradient(b.left(), b.center().y(), b.right(), b.center().y());
            break;
        case jgdUp:
        default:
            gradient = QLinearGradient(b.center().x(), b.bottom(), b.center().x(), b.top());
            break;
        }
        gradient.setColorAt(0, style.brushColor);
        // The two-way directions use the same line as Down and Right; only this third stop makes
        // them return to the brush colour.
        if (style.direction == jgdUpDown || style.direction == jgdLeftRight) {
            gradient.setColorAt(.5, style.gradientColor);
            gradient.setColorAt(1, style.brushColor);
        } else {
            gradient.setColorAt(1, style.gradientColor);
        }
        brush = QBrush(gradient);
    } else {
        brush = fillBrush(style.brushStyle, style.brushColor);
    }

    painter.save();
    // basicShapePicture needs hard edges: it sorts pixels into shape or key by alpha and could not
    // keep a partly covered rim.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Intersecting respects a clip the caller has already set, while keeping wide pens and pointed
    // joins within the box.
    painter.setClipRect(box, Qt::IntersectClip);
    QPen pen(style.penColor, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // The limit is in pen widths. It stops the joins at sharp tips, such as those of the stars,
    // from running far past the outline.
    pen.setMiterLimit(1);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPath(outline.fill);
    if (!outline.detail.isEmpty()) {
        // drawPath fills open subpaths as if they were closed, so with the brush still set the
        // can's rim would be painted as a filled half ellipse.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline.detail);
    }
    painter.restore();
}

QImage basicShapePicture(const ShapeStyle& style, QSize size)
{
    if (size.isEmpty())
        return {};
    QImage shape(size, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels of `shape` are read.
        QPainter painter(&shape);
        paintBasicShape(painter, style, QRect(QPoint(0, 0), size));
    }
    // Aliased painting leaves every pixel either untouched or opaque. An
    // opaque pixel that happens to have the key's colour moves one step of
    // blue away from it, so keying never punches holes into the shape.
    constexpr QRgb key = 0xFFFF00FF;
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The shape's pixels are forced to full alpha, so they can be compared with the key as
            // whole values.
            QRgb pixel = qAlpha(from[x]) < 128 ? key : (from[x] | 0xFF000000u);
            if (pixel == key && qAlpha(from[x]) >= 128)
                pixel ^= 1;
            to[x] = pixel;
        }
    }
    // This comes after the copy because a shape may cover the corner; a rectangle gives up that
    // one pixel to the key.
    picture.setPixel(0, 0, key);
    return picture;
}

} // namespace lsn
