/*
 * Each drag runs press, move, release, and these share start_, previous_, end_ and frame_, so move
 * and release do nothing until press has set dragging_. The records they build pass through put,
 * which draws first and then appends; the wipe of clearPage is the exception and is only drawn.
 * Stamped records share one DelayStamp, so they must be put in the order they were stamped.
 * Whether a region is lifted is asked of the player, not kept here, and both setTool and clearPage
 * drop such a region before they go on.
 */
#include "core/notes/NoteTools.h"

#include "core/notes/NotePlayer.h"

#include <QElapsedTimer>

namespace lsn {

namespace {

qint64 systemMs()
{
    // Started by the first call and shared by all callers, so times count from that call and do
    // not follow changes to the wall clock.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

qint16 c16(int v)
{
    // Out-of-range values stick to the edge instead of wrapping: 40000 becomes 32767, where a
    // plain cast would give -25536.
    return qint16(std::clamp(v, -32768, 32767));
}

} // namespace

NoteTools::NoteTools(NotePlayer& player, Target target, Sink sink, Clock clock)
    : player_(player), target_(std::move(target)), sink_(std::move(sink)),
      clock_(clock ? std::move(clock) : Clock(&systemMs))
{}

quint16 NoteTools::delay()
{
    // Reading the delay also moves the stamp on, so call this once per record. A gap of 70000 ms
    // is stored as 4464, its low 16 bits.
    return stamp_.next(clock_());
}

template <typename T> void NoteTools::put(const T& body)
{
    player_.apply(target_(), body);
    // The sink is asked again for each record, so the stream may change between two records of one
    // drag.
    if (QByteArray* stream = sink_ ? sink_() : nullptr)
        stream->append(noteRecord(body));
}

void NoteTools::setTool(NoteTool tool)
{
    // This must come before tool_ is set, because dropping a lifted region switches the tool to
    // the pointer.
    commit();
    dragging_ = false;
    frame_ = QRect();
    tool_ = tool;
}

// The delay stays 0 here: release stamps its record, while preview must not use up time on the
// shared stamp.
NoteLine NoteTools::lineTo(QPoint end) const
{
    NoteLine r;
    r.x1 = c16(start_.x());
    r.y1 = c16(start_.y());
    r.x2 = c16(end.x());
    r.y2 = c16(end.y());
    r.width = width();
    r.color = color_;
    r.style = lineStyle_;
    r.final = 1;
    return r;
}

bool NoteTools::press(QPoint at)
{
    if (tool_ == NoteTool::Pointer || tool_ == NoteTool::Text)
        return false;
    if (tool_ == NoteTool::Mark) {
        // A tick is two arms, a cross four, each drawn and recorded alone.
        std::vector<QPoint> ends;
        // From (100, 100) a tick runs to (88, 88) and (124, 76).
        if (markKind_ == 2)
            ends = {at + QPoint(12, 12), at + QPoint(-12, -12), at + QPoint(-12, 12),
                    at + QPoint(12, -12)};
        else
            ends = {at + QPoint(-12, -12), at + QPoint(24, -24)};
        for (QPoint end : ends) {
            NotePen arm;
            arm.x1 = c16(at.x());
            arm.y1 = c16(at.y());
            arm.x2 = c16(end.x());
            arm.y2 = c16(end.y());
            arm.width = quint8(penWidth_);
            arm.color = color_;
            // The stamp is not advanced, so the next stamped record's delay also covers the time
            // around the mark.
            arm.delay = 0;
            put(arm);
        }
        return false;
    }
    dragging_ = true;
    start_ = previous_ = end_ = at;
    // Pressure from the last stroke does not carry over; a level for this drag has to be set after
    // the press.
    pressure_ = 0;
    frame_ = QRect();
    return true;
}

void NoteTools::move(QPoint at)
{
    if (!dragging_)
        return;
    switch (tool_) {
    case NoteTool::Pen: {
        NotePen r;
        r.x1 = c16(previous_.x());
        r.y1 = c16(previous_.y());
        r.x2 = c16(at.x());
        r.y2 = c16(at.y());
        r.width = width();
        r.color = color_;
        r.delay = delay();
        put(r);
        // The next segment starts where this one ended, which keeps the stroke joined.
        previous_ = at;
        break;
    }
    case NoteTool::Line:
        // Nothing is recorded while a line is dragged; preview reads this end point and release
        // writes the one record.
        end_ = at;
        break;
    case NoteTool::Eraser:
        // A sized eraser wipes at each move, with the point as top left corner: size 20 at (50,
        // 60) covers up to (70, 80). Size 0 drags out a frame here and erases on release.
        if (eraserSize_ > 0) {
            NoteErase r;
            r.x1 = c16(at.x());
            r.y1 = c16(at.y());
            r.x2 = c16(at.x() + eraserSize_);
            r.y2 = c16(at.y() + eraserSize_);
            r.op = quint8(EraseOp::Square);
            r.delay = delay();
            put(r);
        } else {
            end_ = at;
            frame_ = noteRect(start_.x(), start_.y(), end_.x(), end_.y());
            NoteErase r;
            r.x1 = c16(start_.x());
            r.y1 = c16(start_.y());
            r.x2 = c16(end_.x());
            r.y2 = c16(end_.y());
            r.op = quint8(EraseOp::ShowFrame);
            r.delay = delay();
            put(r);
        }
        break;
    case NoteTool::Region:
        end_ = at;
        frame_ = noteRect(start_.x(), start_.y(), end_.x(), end_.y());
        break;
    default:
        break;
    }
}

void NoteTools::release(QPoint at)
{
    if (!dragging_)
        return;
    dragging_ = false;
    switch (tool_) {
    case NoteTool::Line: {
        // Waves and arrows end where the button is let go.
        if (lineStyle_ >= 8 && lineStyle_ <= 10)
            end_ = at;
        NoteLine r = lineTo(end_);
        r.delay = delay();
        put(r);
        break;
    }
    case NoteTool::Eraser:
        if (eraserSize_ == 0) {
            // The area comes from the last move, not from the release point, so it matches the
            // last frame recorded.
            NoteErase r;
            r.x1 = c16(start_.x());
            r.y1 = c16(start_.y());
            r.x2 = c16(end_.x());
            r.y2 = c16(end_.y());
            r.op = quint8(EraseOp::Area);
            r.delay = delay();
            put(r);
            frame_ = QRect();
        }
        break;
    case NoteTool::Region: {
        // Copied before the frame is reset, since the lift below still needs it. A press without a
        // move leaves it empty, and then nothing is lifted.
        const QRect rect = frame_;
        frame_ = QRect();
        tool_ = NoteTool::Pointer;
        if (rect.isEmpty())
            break;
        putRegion(rect, RegionOp::Lift);
        break;
    }
    default:
        break;
    }
}

// Region records name the right and bottom edges past the region.
void NoteTools::putRegion(const QRect& rect, RegionOp op)
{
    // QRect's right() is left + width - 1, so a region at left 10 with width 5 has right() 14 and
    // is written as 15.
    NoteRegion r;
    r.left = rect.left();
    r.top = rect.top();
    r.right = rect.right() + 1;
    r.bottom = rect.bottom() + 1;
    r.op = quint8(op);
    r.delay = delay();
    put(r);
}

std::optional<NoteLine> NoteTools::preview() const
{
    if (!dragging_ || tool_ != NoteTool::Line)
        return std::nullopt;
    NoteLine r = lineTo(end_);
    r.final = 0;
    return r;
}

QRect NoteTools::liftedRect() const
{
    return player_.liftedRegion() ? player_.liftedRect() : QRect();
}

void NoteTools::moveRegion(const QRect& rect)
{
    if (!player_.liftedRegion())
        return;
    putRegion(rect, RegionOp::Move);
}

bool NoteTools::commit()
{
    if (!player_.liftedRegion())
        return false;
    const QRect rect = player_.liftedRect();
    putRegion(rect, RegionOp::Drop);
    tool_ = NoteTool::Pointer;
    return true;
}

void NoteTools::commitText(NoteText text, quint32 pageColorValue)
{
    if (text.text.trimmed().isEmpty())
        return;
    // On a white page, 0x00FFFFFF, the inverse is 0, so black text is stored as 0x00000001.
    if (text.color == inverse(pageColorValue))
        text.color += 1;
    put(text);
}

void NoteTools::clearPage()
{
    // Dropping the region appends a record, so it must happen before the stream is cleared or that
    // record would remain in it.
    commit();
    if (QByteArray* stream = sink_ ? sink_() : nullptr)
        stream->clear();
    NoteErase wipe;
    wipe.op = quint8(EraseOp::WholeLayer);
    // Applied directly rather than through put, so the cleared stream stays empty.
    player_.apply(target_(), wipe);
    dragging_ = false;
    frame_ = QRect();
    tool_ = NoteTool::Pointer;
}

} // namespace lsn
