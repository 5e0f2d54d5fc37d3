#include "core/record/DrawCanvas.h"

#include "core/audio/AudioCapture.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventKinds.h"
#include "core/events/EventReader.h"
#include "core/events/EventWriter.h"
#include "core/events/PagePictureRecord.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/RecordingGate.h"
#include "core/record/TickSource.h"

#include <QCoreApplication>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lsn {
namespace {

// A second mark is written when a packet arrives this long after the
// previous record.
constexpr quint32 kSecondMarkGapMs = 999;

qint16 toInt16(double v)
{
    return static_cast<qint16>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

// The palette entry a blend pad was filled with.
quint8 paletteIndexOf(QRgb pixel)
{
    for (int i = 0; i < Palette::kCount; ++i)
        if ((Palette::rgb(i) & 0xFFFFFF) == (pixel & 0xFFFFFF))
            return static_cast<quint8>(i);
    return 0;
}

} // namespace

QString recordingStatusText()
{
    return QCoreApplication::translate("DrawCanvas", "状态：正在录制...");
}

QString recordingDoneStatusText()
{
    return QCoreApplication::translate("DrawCanvas", "状态：录制完毕");
}

QString clearScreenQuestion()
{
    return QCoreApplication::translate("DrawCanvas", "确定要清屏吗？");
}

DrawCanvas::DrawCanvas(TickSource& ticks, AudioCapture* capture, CanvasObserver* observer)
    : ticks_(ticks), capture_(capture), observer_(observer), painter_(*this),
      lastTick_(ticks.nowMs())
{
    setupPage(QSize(800, 600), 39);
}

DrawCanvas::~DrawCanvas()
{
    if (capture_ && !stopped_)
        capture_->close();
}

void DrawCanvas::setupPage(QSize size, int colorIndex)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(size.width());
    page->Entry.setHeight(size.height());
    page->Entry.setColorIndex(static_cast<quint8>(colorIndex));
    loadPage(std::move(page));
}

void DrawCanvas::loadPage(std::shared_ptr<TStreamZLibListV3> page)
{
    openPage(std::move(page), std::chrono::steady_clock::time_point::max());
}

void DrawCanvas::openPage(std::shared_ptr<TStreamZLibListV3> page,
                          std::chrono::steady_clock::time_point until)
{
    if (!page)
        return;
    // The rest of a page still being drawn is not wanted any more.
    if (drawingFrom_) {
        drawingFrom_.reset();
        painter_.endRebuild();
    }
    if (!stopped_)
        stopRecording();
    page_ = std::move(page);
    for (PageStreamPtr* slot :
         {&page_->LogoStream, &page_->EventStream, &page_->AudioStream, &page_->BackgroundStream,
          &page_->MediaTable, &page_->FlashStream, &page_->FileTable})
        if (!*slot)
            *slot = std::make_shared<MemoryStream>();
    gesture_ = {};
    preview_.reset();
    floatingRegion_.reset();
    textBox_ = {};
    selected_.reset();
    painter_.setup(page_);
    placeGrid();
    painter_.beginRebuild();
    drawingFrom_ = 0;
    drawMore(until);
}

bool DrawCanvas::drawMore(std::chrono::steady_clock::time_point until)
{
    if (!drawingFrom_)
        return true;
    const EventInterpreter::RenderPart part =
        painter_.rebuildPart(*page_->EventStream, *drawingFrom_, until);
    // A quit stopped it: the page stays as it was opened, still being drawn,
    // so that neither its length nor the time recording would go on from
    // are taken from the records drawn so far (a save stores it untouched).
    if (part.stopped)
        return false;
    if (!part.done) {
        drawingFrom_ = part.next;
        return false;
    }
    drawingFrom_.reset();
    pageDrawn();
    return true;
}

void DrawCanvas::pageDrawn()
{
    const qint16 last = painter_.endRebuild();
    wholePageDirty_ = true;
    continueObjectIds();
    // Recording goes on after what the page holds. The time index counts
    // packets, so on a page with voice it is at least the voice's length:
    // the last record's second (a second mark stamped with the packet it
    // followed) would be one short.
    const qint64 voiced = hasSound() ? recordedSeconds() : -1;
    timeIndex_ = static_cast<qint16>(std::min<qint64>(std::max<qint64>(last, voiced), 32767));
    eventStream().setPosition(eventStream().size());
    audioStream().setPosition(audioStream().size());
    setPageTime(std::max<qint64>(timeIndex_, 0) * 1000);
}

