// What the window repaints: the part of the page that changed since it last
// asked, and that part composed on its own.
#include "core/record/DrawCanvas.h"
#include "core/render/RecordShapes.h"

#include <algorithm>
#include <utility>

namespace lsn {
namespace {

// A frame drawn around a rectangle: a pixel either side of its edges.
QRect frameReach(const QRect& frame)
{
    return frame.normalized().adjusted(-2, -2, 2, 2);
}

} // namespace

// Where the window draws the rubber band: as far as the shape the record
// would draw on the ink, arrow heads and the widest pen included.
QRect DrawCanvas::previewReach() const
{
    if (!preview_)
        return {};
    const EventRecord& record = *preview_;
    switch (static_cast<EventKind>(record.kind)) {
    case EventKind::LineFigure: {
        const auto l = record.as<LineFigure>();
        if (!l)
            return {};
        const int head = std::clamp(l->width + 6, 1, 50);
        const QRect line = QRect(QPoint(l->x1, l->y1), QPoint(l->x2, l->y2)).normalized();
        return boxReach(line, l->width).adjusted(-head, -head, head, head);
    }
    case EventKind::RectFigure:
    case EventKind::EllipseFigure: {
        const auto b = record.as<RectFigure>();
        return b ? boxReach(figureBox(b->x1, b->y1, b->x2, b->y2), b->width) : QRect();
    }
    case EventKind::Figure: {
        const auto f = record.as<Figure>();
        return f ? figureReach(*f) : QRect();
    }
    case EventKind::RegionMove: {
        const auto r = record.as<RegionMove>();
        return r ? frameReach(QRect(QPoint(r->left, r->top), QPoint(r->right, r->bottom)))
                 : QRect();
    }
    case EventKind::AreaClear: {
        const auto c = record.as<AreaClear>();
        return c ? frameReach(QRect(QPoint(c->xa, c->ya), QPoint(c->xb, c->yb))) : QRect();
    }
    default:
        return {};
    }
}

QRect DrawCanvas::takeDirtyRect()
{
    QRect dirty = painter_.takeDamage();
    if (std::exchange(wholePageDirty_, false))
        dirty = QRect(QPoint(0, 0), painter_.surface().size());
    // The preview and the floating region's frame are drawn by the window
    // over the page: where they were and where they are now.
    const QRect preview = previewReach();
    if (preview != shownPreview_) {
        dirty |= shownPreview_;
        dirty |= preview;
        shownPreview_ = preview;
    }
    const QRect region = floatingRegion_ ? frameReach(*floatingRegion_) : QRect();
    if (region != shownRegion_) {
        dirty |= shownRegion_;
        dirty |= region;
        shownRegion_ = region;
    }
    return dirty & QRect(QPoint(0, 0), painter_.surface().size());
}

void DrawCanvas::composeInto(QImage& target, const QRect& rect) const
{
    if (!painter_.compositeInto(target, rect))
        target = painter_.composite();
}

} // namespace lsn
