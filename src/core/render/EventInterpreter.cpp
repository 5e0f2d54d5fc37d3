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
    return !stream_ || readStopped_ || readPos_ >= stream_->size();
}

bool EventInterpreter::readNext(EventRecord& record)
{
    if (atEnd())
        return false;
    EventReader reader(stream_->data() + readPos_, stream_->size() - readPos_);
    if (!reader.next(record)) {
        readStopped_ = true; // an unknown kind: the records after it cannot be found
        return false;
    }
    // The reader started at readPos_, so its offset and position count from there. With readPos_
    // at 100 and a record of 20 bytes, offset 0 becomes 100 and readPos_ then 120; the offset must
    // be shifted before readPos_ moves.
    record.offset += readPos_;
    readPos_ += reader.position();
    if (reader.stopReason() == ReadStop::ShortRecord)
        readStopped_ = true;
    return true;
}

std::optional<qint16> EventInterpreter::nextSecond() const
{
    if (atEnd())
        return std::nullopt;
    // A throwaway reader: neither readPos_ nor readStopped_ changes, so the same record is still
    // there for readNext.
    EventReader peek(stream_->data() + readPos_, stream_->size() - readPos_);
    EventRecord record;
    if (!peek.next(record))
        return std::nullopt;
    return record.time;
}

void EventInterpreter::rewind()
{
    readPos_ = 0;
    // Without this, a page that stopped at an unknown kind would stay at its end after the rewind.
    readStopped_ = false;
}

std::optional<PenPoint> EventInterpreter::penPointAt(const MemoryStream& stream,
                                                     qint64 offset) const
{
    constexpr qint64 size = kEventHeaderSize + PenPoint::kSize;
    // Subtracting the offset avoids an overflowing sum. A pen point cut short by the stream's end
    // is left to the general reader.
    if (offset < 0 || stream.size() - offset < size || stream.data()[offset] != 0)
        return std::nullopt;
    return PenPoint::read(stream.data() + offset + kEventHeaderSize);
}

std::optional<int> EventInterpreter::applyRecord(bool fast)
{
    if (budgetStopped_ || !readNext(record_))
        return std::nullopt;
    if (!admit(recordCost(record_), record_.offset, EventKind(record_.kind)))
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
    // Hidden is cleared even for a fast call, so the pointer follows records the voice has passed.
    // The test for second -1 comes later and so has the last word.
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
        // Reached only when the layer is in the wrong state, visible at second -1 or hidden at a
        // recorded second, so the lock is not taken for every record.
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
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::Interpreter, record.offset, EventKind(record.kind), error);
    }
}

// The same for a pen point read straight from the stream at `offset`.
void EventInterpreter::applyPenGuarded(const PenPoint& point, qint64 offset, qint16 second,
                                       const Flags& flags)
{
    second_ = second;
    if (profile_.tracksEditorState)
        editorTimeIndex_ = second;
    try {
        penPoint(point, second, flags);
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::Interpreter, offset, EventKind::PenPoint, error);
    }
}

void EventInterpreter::diagnose(DiagnosticSource source, qint64 offset,
                                std::optional<EventKind> kind, const std::exception& error) const
{
    reportDiagnostic(diagnostics_, Diagnostic{source, offset, kind, QString()}, error);
}

void EventInterpreter::settleInk()
{
    settleCredit_ = WorkBudget::kSettlePixels;
    ink_->settle();
}

bool EventInterpreter::refuse(qint64 offset, EventKind kind)
{
    if (budgetStopped_)
        return false;
    budgetStopped_ = true;
    reportDiagnostic(diagnostics_, Diagnostic{DiagnosticSource::WorkBudget, offset, kind,
                                              budget_.stoppedText(setup_.pageIndex)});
    return false;
}

qint64 EventInterpreter::fastForward(qint64 end)
{
    const InkQueue::Deferral deferral(*ink_);
    deferSlides_ = true;
    qint64 applied = 0;
    while (!atEnd() && position() < end && !stopRequested() && !budgetStopped_) {
        // Pen points, most of a page, are read straight from the stream.
        qint64 at = position();
        while (at < end && !stopRequested()) {
            const std::optional<PenPoint> p = penPointAt(*stream_, at);
            if (!p || !admit(penCost(*p), at, EventKind::PenPoint))
                break;
            const qint16 second = qFromLittleEndian<qint16>(stream_->data() + at + 2);
            applyPenGuarded(*p, at, second, timing(second, true));
            at += kEventHeaderSize + PenPoint::kSize;
            ++applied;
        }
        if (at != position()) {
            readPos_ = at;
            continue;
        }
        if (!applyRecord(true))
            break;
        ++applied;
    }
    deferSlides_ = false;
    showWantedSlide();
    return applied;
}

void EventInterpreter::setInkWorkers(int workers)
{
    ink_->setWorkers(workers);
}

void EventInterpreter::renderAll()
{
    // Held for the call: the page may be set up anew meanwhile.
    if (const std::shared_ptr<const MemoryStream> stream = stream_)
        renderAll(*stream);
}

void EventInterpreter::renderAll(const MemoryStream& stream)
{
    beginRender();
    renderPart(stream, 0, std::chrono::steady_clock::time_point::max());
    endRender();
}

void EventInterpreter::beginRender()
{
    const PageSurface::Guard guard = surface_.lock();
    if (layers_.ink)
        layers_.ink->setVisible(false);
}