MemoryStream& DrawCanvas::eventStream() const
{
    return *page_->EventStream;
}

MemoryStream& DrawCanvas::audioStream() const
{
    return *page_->AudioStream;
}

bool DrawCanvas::hasSound() const
{
    return audioStream().size() > 0;
}

qint64 DrawCanvas::recordedSeconds() const
{
    return audioStream().size() / AudioPacket::kBytes;
}

bool DrawCanvas::appendRecord(QByteArrayView record, bool forced)
{
    finishDrawing();
    // Only a quit leaves the page unfinished here: nothing goes on top of
    // records that were never applied.
    if (isDrawingPage() || !passesGate(record, !stopped_, forced, hasSound()))
        return false;
    MemoryStream& events = eventStream();
    events.setPosition(events.size());
    events.write(record.data(), record.size());
    return true;
}

quint16 DrawCanvas::takeDelay()
{
    const quint32 now = ticks_.nowMs();
    const quint32 elapsed = now - lastTick_;
    lastTick_ = now;
    // A pause longer than the field holds wraps, as it always did.
    return stopped_ ? 0 : static_cast<quint16>(elapsed);
}

QByteArray DrawCanvas::recordBytes(quint8 kind, QByteArrayView body) const
{
    QByteArray bytes(kEventHeaderSize, '\0');
    bytes[0] = static_cast<char>(kind);
    qToLittleEndian<qint16>(timeIndex_, bytes.data() + 2);
    bytes.append(body.data(), body.size());
    return bytes;
}

bool DrawCanvas::makeRecord(quint8 kind, QByteArrayView body, bool forced)
{
    finishDrawing();
    // Drawn whether or not the gate keeps it, as the pen moved either way.
    painter_.draw(kind, timeIndex_, body);
    return appendRecord(recordBytes(kind, body), forced);
}

void DrawCanvas::advanceTimeIndex()
{
    if (timeIndex_ < std::numeric_limits<qint16>::max())
        ++timeIndex_;
}

void DrawCanvas::setPageTime(qint64 ms)
{
    pageTimeMs_ = ms;
    if (observer_)
        observer_->pageTimeChanged(ms);
}

void DrawCanvas::startRecording()
{
    finishDrawing();
    if (!stopped_ || isDrawingPage())
        return;
    // A page without voice starts its recording from second 0, beginning
    // with the drawing made before it.
    if (!hasSound()) {
        normalizePreRecording();
        timeIndex_ = 0;
        setPageTime(0);
    }
    lastTick_ = ticks_.nowMs();
    lastMarkAt_ = lastTick_; // a second counts from here like from a mark
    stopped_ = false;
    captureResult_ =
        capture_ ? capture_->open([this](const QByteArray& packet) { audioPacketArrived(packet); })
                 : -1;
    if (observer_)
        observer_->statusText(recordingStatusText());
}

void DrawCanvas::stopRecording()
{
    stopped_ = true;
    gesture_.mouseDown = false;
    if (capture_)
        capture_->close();
    if (observer_)
        observer_->statusText(recordingDoneStatusText());
}

void DrawCanvas::clearRecording()
{
    finishDrawing();
    stopRecording();
    eventStream().clear();
    audioStream().clear();
    // The ink is emptied the way a clear-screen record empties it.
    std::array<char, AreaClear::kSize> body;
    AreaClear().write(body.data());
    painter_.draw(static_cast<quint8>(EventKind::AreaClear), timeIndex_,
                  QByteArrayView(body.data(), body.size()));
    setPageTime(0);
}

bool DrawCanvas::clearScreen(Prompter& prompter)
{
    finishDrawing();
    if (hasSound() &&
        !prompter.ask({clearScreenQuestion(), QuestionButtons::OkCancel, MessageIcon::Question}))
        return false;
    commitPendingEdits();
    restoreDrawingHandlers();
    AreaClear clear; // operation 0, no points
    clear.delay = takeDelay();
    makeRecord(clear, false);
    if (!hasSound())
        eventStream().clear();
    return true;
}

void DrawCanvas::commitPendingEdits()
{
    // Nothing is pending while a page is drawn: whatever leaves something
    // pending draws the page whole first.
    gesture_.curvePoints = {};
    gesture_.curveStages = {};
    commitTextBox();
    if (floatingRegion_)
        dropFloatingRegion();
    finishCurve();
}

