#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

class QPainter;

namespace lsn::authoring {

// The frame with eight handles over the selected object: where a press
// grabs it (the body moves the object, a handle resizes it from that side)
// and the rectangle a drag gives. The canvas view draws it and hands the
// final rectangle to the canvas, which records the change.
class SelectionFrame
{
public:
    enum class Grip {
        None,
        Body,
        TopLeft,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left
    };

    static constexpr int kHandle = 6; // side of a handle, in pixels

    // What `point` grabs of a frame around `bounds`.
    static Grip gripAt(const QRect& bounds, QPoint point);
    // `bounds` dragged by `delta` through `grip`; never smaller than 1 x 1.
    static QRect dragged(const QRect& bounds, Grip grip, QPoint delta);
    static Qt::CursorShape cursorFor(Grip grip);
    // Frame and handles around `bounds`.
    static void paint(QPainter& painter, const QRect& bounds);
    // What painting the frame around `bounds` touches.
    static QRect reach(const QRect& bounds);

    // A drag of the frame: begins on a grip of `bounds`, follows the
    // pointer and ends with the rectangle it reached.
    bool begin(const QRect& bounds, QPoint at);
    void follow(QPoint at) { target_ = dragged(start_, grip_, at - grabbedAt_); }
    bool active() const { return grip_ != Grip::None; }
    QRect target() const { return target_; }
    // The rectangle reached, and the drag is over.
    QRect finish();

private:
    Grip grip_ = Grip::None;
    QRect start_;
    QRect target_;
    QPoint grabbedAt_;
};

} // namespace lsn::authoring
