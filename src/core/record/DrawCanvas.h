#pragma once

#include "core/events/EventBodies.h"
#include "core/events/EventRecord.h"
#include "core/record/CanvasObjects.h"
#include "core/record/CanvasPainter.h"
#include "core/record/CanvasTools.h"
#include "core/render/InterpreterObserver.h"

#include <QByteArrayView>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace lsn {

class AudioCapture;
class MemoryStream;
class SlideDeckOpener;
class Prompter;
class TickSource;
class TStreamZLibListV3;

// The status texts the canvas shows while and after recording, and the
// question asked before clearing a recorded page's screen.
QString recordingStatusText();
QString recordingDoneStatusText();
QString clearScreenQuestion();

// What the canvas tells the window that shows it. Every call has an empty
// default.
class CanvasObserver
{
public:
    virtual ~CanvasObserver() = default;
    // Every pointer move over the canvas: the rulers' hair lines and the
    // coordinate panel follow it.
    virtual void cursorAt(QPoint /*point*/) {}
    // The first status panel.
    virtual void statusText(const QString& /*text*/) {}
    // The page's recorded length (milliseconds) changed.
    virtual void pageTimeChanged(qint64 /*ms*/) {}
    // A lesson pause met while an opened page is drawn.
    virtual void showMessage(const QString& /*text*/) {}
    // The area copy chose `frame` (page pixels, at least 1 x 1): what the
    // page shows there goes to the clipboard. Nothing is recorded.
    virtual void areaCopied(const QRect& /*frame*/) {}
};

enum class PointerButton { Left, Right };

// The text box of the text tool: where it stands, what it holds and its font.
struct TextBox
{
    bool visible = false;
    QPoint at;
    QString text; // lines separated by "\n"
    QString fontName = QStringLiteral("宋体");
    quint8 charset = 134; // GB2312
    int fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint32 fontColor = 1; // 0x00BBGGRR
    QSize size;            // follows the text (see DrawCanvas::setTextBoxText)
};

// The gesture in progress.
struct GestureState
{
    bool mouseDown = false; // a drawing gesture is in progress
    QPoint pressPoint;      // where it started
    QPoint lastPoint;       // the latest pointer position
    QPoint endPoint;        // the constrained end of a line

    // Brushes: where the previous sub-step ended and how wide it was.
    QPointF brushPoint;
    double brushWidth = 0;
    // The tablet drives a brush gesture: the mouse handlers stay off until
    // the drawing handlers are restored, so the mouse cannot draw a second
    // stroke.
    bool tabletDrives = false;
    bool penDown = false; // the tablet's tip is down

    QPoint lastStamp; // the symbol pen's last stamp

    // Multi-click shapes (arc, curve, polyline, closed figure,
    // parallelogram): their points P0..P3 and stages A..D.
    std::array<QPoint, 4> curvePoints{};
    std::array<bool, 4> curveStages{};
};

// The recording canvas of one page, without its window. Pointer, pressure,
// voice packets and a millisecond clock go in; the page's draw-event records
// come out, stamped with the time index (the voice's second) and the delay
// since the previous record, and each is drawn at once by the replay engine,
// so what the teacher sees is what the player replays.
//
// Everything runs on one thread (the window's): input, the recording timer
// and the capture's packets.
class DrawCanvas : private InterpreterObserver
{
public:
    // `ticks` and, when given, `capture` and `observer` must outlive the
    // canvas. Without a capture a recording has no voice and time advances
    // by the recording timer.
    explicit DrawCanvas(TickSource& ticks, AudioCapture* capture = nullptr,
                        CanvasObserver* observer = nullptr);
    ~DrawCanvas() override;
    DrawCanvas(const DrawCanvas&) = delete;
    DrawCanvas& operator=(const DrawCanvas&) = delete;