EventInterpreter::RenderPart
EventInterpreter::renderPart(const MemoryStream& stream, qint64 from,
                             std::chrono::steady_clock::time_point until)
{
    const InkQueue::Deferral deferral(*ink_);
    EventRecord record;
    const Flags flags{true, true, true};
    const bool timed = until != std::chrono::steady_clock::time_point::max();
    qint64 at = from;
    while (at < stream.size()) {
        if (stopRequested())
            return {at, false, true};
        // A single record of a hostile page draws for milliseconds at most
        // (the budget counts its pixels), so looking at the clock between
        // records keeps a part close to its end time. Every part draws at
        // least one record, so parts always get to the end.
        if (timed && at != from && std::chrono::steady_clock::now() >= until)
            return {at, false};
        // Pen points, most of a page, are read straight from the stream.
        if (const std::optional<PenPoint> p = penPointAt(stream, at)) {
            if (!admit(penCost(*p), at, EventKind::PenPoint))
                break;
            applyPenGuarded(*p, at, qFromLittleEndian<qint16>(stream.data() + at + 2), flags);
            at += kEventHeaderSize + PenPoint::kSize;
            continue;
        }
        EventReader reader(stream.data() + at, stream.size() - at);
        if (!reader.next(record))
            break; // an unknown kind ends the stream
        record.offset += at;
        at += reader.position();
        if (!admit(recordCost(record), record.offset, EventKind(record.kind)))
            break;
        applyGuarded(record, flags);
    }
    return {at, true};
}

void EventInterpreter::endRender()
{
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
    const auto kind = static_cast<EventKind>(record.kind);
    // Only the kinds named here skip the settling, so a newly added kind settles by default. An
    // eraser point after 300 queued pen points, for example, finds all 300 on the ink.
    switch (kind) {
    case EventKind::PenPoint:
    case EventKind::PointerMove:
    case EventKind::LineFigure:
    case EventKind::MarkerPoint:
    case EventKind::RectFigure:
    case EventKind::EllipseFigure:
    case EventKind::SecondMark:
    case EventKind::Figure:
        break;
    default:
        ink_->settle();
        break;
    }
    switch (kind) {
    case EventKind::PenPoint:
        penPoint(record, flags);
        break;
    case EventKind::EraserPoint:
        eraserPoint(record, flags);
        break;
    case EventKind::PointerMove:
        pointerMove(record, flags);
        break;
    case EventKind::LineFigure:
        lineFigure(record, flags);
        break;
    case EventKind::MarkerPoint:
        markerPoint(record, flags);
        break;
    case EventKind::RectFigure:
    case EventKind::EllipseFigure:
        boxFigure(record, flags);
        break;
    case EventKind::ImageLegacy:
        imageLegacy(record, flags);
        break;
    case EventKind::SecondMark:
        if (const auto mark = record.as<SecondMark>())
            waitFor(record, mark->delay, flags);
        break;
    case EventKind::AreaClear:
        areaClear(record, flags);
        break;
    case EventKind::ImageLayerOp:
        imageLayerOp(record, flags);
        break;
    case EventKind::LessonPause:
        lessonPause(record, flags);
        break;
    case EventKind::TextBlock:
        textBlock(record, flags);
        break;
    case EventKind::RegionMove:
        regionMove(record, flags);
        break;
    case EventKind::TrackCue:
        trackCue(record);
        break;
    case EventKind::MediaCue:
        mediaCue(record, flags);
        break;
    case EventKind::Figure:
        figure(record, flags);
        break;
    case EventKind::SlideStep:
        slideStep(record, flags);
        break;
    case EventKind::Reserved9:
    case EventKind::Reserved11:
    case EventKind::LinkObject:
        break; // the body is consumed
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
        // The key colour is taken from the picture itself, at column 0, row 30, so a pointer
        // picture must be at least 31 rows high and hold its key colour at that pixel.
        layers_.cursor->setKey(image.pixel(0, 30));
        pointer_ = picture;
    }
    // Moved, not redrawn.
    layers_.cursor->setLocation(QRectF(at.x(), at.y(), kPointerSide, kPointerSide));
    // Raised on every move, since raiseStudentLayers, for one, puts other layers on top in
    // between.
    surface_.bringToFront(layers_.cursor);
}

// The student's marks stay above placed pictures, the current channel's on top.
void EventInterpreter::raiseStudentLayers()
{
    surface_.bringToFront(layers_.answers);
    surface_.bringToFront(layers_.notes);
    // With the answers channel current, the calls run answers, notes, answers, which leaves
    // answers on top and notes right below. Otherwise this repeats the notes call and the order
    // stays.
    surface_.bringToFront(noteChannel_ == NoteChannel::Answers ? layers_.answers : layers_.notes);
}

QImage EventInterpreter::composite() const
{
    ink_->settle();
    QImage image = surface_.composite();
    // The frame is painted on the returned picture alone, so it does not become part of a layer.
    if (!areaFrame_.visible || image.isNull())
        return image;
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(areaFrame_.bounds.normalized());
    return image;
}

bool EventInterpreter::compositeInto(QImage& target, const QRect& area) const
{
    ink_->settle();
    if (!surface_.compositeInto(target, area))
        return false;
    if (areaFrame_.visible) {
        QPainter painter(&target);
        // The frame can reach beyond `area`, and the clip keeps it off the rest of the target. It
        // is drawn without a shift, so the target must share the page's origin.
        painter.setClipRect(area);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(areaFrame_.bounds.normalized());
    }
    return true;
}

} // namespace lsn
