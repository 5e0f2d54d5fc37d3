// Lines, rectangles, ellipses and the single-drag shapes, the tick and cross
// marks, and the area eraser. While a gesture lasts only its preview
// changes; the ink is drawn once, by the record the gesture ends with.
#include "core/record/DrawCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace lsn {
namespace {

enum LineStyle : quint8 { Vertical = 2, Horizontal = 3 };
enum MarkKind : quint8 { Tick = 1, Cross = 2 };

qint16 clamp16(int v)
{
    return static_cast<qint16>(std::clamp(v, -32768, 32767));
}

} // namespace

bool DrawCanvas::isSingleDragShape() const
{
    return tools_.toolCode == ToolCode::Shape && tools_.subKind >= 1 &&
           tools_.shape() <= ShapeKind::BlendPad;
}

bool DrawCanvas::startsWithPointerMove(PointerButton button) const
{
    if (button != PointerButton::Left)
        return false;
    // A polyline starts once, at its first vertex.
    if (tools_.isShape(ShapeKind::Polyline))
        return !gesture_.curveStages[0];
    return tools_.toolCode == ToolCode::Line || tools_.toolCode == ToolCode::Shape;
}

void DrawCanvas::shapeMove(QPoint point)
{
    if (isMultiClickShape()) {
        curveMove(point);
        return;
    }
    const QPoint press = gesture_.pressPoint;
    QPoint end = point;
    if (tools_.toolCode == ToolCode::Line) {
        if (tools_.subKind == Vertical)
            end.setX(press.x());
        else if (tools_.subKind == Horizontal)
            end.setY(press.y());
    } else if (tools_.isShape(ShapeKind::Circle) || tools_.isShape(ShapeKind::Square)) {
        // The box stays square, along the larger (signed) extent.
        const int dx = end.x() - press.x();
        const int dy = end.y() - press.y();
        if (dy < dx)
            end.setY(press.y() + dx);
        else
            end.setX(press.x() + dy);
    } else if (tools_.toolCode == ToolCode::AreaEraser) {
        // While recording, the frame being dragged is part of the lesson.
        AreaClear frame;
        frame.xa = clamp16(point.x());
        frame.ya = clamp16(point.y());
        frame.delay = takeDelay();
        frame.xb = static_cast<quint16>(press.x());
        frame.yb = static_cast<quint16>(press.y());
        frame.op = 2;
        makeRecord(frame, false);
    }
    gesture_.endPoint = end;
    preview_ = shapeRecord(0);
}

