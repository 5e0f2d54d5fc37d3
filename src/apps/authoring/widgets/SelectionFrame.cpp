/*
 * Works out what a press on the selection frame grabs and what rectangle the drag produces. begin
 * stores the grip, the starting bounds and the press point; follow recomputes the target from
 * those, not from the previous target, so clamping never builds up over a drag; finish ends it and
 * returns the last target. Hit testing and painting read the same handle table, so handles are
 * grabbed where they are drawn.
 */
#include "apps/authoring/widgets/SelectionFrame.h"

#include <QPainter>
#include <array>

namespace lsn::authoring {
namespace {

using Grip = SelectionFrame::Grip;

struct Handle
{
    Grip grip;
    QPoint (*at)(const QRect&);
};

// QRect's right() and bottom() are the last pixels inside, hence the + 1 to reach the outer edge:
// a rectangle at (10, 10) sized 100 x 50 has its bottom-right handle centred on (110, 60). The
// order matters when handles overlap on a tiny frame, as the first match wins.
const std::array<Handle, 8> kHandles = {{
    {Grip::TopLeft, [](const QRect& r) { return r.topLeft(); }},
    {Grip::Top, [](const QRect& r) { return QPoint(r.center().x(), r.top()); }},
    {Grip::TopRight, [](const QRect& r) { return QPoint(r.right() + 1, r.top()); }},
    {Grip::Right, [](const QRect& r) { return QPoint(r.right() + 1, r.center().y()); }},
    {Grip::BottomRight, [](const QRect& r) { return QPoint(r.right() + 1, r.bottom() + 1); }},
    {Grip::Bottom, [](const QRect& r) { return QPoint(r.center().x(), r.bottom() + 1); }},
    {Grip::BottomLeft, [](const QRect& r) { return QPoint(r.left(), r.bottom() + 1); }},
    {Grip::Left, [](const QRect& r) { return QPoint(r.left(), r.center().y()); }},
}};

// With a side of 6, a box centred on (110, 60) covers x 107 to 112 and y 57 to 62.
QRect handleBox(QPoint centre)
{
    const int half = SelectionFrame::kHandle / 2;
    return QRect(centre - QPoint(half, half),
                 QSize(SelectionFrame::kHandle, SelectionFrame::kHandle));
}

} // namespace

Grip SelectionFrame::gripAt(const QRect& bounds, QPoint point)
{
    // Handles come before the body because they reach into it; otherwise their inner parts would
    // move the object instead of resizing it.
    for (const Handle& handle : kHandles)
        if (handleBox(handle.at(bounds)).contains(point))
            return handle.grip;
    return bounds.contains(point) ? Grip::Body : Grip::None;
}

QRect SelectionFrame::dragged(const QRect& bounds, Grip grip, QPoint delta)
{
    int left = bounds.left();
    int top = bounds.top();
    // Edges are kept as left plus width, one past the last pixel, so that widths are plain
    // differences.
    int right = bounds.left() + bounds.width();
    int bottom = bounds.top() + bounds.height();
    switch (grip) {
    case Grip::None:
        return bounds;
    case Grip::Body:
        return bounds.translated(delta);
    case Grip::TopLeft:
        left += delta.x();
        top += delta.y();
        break;
    case Grip::Top:
        top += delta.y();
        break;
    case Grip::TopRight:
        right += delta.x();
        top += delta.y();
        break;
    case Grip::Right:
        right += delta.x();
        break;
    case Grip::BottomRight:
        right += delta.x();
        bottom += delta.y();
        break;
    case Grip::Bottom:
        bottom += delta.y();
        break;
    case Grip::BottomLeft:
        left += delta.x();
        bottom += delta.y();
        break;
    case Grip::Left:
        left += delta.x();
        break;
    }
    // A side dragged past the other one stops a pixel short of it.
    if (right - left < 1) {
        // The side that differs from bounds is the one being dragged, and it gives way. With edges
        // 10 and 110, dragging the left by 150 gives 160, which is pulled back to 109; dragging
        // the right by -150 gives -40, which becomes 11.
        if (left != bounds.left())
            left = right - 1;
        else
            right = left + 1;
    }
    if (bottom - top < 1) {
        if (top != bounds.top())
            top = bottom - 1;
        else
            bottom = top + 1;
    }
    return QRect(left, top, right - left, bottom - top);
}

Qt::CursorShape SelectionFrame::cursorFor(Grip grip)
{
    switch (grip) {
    case Grip::None:
        return Qt::ArrowCursor;
    case Grip::Body:
        return Qt::SizeAllCursor;
    case Grip::TopLeft:
    case Grip::BottomRight:
        return Qt::SizeFDiagCursor;
    case Grip::TopRight:
    case Grip::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Grip::Top:
    case Grip::Bottom:
        return Qt::SizeVerCursor;
    case Grip::Left:
    case Grip::Right:
        return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

void SelectionFrame::paint(QPainter& painter, const QRect& bounds)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    // A one-pixel outline reaches a pixel further right and down than its rectangle, so one is
    // taken off to stay within bounds.
    painter.drawRect(bounds.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    for (const Handle& handle : kHandles)
        painter.drawRect(handleBox(handle.at(bounds)).adjusted(0, 0, -1, -1));
    painter.restore();
}

// Handles stick out 3 pixels, so a margin of a full handle side covers them with room to spare.
QRect SelectionFrame::reach(const QRect& bounds)
{
    return bounds.adjusted(-kHandle, -kHandle, kHandle, kHandle);
}

bool SelectionFrame::begin(const QRect& bounds, QPoint at)
{
    grip_ = gripAt(bounds, at);
    // The target starts as the bounds, so a press released without a move gives back the same
    // rectangle.
    start_ = target_ = bounds;
    grabbedAt_ = at;
    return active();
}

QRect SelectionFrame::finish()
{
    grip_ = Grip::None;
    return target_;
}

} // namespace lsn::authoring