void DrawCanvas::restoreDrawingHandlers()
{
    gesture_.tabletDrives = false;
    gesture_.penDown = false;
}

void DrawCanvas::audioPacketArrived(const QByteArray& packet)
{
    // The voice holds whole seconds only, and only while recording.
    if (stopped_ || packet.size() != AudioPacket::kBytes)
        return;
    MemoryStream& audio = audioStream();
    audio.setPosition(audio.size());
    audio.write(packet);
    // The second ended when its last sound was captured, which may be a
    // little before the packet got here; the mark goes there, so the delays
    // after it count from the second's real end.
    const std::optional<quint32> age = capture_ ? capture_->deliveredAgeMs() : std::nullopt;
    const quint32 completedAt = ticks_.nowMs() - age.value_or(0);
    const auto elapsed = static_cast<qint32>(completedAt - lastTick_);
    // With the second's end known, nothing recorded since the previous mark
    // (or the start) means a whole second of sound went by without a
    // record, however the clock readings of the two ends round or the
    // capture's estimate settles: a silence marks every one of its seconds.
    const bool silentSecond = age && lastMarkAt_ && *lastMarkAt_ == lastTick_ && elapsed > 0;
    if (elapsed >= static_cast<qint32>(kSecondMarkGapMs) || silentSecond) {
        lastTick_ = completedAt;
        lastMarkAt_ = completedAt;
        SecondMark mark;
        mark.delay = static_cast<quint16>(elapsed);
        makeRecord(mark, false);
    }
    advanceTimeIndex();
}

void DrawCanvas::recordingTimerTick()
{
    if (stopped_)
        return;
    // Without a capture device time still advances, a second per tick.
    if (captureResult_ != 0)
        advanceTimeIndex();
    setPageTime(pageTimeMs_ + 1000);
}

// The drawing made before recording is kept, without the records of
// pictures and blend pads, which may since have moved or gone; those are
// announced again as they stand now, so a recording always begins with the
// current placement of every object.
void DrawCanvas::normalizePreRecording()
{
    MemoryStream& events = eventStream();
    MemoryStream kept;
    kept.reserve(events.size());
    EventReader reader(events);
    EventRecord record;
    // A damaged tail cannot be read by anyone; the new records follow what can.
    while (reader.next(record) && record.complete) {
        const bool picture = record.kind == 14 || record.kind == 8;
        const bool pad = record.kind == 21 && !record.body.isEmpty() && record.body[0] == 5;
        if (!picture && !pad)
            AppendRecord(kept, record.kind, record.time, record.body);
    }
    events.assign(kept.bytes());

    std::vector<QByteArray> announcements;
    {
        const PageSurface& surface = painter_.surface();
        const PageSurface::Guard guard = surface.lock();
        for (int i = 0; i < surface.layerCount(); ++i) {
            const Layer* layer = surface.layerAt(i);
            const QRect at = layer->location().toRect();
            if (layer->tag() > 0 && layer->tag() != kPagePictureResId) {
                ImageLayerOp op;
                op.resId = static_cast<quint16>(layer->tag());
                op.x = toInt16(at.left());
                op.y = toInt16(at.top());
                op.w = toInt16(at.width());
                op.h = toInt16(at.height());
                op.op = layer->drawMode() == DrawMode::Key ? 6 : 0;
                std::array<char, ImageLayerOp::kSize> body;
                op.write(body.data());
                announcements.push_back(recordBytes(14, QByteArrayView(body.data(), body.size())));
            } else if (layer->tag() <= -11) {
                Figure pad;
                pad.figureType = 5;
                pad.param = layer->tag();
                pad.width = tools_.penWidth;
                pad.color =
                    layer->image().isNull() ? 0 : paletteIndexOf(layer->image().pixel(0, 0));
                pad.brushStyle = tools_.brushStyle;
                pad.x1 = at.left();
                pad.y1 = at.top();
                pad.x2 = at.left() + at.width();
                pad.y2 = at.top() + at.height();
                std::array<char, Figure::kSize> body;
                pad.write(body.data());
                announcements.push_back(recordBytes(21, QByteArrayView(body.data(), body.size())));
            }
        }
    }
    for (const QByteArray& bytes : announcements)
        appendRecord(bytes, true);
}

void DrawCanvas::showMessage(const QString& text)
{
    if (observer_)
        observer_->showMessage(text);
}

} // namespace lsn