void DrawCanvas::shapeRelease(QPoint point)
{
    if (tools_.toolCode == ToolCode::AreaMove) {
        liftRegion();
        return;
    }
    if (tools_.toolCode == ToolCode::AreaCopy) {
        // Copying changes nothing on the page, so it is open on a recorded
        // page while stopped too; like the area move it hands back the mouse.
        const QPoint a = gesture_.pressPoint;
        const QPoint b = gesture_.endPoint;
        const QRect frame(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                          QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
        tools_.toolCode = ToolCode::DefaultMouse;
        if (frame.width() >= 1 && frame.height() >= 1 && observer_)
            observer_->areaCopied(frame);
        return;
    }
    if (tools_.toolCode == ToolCode::AreaEraser) {
        AreaClear erase;
        erase.xa = clamp16(gesture_.pressPoint.x());
        erase.ya = clamp16(gesture_.pressPoint.y());
        erase.delay = takeDelay();
        erase.xb = static_cast<quint16>(gesture_.lastPoint.x());
        erase.yb = static_cast<quint16>(gesture_.lastPoint.y());
        erase.op = 1;
        makeRecord(erase, false);
        return;
    }
    const bool pad = tools_.isShape(ShapeKind::BlendPad);
    if (pad)
        gesture_.endPoint = point;
    std::optional<EventRecord> record = shapeRecord(takeDelay());
    if (!record)
        return;
    if (pad) {
        // The pad becomes an object of the page, its layer tagged with its id.
        Figure figure = Figure::read(record->body.constData());
        figure.param = -nextObjectId() - 10;
        figure.write(record->body.data());
        tools_.toolCode = ToolCode::DefaultMouse;
    }
    makeRecord(record->kind, QByteArrayView(record->body), false);
}

std::optional<EventRecord> DrawCanvas::shapeRecord(quint16 delay) const
{
    const QPoint a = gesture_.pressPoint;
    const QPoint b = gesture_.endPoint;
    switch (tools_.toolCode) {
    case ToolCode::Line:
    case ToolCode::Rectangle:
    case ToolCode::Ellipse: {
        LineFigure f;
        f.style = tools_.toolCode == ToolCode::Line ? tools_.subKind : tools_.brushStyle;
        f.width = tools_.penWidth;
        f.color = tools_.colorIndex;
        f.x1 = clamp16(a.x());
        f.y1 = clamp16(a.y());
        f.x2 = clamp16(b.x());
        f.y2 = clamp16(b.y());
        f.delay = delay;
        return previewOf(f, static_cast<EventKind>(tools_.toolCode));
    }
    case ToolCode::Shape: {
        if (!isSingleDragShape())
            return std::nullopt;
        Figure f;
        f.figureType = tools_.subKind;
        f.param = tools_.isShape(ShapeKind::RegularPolygon) ? tools_.polygonSides : 0;
        f.op = 0;
        f.width = tools_.penWidth;
        f.color = tools_.colorIndex;
        f.brushStyle = tools_.brushStyle;
        f.delay = delay;
        f.x1 = a.x();
        f.y1 = a.y();
        f.x2 = b.x();
        f.y2 = b.y();
        return previewOf(f, EventKind::Figure);
    }
    case ToolCode::AreaMove:
    case ToolCode::AreaCopy: {
        RegionMove frame; // the frame being chosen (the same dashed frame)
        frame.left = std::min(a.x(), b.x());
        frame.top = std::min(a.y(), b.y());
        frame.right = std::max(a.x(), b.x());
        frame.bottom = std::max(a.y(), b.y());
        frame.delay = delay;
        return previewOf(frame, EventKind::RegionMove);
    }
    case ToolCode::AreaEraser: {
        AreaClear frame;
        frame.xa = clamp16(b.x());
        frame.ya = clamp16(b.y());
        frame.delay = delay;
        frame.xb = static_cast<quint16>(a.x());
        frame.yb = static_cast<quint16>(a.y());
        frame.op = 2;
        return previewOf(frame, EventKind::AreaClear);
    }
    default:
        return std::nullopt;
    }
}

// The ink inside the frame is lifted into the floating region, which the
// selection frame then moves until pending edits are committed.
void DrawCanvas::liftRegion()
{
    const QPoint a = gesture_.pressPoint;
    const QPoint b = gesture_.endPoint;
    const QRect frame(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
    tools_.toolCode = ToolCode::DefaultMouse;
    if (frame.width() < 1 || frame.height() < 1)
        return;
    if (floatingRegion_)
        dropFloatingRegion();
    regionRecord(frame, 0);
    floatingRegion_ = frame;
}

void DrawCanvas::moveFloatingRegion(const QRect& to)
{
    if (!floatingRegion_)
        return;
    regionRecord(to, 1);
    floatingRegion_ = to;
}

void DrawCanvas::dropFloatingRegion()
{
    regionRecord(*floatingRegion_, 2);
    floatingRegion_.reset();
}

void DrawCanvas::regionRecord(const QRect& area, quint8 op)
{
    RegionMove move;
    move.delay = takeDelay();
    move.left = area.left();
    move.top = area.top();
    move.right = area.left() + area.width();
    move.bottom = area.top() + area.height();
    move.op = op;
    makeRecord(move, false);
}

// A tick or a cross is a few strokes from the press point, each with its
// own start so the player draws them apart.
void DrawCanvas::drawMark(QPoint point)
{
    static const QPoint tick[] = {{-12, -12}, {24, -24}};
    static const QPoint cross[] = {{12, 12}, {-12, -12}, {-12, 12}, {12, -12}};
    const bool isTick = tools_.subKind == Tick;
    if (!isTick && tools_.subKind != Cross)
        return;
    const QPoint* offsets = isTick ? tick : cross;
    const int count = isTick ? 2 : 4;
    for (int i = 0; i < count; ++i) {
        pointerMoveAt(point, true);
        const QPoint end = point + offsets[i];
        PenPoint line;
        line.x = clamp16(end.x());
        line.y = clamp16(end.y());
        line.delay = takeDelay();
        line.width = tools_.penWidth;
        line.color = tools_.colorIndex;
        line.penType = static_cast<quint8>(tools_.penKind);
        makeRecord(line, false);
    }
}

} // namespace lsn