    // The page. setupPage starts a new, empty page of that size and palette
    // colour; loadPage takes a page read from a courseware (its streams and
    // resources become the canvas's) and draws its records.
    void setupPage(QSize size, int colorIndex);
    void loadPage(std::shared_ptr<TStreamZLibListV3> page);
    // Opens a page as loadPage does, but draws its records only until
    // `until`: a page that draws for seconds goes on in drawMore, called by
    // the window between its events, so the window keeps taking its input
    // (a quit above all) meanwhile. Whatever would change the page or read
    // its recording state (a record, a store, recording) first draws the
    // rest at once; opening another page drops the rest.
    void openPage(std::shared_ptr<TStreamZLibListV3> page,
                  std::chrono::steady_clock::time_point until);
    bool isDrawingPage() const { return drawingFrom_.has_value(); }
    // Draws more of the page being opened until `until`; true once it is
    // whole (also when nothing was left).
    bool drawMore(std::chrono::steady_clock::time_point until);
    // Draws what is left of the page being opened, at once; after a quit's
    // stop the page stays unfinished (isDrawingPage) and takes no records.
    void finishDrawing() { drawMore(std::chrono::steady_clock::time_point::max()); }
    const std::shared_ptr<TStreamZLibListV3>& page() const { return page_; }
    MemoryStream& eventStream() const;
    MemoryStream& audioStream() const;
    // The page has voice: its audio stream is not empty.
    bool hasSound() const;
    // Whole seconds of voice.
    qint64 recordedSeconds() const;

    // Recording state.
    bool isStopped() const { return stopped_; }
    qint16 timeIndex() const { return timeIndex_; }
    quint32 lastRecordTick() const { return lastTick_; }
    qint64 pageTimeMs() const { return pageTimeMs_; }
    int captureResult() const { return captureResult_; }

    // The one entry of records into the event stream (header and body). A
    // record passes while recording or when forced; otherwise the gate's
    // table decides. False when it was dropped or is not a whole record.
    bool appendRecord(QByteArrayView record, bool forced);
    // A record built elsewhere (an object placed on the page): drawn at the
    // current time index and appended through the gate like the canvas's own.
    bool drawRecord(quint8 kind, QByteArrayView body, bool forced)
    {
        return makeRecord(kind, body, forced);
    }
    // Milliseconds since the previous record's delay was taken (0 while
    // stopped); the moment moves on either way.
    quint16 takeDelay();

    void startRecording();
    void stopRecording();
    // Records the page again from nothing: stops, empties the event and
    // audio streams and the ink.
    void clearRecording();
    // "清屏": on a page with voice the teacher is asked first; false when
    // the answer was no. A page without voice loses its records too.
    bool clearScreen(Prompter& prompter);
    // Finishes what a tool left open and chooses the default mouse.
    void commitPendingEdits();
    // The text tool's box: a press places it; the window edits its text and
    // font here; committing draws its lines and records them (a blank box
    // just goes), cancelling drops it.
    const TextBox& textBox() const { return textBox_; }
    void setTextBoxText(const QString& text);
    void setTextBoxFont(const QString& name, int size, bool bold, bool italic, bool underline);
    void setTextBoxColor(quint32 colorValue);
    void commitTextBox();
    void cancelTextBox();

    // The region the area-move tool lifted, while it floats; moving it is
    // recorded, and committing pending edits drops it where it is.
    const std::optional<QRect>& floatingRegion() const { return floatingRegion_; }
    void moveFloatingRegion(const QRect& to);

    // The editor's grid on the page colour layer, cells of `cell` pixels
    // (none when empty): shown under the ink, never recorded or saved, and
    // kept from page to page.
    void setPageGrid(QSize cell);
    QSize pageGrid() const { return gridCell_; }
    // Objects: pictures, the page picture and blend pads (CanvasObjects.cpp).
    // Each change is drawn by the replay engine from the record the player
    // will read; whether the record is kept follows the recording gate.
    void setPictureOptions(const PictureOptions& options) { pictureOptions_ = options; }
    const PictureOptions& pictureOptions() const { return pictureOptions_; }
    // A picture file placed at (1, 1) with its (limited) natural size; the
    // select tool is chosen and the new object selected.
    PictureInsert insertPictureFile(const QString& path, PictureMode mode);
    // A picture given by its bytes or pixels (basic shapes, emoticons,
    // pasted pictures): transparent on its top-left pixel, stored without
    // loss, placed at `at` (an empty size keeps its natural size), its
    // placement recorded even before recording, and selected.
    PictureInsert insertPictureBytes(const QByteArray& bytes, const QRect& at);
    PictureInsert insertPicture(const QImage& image, const QRect& at);
    // "插入小节图片(始终强制显示)": replaces the page picture; recorded only
    // when the page is stored (prepareForStore).
    PictureInsert insertPagePicture(const QString& path);
    // Called before the page is written: puts the page picture's record
    // first and, on a page never recorded, records where every object
    // stands, so what the teacher placed is what the lesson opens with.
    void prepareForStore();

