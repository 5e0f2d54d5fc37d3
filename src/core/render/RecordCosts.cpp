// What each record costs against the page's work budget, worked out from the
// record before it is drawn: the pixels it touches, clipped to the page, and
// the path work of shapes that reach far beyond it.
#include "core/raster/FigureRenderer.h"
#include "core/raster/Strokes.h"
#include "core/render/EventInterpreter.h"
#include "core/render/RecordShapes.h"

#include <QtEndian>

namespace lsn {

qint64 EventInterpreter::recordCost(const EventRecord& record) const
{
    const QSize page = budgetPage_;
    const qint64 whole = WorkBudget::area(QRect(QPoint(0, 0), page), page);
    switch (static_cast<EventKind>(record.kind)) {
    case EventKind::PenPoint:
        if (const auto p = record.as<PenPoint>())
            return penCost(*p);
        break;
    case EventKind::MarkerPoint:
        if (const auto p = record.as<MarkerPoint>())
            return WorkBudget::segment(currentPoint_, QPoint(p->x, p->y), p->width, page);
        break;
    case EventKind::EraserPoint:
        if (const auto e = record.as<EraserPoint>())
            return WorkBudget::area(QRect(QPoint(e->x, e->y), QSize(eraserSide, eraserSide)), page);
        break;
    case EventKind::LineFigure:
        if (const auto l = record.as<LineFigure>()) {
            // Dashes, waves and arrow heads are paths along the whole line.
            const QPoint a(l->x1, l->y1), b(l->x2, l->y2);
            return WorkBudget::segment(a, b, l->width + 6, page) + std::abs(qint64(b.x()) - a.x()) +
                   std::abs(qint64(b.y()) - a.y());
        }
        break;
    case EventKind::RectFigure:
    case EventKind::EllipseFigure:
        if (const auto f = record.as<RectFigure>()) {
            const qint64 cost =
                WorkBudget::figure(boxReach(figureBox(f->x1, f->y1, f->x2, f->y2), f->width), page);
            // An ellipse may get its smooth outline drawn over it as well.
            return isKind(record.kind, EventKind::EllipseFigure) ? 2 * cost : cost;
        }
        break;
    case EventKind::Figure:
        if (const auto f = record.as<Figure>()) {
            if (f->figureType == 5)
                return f->op == 0 ? WorkBudget::area(figureBox(f->x1, f->y1, f->x2, f->y2), page)
                                  : WorkBudget::kRecordPixels;
            const qint64 cost = WorkBudget::figure(figureReach(*f), page);
            return f->figureType == 2 ? 2 * cost : cost;
        }
        break;
    case EventKind::AreaClear:
        if (const auto c = record.as<AreaClear>()) {
            if (c->op == 0)
                return whole;
            if (c->op == 1)
                return WorkBudget::area(figureBox(c->xa, c->ya, c->xb, c->yb), page);
        }
        break;
    case EventKind::RegionMove:
        if (const auto r = record.as<RegionMove>()) {
            const qint64 area =
                WorkBudget::area(figureBox(r->left, r->top, r->right, r->bottom), page);
            // A lift copies the area out, clears it and shows it as a layer.
            return r->op == 0 ? 3 * area : area;
        }
        break;
    case EventKind::ImageLayerOp:
        // What the picture's decoding costs is counted once it is decoded.
        if (const auto op = record.as<ImageLayerOp>()) {
            if (op->op == 0 || op->op == 6)
                return WorkBudget::area(QRect(QPoint(op->x, op->y), QSize(op->w, op->h)), page);
            if (op->op == 3)
                return whole;
        }
        break;
    default:
        break;
    }
    // Text blocks and legacy pictures are counted as drawn.
    return WorkBudget::kRecordPixels;
}

} // namespace lsn
