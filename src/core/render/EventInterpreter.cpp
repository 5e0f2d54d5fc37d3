#include "core/render/EventInterpreter.h"

#include "core/format/StreamZLibListV3.h"
#include "core/raster/InkQueue.h"
#include "core/raster/PageSurface.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"

#include <QPainter>
#include <QtEndian>
#include <exception>

namespace lsn {

PageSetup PageSetup::of(const TStreamZLibListV3& page, int pageIndex, int fileVersion,
                        SetupMode mode)
{
    PageSetup setup;
    setup.size = QSize(page.Entry.width(), page.Entry.height());
    setup.colorIndex = page.Entry.colorIndex();
    setup.pageIndex = pageIndex;
    setup.fileVersion = fileVersion;
    setup.mode = mode;
    return setup;
}

EventInterpreter::EventInterpreter(PageSurface& surface, PlaybackPacer& pacer,
                                   InterpreterObserver& observer, PlaybackProfile profile)
    : surface_(surface), pacer_(pacer), observer_(observer), profile_(profile),
      animations_(surface), ink_(std::make_unique<InkQueue>(surface))
{}

EventInterpreter::~EventInterpreter() = default;

bool EventInterpreter::atEnd() const
{
    return !reader_ || reader_->stopReason() != ReadStop::None || position() >= stream_->size();
}

std::optional<qint16> EventInterpreter::nextSecond() const
{
    if (atEnd())
        return std::nullopt;
    EventReader peek = *reader_;
    EventRecord record;
    if (!peek.next(record))
        return std::nullopt;
    return record.time;
}

void EventInterpreter::rewind()
{
    if (stream_)
        seatReader(0);
}

void EventInterpreter::seatReader(qint64 offset)
{
    reader_.emplace(stream_->data() + offset, stream_->size() - offset);
    readerBase_ = offset;
}

std::optional<PenPoint> EventInterpreter::penPointAt(const MemoryStream& stream,
                                                     qint64 offset) const
{
    constexpr qint64 size = kEventHeaderSize + PenPoint::kSize;
    if (offset < 0 || stream.size() - offset < size || stream.data()[offset] != 0)
        return std::nullopt;
    return PenPoint::read(stream.data() + offset + kEventHeaderSize);
}

std::optional<int> EventInterpreter::applyRecord(bool fast)
{
    if (!reader_ || !reader_->next(record_))
        return std::nullopt;
    apply(record_, fast);
    return record_.time == -1 ? 0 : int(record_.time);
}

// The timing steps of the replay: a record whose second the voice has passed
// is drawn at once with the pointer still moving; records made before the
// recording began are drawn at once, hidden, with the ink out of sight until
// the first recorded one.
EventInterpreter::Flags EventInterpreter::timing(qint16 second, bool fast)
{
    Flags flags{fast, fast, false};
    if (!profile_.waits)
        return flags;
    if (pacer_.voicePassed(second)) {
        flags.fast = true;
        flags.hidden = false;
    }
    const bool before = second == -1;
    if (before)
        flags.fast = flags.hidden = true;
    // Only this thread changes the flag; the lock is for the view reading it.
    if (layers_.ink && layers_.ink->isVisible() == before) {
        const PageSurface::Guard guard = surface_.lock();
        layers_.ink->setVisible(!before);
    }
    pacer_.recordRead(second);
    return flags;
}

void EventInterpreter::apply(const EventRecord& record, bool fast)
{
    applyGuarded(record, timing(record.time, fast));
}

void EventInterpreter::applyGuarded(const EventRecord& record, const Flags& flags)
{
    second_ = record.time;
    if (profile_.tracksEditorState)
        editorTimeIndex_ = record.time;
    // One damaged record must not end the page.
    try {
        dispatch(record, flags);
    } catch (const std::exception&) {
    }
}

// The same for a pen point read straight from the stream.
void EventInterpreter::applyPenGuarded(const PenPoint& point, qint16 second, const Flags& flags)
{
    second_ = second;
    if (profile_.tracksEditorState)
        editorTimeIndex_ = second;
    try {
        penPoint(point, second, flags);
    } catch (const std::exception&) {
    }
}

qint64 EventInterpreter::fastForward(qint64 end)
{
    const InkQueue::Deferral deferral(*ink_);
    qint64 applied = 0;
    while (reader_ && position() < end) {
        // Pen points, most of a page, are read straight from the stream.
        qint64 at = position();
        while (at < end) {
            const std::optional<PenPoint> p = penPointAt(*stream_, at);
            if (!p)
                break;
            const qint16 second = qFromLittleEndian<qint16>(stream_->data() + at + 2);
            applyPenGuarded(*p, second, timing(second, true));
            at += kEventHeaderSize + PenPoint::kSize;
            ++applied;
        }
        if (at != position()) {
            seatReader(at);
            continue;
        }
        if (!applyRecord(true))
            break;
        ++applied;
    }
    return applied;
}

void EventInterpreter::setInkWorkers(int workers)
{
    ink_->setWorkers(workers);
}

void EventInterpreter::renderAll()
{
    if (stream_)
        renderAll(*stream_);
}

void EventInterpreter::renderAll(const MemoryStream& stream)
{
    {
        const PageSurface::Guard guard = surface_.lock();
        if (layers_.ink)
            layers_.ink->setVisible(false);
    }
    {
        const InkQueue::Deferral deferral(*ink_);
        EventRecord record;
        const Flags flags{true, true, true};
        qint64 at = 0;
        while (at < stream.size()) {
            // Pen points, most of a page, are read straight from the stream.
            if (const std::optional<PenPoint> p = penPointAt(stream, at)) {
                applyPenGuarded(*p, qFromLittleEndian<qint16>(stream.data() + at + 2), flags);
                at += kEventHeaderSize + PenPoint::kSize;
                continue;
            }
            EventReader reader(stream.data() + at, stream.size() - at);
            if (!reader.next(record))
                break; // an unknown kind ends the stream
            at += reader.position();
            applyGuarded(record, flags);
        }
    }
    const PageSurface::Guard guard = surface_.lock();
    if (layers_.ink)
        layers_.ink->setVisible(true);
    surface_.bringToFront(layers_.notes);
}

void EventInterpreter::dispatch(const EventRecord& record, const Flags& flags)
{
    // Queued pen strokes must be on the ink before anything else reads or
    // changes the surface. Pointer moves and second marks do neither; pens,
    // lines and figures queue what they can and settle before anything else.
    switch (record.kind) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
    case 21:
        break;
    default:
        ink_->settle();
        break;
    }
    switch (record.kind) {
    case 0:
        penPoint(record, flags);
        break;
    case 1:
        eraserPoint(record, flags);
        break;
    case 2:
        pointerMove(record, flags);
        break;
    case 3:
        lineFigure(record, flags);
        break;
    case 4:
        markerPoint(record, flags);
        break;
    case 5:
    case 6:
        boxFigure(record, flags);
        break;
    case 8:
        imageLegacy(record, flags);
        break;
    case 10:
        if (const auto mark = record.as<SecondMark>())
            waitFor(record, mark->delay, flags);
        break;
    case 12:
        areaClear(record, flags);
        break;
    case 14:
        imageLayerOp(record, flags);
        break;
    case 16:
        lessonPause(record, flags);
        break;
    case 17:
        textBlock(record, flags);
        break;
    case 18:
        regionMove(record, flags);
        break;
    case 19:
        trackCue(record);
        break;
    case 20:
        mediaCue(record, flags);
        break;
    case 21:
        figure(record, flags);
        break;
    case 23:
        slideStep(record, flags);
        break;
    default:
        break; // 9, 11 and 22: the body is consumed
    }
}