    // The object under `point` (topmost first): a picture, the page picture
    // or a blend pad.
    std::optional<int> objectAt(QPoint point) const;
    // Selects the object with that tag (none clears the selection).
    void selectObject(std::optional<int> tag);
    std::optional<int> selectedObject() const { return selected_; }
    // Where the selected object lies, in page pixels.
    std::optional<QRectF> selectedBounds() const;
    // The selection frame moved or resized the selected object.
    void placeSelected(const QRect& to);
    void bringSelectedToFront();
    void sendSelectedToBack();
    void deleteSelected();
    void fillPageWithSelected();
    void naturalSizeOfSelected();
    // "选择对象(快捷键 3)": selects the topmost object and ends in the
    // default mouse, under which a press selects the object under it.
    void chooseSelectTool();
    ObjectCommands objectCommands() const;
    // The objects of the page, bottom to top.
    std::vector<int> objectTags() const;

    // The next object id of the page (blend pads take -(id) - 10).
    int nextObjectId() { return ++objectIdCounter_; }
    // The canvas's own mouse handlers come back (after a tablet brush).
    void restoreDrawingHandlers();

    // One second of captured voice.
    void audioPacketArrived(const QByteArray& packet);
    // The once-a-second recording timer.
    void recordingTimerTick();

    // Slide-show pages (CanvasSlides.cpp). With an opener set before the
    // page is set up, a slide-show page shows its slides under the ink.
    // A page's rebuild ends early once `stop` is requested (the program is
    // closing).
    void setStopToken(std::stop_token stop) { painter_.setStopToken(std::move(stop)); }
    // A slide step shows slide `slideIndex` (from 1) at once and is kept as
    // a record only while recording. Clearing the ink of `area` is kept as
    // the area eraser's records are.
    void setSlideDecks(SlideDeckOpener* opener);
    int shownSlide() const;
    bool recordSlideStep(qint32 slideIndex, quint8 stepAction);
    bool clearSlideInk(const QRect& area);

    // Input, in page pixels. Pressure is the tablet's raw value.
    ToolState& tools() { return tools_; }
    const ToolState& tools() const { return tools_; }
    const GestureState& gesture() const { return gesture_; }
    void mousePress(QPoint point, PointerButton button);
    void mouseMove(QPoint point);
    void mouseRelease(QPoint point, PointerButton button);
    void tabletPacket(QPoint point, int pressure, bool tipDown);

    // The record a line, box or shape gesture would make if released now, or
    // the area being erased: the window draws it as the rubber band. The ink
    // is touched only when the gesture ends.
    const std::optional<EventRecord>& shapePreview() const { return preview_; }

    // What the teacher sees.
    const PageSurface& surface() const { return painter_.surface(); }
    QImage composite() const { return painter_.composite(); }

    // What changed on the page since the previous call, in page pixels: the
    // drawing the records made, the shape preview where it was and where it
    // is now, and the floating region's old and new place. Empty when
    // nothing did; the whole page after a page is set up or opened. The
    // window repaints only this, composing it with composeInto.
    QRect takeDirtyRect();
    // Composes `rect` of the page as shown into `target` and leaves the rest
    // of it alone. A target not yet of the page's size and premultiplied
    // ARGB format gets the whole page.
    void composeInto(QImage& target, const QRect& rect) const;

private:
    // Builds a record stamped with the time index, draws it and appends it
    // through the gate.
    template <typename Body>
    bool makeRecord(const Body& body, bool forced, EventKind kind = Body::kKind)
    {
        std::array<char, Body::kSize> bytes;
        body.write(bytes.data());
        return makeRecord(static_cast<quint8>(kind), QByteArrayView(bytes.data(), Body::kSize),
                          forced);
    }
    bool makeRecord(quint8 kind, QByteArrayView body, bool forced);
    QByteArray recordBytes(quint8 kind, QByteArrayView body) const;
    void advanceTimeIndex();
    void setPageTime(qint64 ms);
    void normalizePreRecording();

