// The shapes made of several clicks: arc, curve, polyline, closed figure and
// parallelogram. Between clicks the gesture stays open; the ink is drawn by
// the records the clicks make.
#include "core/events/EventKinds.h"
#include "core/events/PagePictureRecord.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"

#include <algorithm>

namespace lsn {

// A range test, so it depends on the order of ShapeKind: a kind placed between Arc and
// Parallelogram counts as multi-click.
bool DrawCanvas::isMultiClickShape() const
{
    return tools_.toolCode == ToolCode::Shape && tools_.shape() >= ShapeKind::Arc &&
           tools_.shape() <= ShapeKind::Parallelogram;
}

// Builds previews and stored records alike from the current tool settings; a preview passes delay
// 0. The order of the points matters: arcs and curves go start, two control points, end, while a
// parallelogram goes round its corners.
EventRecord DrawCanvas::curveFigure(quint8 type, const std::array<QPoint, 4>& points,
                                    quint16 delay) const
{
    Figure f;
    f.figureType = type;
    f.width = tools_.penWidth;
    f.color = tools_.colorIndex;
    f.brushStyle = tools_.brushStyle;
    f.delay = delay;
    f.x1 = points[0].x();
    f.y1 = points[0].y();
    f.x2 = points[1].x();
    f.y2 = points[1].y();
    f.x3 = points[2].x();
    f.y3 = points[2].y();
    f.x4 = points[3].x();
    f.y4 = points[3].y();
    return previewOf(f, EventKind::Figure);
}

// Updates the preview on each pointer move; nothing is recorded here. p[0] and p[1] are the ends
// of the first edge. The stages rise in order: [0] once a drag begins, [1] when its release fixes
// the edge, [2] on a later move except for a closed figure, and [3] when a Bezier's second release
// fixes p[3].
void DrawCanvas::curveMove(QPoint point)
{
    auto& p = gesture_.curvePoints;
    auto& stage = gesture_.curveStages;
    const ShapeKind kind = tools_.shape();
    const auto line = [this](QPoint from, QPoint to) {
        LineFigure f;
        f.style = 1;
        f.width = tools_.penWidth;
        f.color = tools_.colorIndex;
        f.x1 = static_cast<qint16>(from.x());
        f.y1 = static_cast<qint16>(from.y());
        f.x2 = static_cast<qint16>(to.x());
        f.y2 = static_cast<qint16>(to.y());
        return previewOf(f, EventKind::LineFigure);
    };
    if (kind == ShapeKind::Polyline) {
        gesture_.endPoint = point;
        preview_ = line(gesture_.pressPoint, point);
        return;
    }
    // The first drag lays the edge P0-P1.
    if (!stage[0]) {
        stage[0] = true;
        p[0] = p[1] = gesture_.pressPoint;
    }
    if (!stage[1]) {
        p[1] = point;
        preview_ = line(p[0], p[1]);
        return;
    }
    switch (kind) {
    case ShapeKind::Arc:
    case ShapeKind::Bezier:
        // Both control points follow the pointer until a curve's second
        // release fixes the one near the end.
        stage[2] = true;
        p[2] = point;
        if (!stage[3])
            p[3] = point;
        preview_ = curveFigure(static_cast<quint8>(kind), {p[0], p[2], p[3], p[1]}, 0);
        break;
    case ShapeKind::ClosedFigure:
        // p[2] and p[3] both hold the previous vertex, so the four points make a triangle.
        p[1] = point;
        preview_ = curveFigure(9, {p[0], p[2], p[3], p[1]}, 0);
        break;
    case ShapeKind::Parallelogram:
        stage[2] = true;
        p[2] = point;
        // The fourth corner completes the shape: (0, 0), (10, 0) and (14, 5) give (4, 5).
        p[3] = p[0] + p[2] - p[1];
        preview_ = curveFigure(9, {p[0], p[1], p[2], p[3]}, 0);
        break;
    default:
        break;
    }
}

// Moves the shape on by one release and appends records from the points curveMove left, so the
// move to the click point must come first. An arc, curve or parallelogram ignores a release with
// no move since the edge was fixed.
void DrawCanvas::curveRelease(QPoint point, PointerButton button)
{
    auto& p = gesture_.curvePoints;
    auto& stage = gesture_.curveStages;
    const ShapeKind kind = tools_.shape();
    const auto append = [this](const EventRecord& record) {
        makeRecord(record.kind, QByteArrayView(record.body), false);
    };
    if (kind == ShapeKind::Polyline) {
        if (button == PointerButton::Right)
            finishCurve();
        return;
    }
    if (!stage[0]) {
        finishCurve(); // a click without a drag makes nothing
        return;
    }
    if (!stage[1]) {
        stage[1] = true;
        p[2] = p[3] = p[1];
        return;
    }
    switch (kind) {
    case ShapeKind::Arc:
        if (stage[2]) {
            append(curveFigure(6, {p[0], p[2], p[3], p[1]}, takeDelay()));
            finishCurve();
        }
        break;
    case ShapeKind::Bezier:
        // Tested before stage[2], which is set by now too; the other order would never reach the
        // append.
        if (stage[3]) {
            append(curveFigure(7, {p[0], p[2], p[3], p[1]}, takeDelay()));
            finishCurve();
        } else if (stage[2]) {
            p[3] = point;
            stage[3] = true;
        }
        break;
    case ShapeKind::ClosedFigure:
        // Each click adds a triangle fanned from the first vertex.
        append(curveFigure(9, {p[0], p[2], p[3], p[1]}, takeDelay()));
        // After the triangle (0, 0), (10, 0), (10, 10) the fan keeps (10, 10), so a click at (0,
        // 10) adds (0, 0), (10, 10), (0, 10).
        p[1] = point;
        p[2] = p[3] = p[1];
        preview_.reset();
        if (button == PointerButton::Right)
            finishCurve();
        break;
    case ShapeKind::Parallelogram:
        // Stored as a closed figure of its four corners.
        if (stage[2]) {
            append(curveFigure(9, {p[0], p[1], p[2], p[3]}, takeDelay()));
            finishCurve();
        }
        break;
    default:
        break;
    }
}

// A polyline's further clicks each reach a vertex.
void DrawCanvas::polylineVertex(QPoint point)
{
    PenPoint vertex;
    // Without the clamp the cast to qint16 would wrap x = 40000 to -25536 instead of stopping at
    // 32767.
    vertex.x = static_cast<qint16>(std::clamp(point.x(), -32768, 32767));
    vertex.y = static_cast<qint16>(std::clamp(point.y(), -32768, 32767));
    vertex.delay = takeDelay();
    vertex.width = tools_.penWidth;
    vertex.color = tools_.colorIndex;
    makeRecord(vertex, false);
}

// Must run after the last record is appended, since it clears the points that record is built
// from. It also drops the shape tool, so isMultiClickShape is false afterwards.
void DrawCanvas::finishCurve()
{
    gesture_.curvePoints = {};
    gesture_.curveStages = {};
    gesture_.mouseDown = false;
    preview_.reset();
    tools_.toolCode = ToolCode::DefaultMouse;
}

// New objects take ids above every id the page holds.
void DrawCanvas::continueObjectIds()
{
    int highest = 0;
    for (int i = 0; i < page_->resourceCount(); ++i)
        if (page_->resourceAt(i).Id != kPagePictureResId)
            highest = std::max(highest, page_->resourceAt(i).Id);
    const PageSurface& surface = painter_.surface();
    const PageSurface::Guard guard = surface.lock();
    for (int i = 0; i < surface.layerCount(); ++i) {
        // Positive tags are ids; tags of -11 and below stand for the id -tag - 10, so -15 counts
        // as 5. Tags from -10 to 0 are skipped.
        const int tag = surface.layerAt(i)->tag();
        if (tag > 0 && tag != kPagePictureResId)
            highest = std::max(highest, tag);
        else if (tag <= -11)
            highest = std::max(highest, -tag - 10);
    }
    objectIdCounter_ = highest;
}

} // namespace lsn