void EventInterpreter::waitFor(quint8 kind, qint16 second, quint16 delay, const Flags& flags)
{
    if (flags.fast || flags.quiet || !profile_.waits)
        return;
    pacer_.wait(delay, kind, second);
}

void EventInterpreter::report(QPoint point, const Flags& flags, bool alsoWhenFast)
{
    if (flags.quiet || !profile_.reportsPositions || (flags.fast && !alsoWhenFast))
        return;
    observer_.drawingAt(point);
}

void EventInterpreter::showPointer(PointerPicture picture, QPoint at, const Flags& flags)
{
    if (flags.hidden || flags.quiet || !profile_.showsPointer || picture == PointerPicture::None)
        return;
    if (at.x() < 1 || at.y() < 1 || !layers_.cursor)
        return;
    const PageSurface::Guard guard = surface_.lock();
    if (picture != pointer_) {
        const QImage& image = pointerPicture(picture);
        surface_.setLayerImage(layers_.cursor, image);
        layers_.cursor->setKey(image.pixel(0, 30));
        pointer_ = picture;
    }
    // Moved, not redrawn.
    layers_.cursor->setLocation(QRectF(at.x(), at.y(), kPointerSide, kPointerSide));
    surface_.bringToFront(layers_.cursor);
}

// The student's marks stay above placed pictures, the current channel's on top.
void EventInterpreter::raiseStudentLayers()
{
    surface_.bringToFront(layers_.answers);
    surface_.bringToFront(layers_.notes);
    surface_.bringToFront(noteChannel_ == NoteChannel::Answers ? layers_.answers : layers_.notes);
}

QImage EventInterpreter::composite() const
{
    ink_->settle();
    QImage image = surface_.composite();
    if (!areaFrame_.visible || image.isNull())
        return image;
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(areaFrame_.bounds.normalized());
    return image;
}

} // namespace lsn