    // Gestures (CanvasPens.cpp).
    void press(QPoint point, PointerButton button);
    void move(QPoint point);
    void release(QPoint point, PointerButton button);
    void penMove(QPoint point);
    void brushMove(QPoint point);
    double brushTargetWidth() const;
    quint8 penRecordWidth() const;
    void stampSymbol(QPoint point);
    int symbolWidth() const;

    // Lines, boxes, shapes, marks and the area eraser (CanvasShapes.cpp).
    bool startsWithPointerMove(PointerButton button) const;
    bool isSingleDragShape() const;
    void shapeMove(QPoint point);
    void shapeRelease(QPoint point);
    void drawMark(QPoint point);
    bool isMultiClickShape() const;
    void curveMove(QPoint point);
    void curveRelease(QPoint point, PointerButton button);
    void finishCurve();
    void polylineVertex(QPoint point);
    EventRecord curveFigure(quint8 type, const std::array<QPoint, 4>& points, quint16 delay) const;
    void continueObjectIds();
    void liftRegion();
    void dropFloatingRegion();
    void regionRecord(const QRect& area, quint8 op);
    void placeTextBox(QPoint point);
    void fitTextBox();
    // The record the gesture makes, with `delay`; nothing for tools without one.
    std::optional<EventRecord> shapeRecord(quint16 delay) const;
    void pointerMoveAt(QPoint point, bool forced);
    template <typename Body> EventRecord previewOf(const Body& body, EventKind kind) const
    {
        EventRecord record;
        record.kind = static_cast<quint8>(kind);
        record.time = timeIndex_;
        record.body.resize(Body::kSize);
        body.write(record.body.data());
        return record;
    }

    void placeGrid(); // CanvasGrid.cpp
    void pageDrawn();

    // What the replay engine asks of the editor.
    void showMessage(const QString& text) override;
    // Where the shape preview draws, or an empty rectangle.
    QRect previewReach() const;

    // Objects (CanvasObjects.cpp).
    PictureInsert placeNewPicture(const LoadedPicture& picture, int id, bool transparent,
                                  const QRect& at, bool forcedPlacement);
    bool recordsObjectChanges() const { return !stopped_ || hasSound(); }
    void objectRecord(int tag, quint8 op, const QRect& rect, bool append);
    void drawObjectRecord(EventKind kind, QByteArrayView body, int tag, bool append);
    QRect objectReach(int tag) const;
    bool resourceStillNamed(int id) const;
    bool neverRecorded() const;
    PictureOptions pictureOptions_;
    std::optional<int> selected_;

    TickSource& ticks_;
    AudioCapture* capture_;
    CanvasObserver* observer_;
    CanvasPainter painter_;
    std::shared_ptr<TStreamZLibListV3> page_;

    bool stopped_ = true;
    qint16 timeIndex_ = -1;
    quint32 lastTick_ = 0;
    qint64 pageTimeMs_ = 0;
    int captureResult_ = 0;
    // The tick of the latest second mark (or of the recording's start).
    std::optional<quint32> lastMarkAt_;

    ToolState tools_;
    GestureState gesture_;
    std::optional<EventRecord> preview_;
    std::optional<QRect> floatingRegion_;
    // What the window was last told it shows of the preview and the region.
    QRect shownPreview_;
    QRect shownRegion_;
    TextBox textBox_;
    int objectIdCounter_ = 0;
    QSize gridCell_;
    bool tabletSeen_ = false; // a tablet has sent pressure
    int lastPressure_ = 0;
    // Where the drawing of the page being opened goes on; none once whole.
    std::optional<qint64> drawingFrom_;
    // The page's ink came into view: the window repaints all of it.
    bool wholePageDirty_ = false;
};

} // namespace lsn
