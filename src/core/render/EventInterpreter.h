#pragma once

#include "core/diagnostics/Diagnostics.h"
#include "core/events/EventReader.h"
#include "core/events/EventRecord.h"
#include "core/format/CoursewareLayout.h"
#include "core/raster/AnimatedPictures.h"
#include "core/raster/PointerPictures.h"
#include "core/raster/WorkBudget.h"
#include "core/render/PlaybackProfile.h"
#include "core/render/SlideDeck.h"
#include "core/render/StrokeIndex.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>

class QPainter;

namespace lsn {

class InkQueue;
class InterpreterObserver;
class Layer;
class MemoryStream;
class PageSurface;
class PlaybackPacer;
class TStreamZLibListV3;

enum class SetupMode {
    Timed,   // the player's replay: a transparent ink layer over the background
    Instant, // the whole stream at once: an ink layer keyed on the page colour
};

// Which of the student's layers stays on top after a picture is placed.
enum class NoteChannel { Answers = 3, Notes = 4 };

// What a page is set up with.
struct PageSetup
{
    QSize size;
    int colorIndex = 39; // palette index; 255 a slide-show page (drawn white)
    int pageIndex = 0;   // 0-based position of the page in the courseware
    // The courseware's format version as the player reads it.
    int fileVersion = FormatVersion::kWritten;
    SetupMode mode = SetupMode::Timed;
    // Timed setup writes and announces the page's window objects.
    bool withObjects = true;
    // Instant setup renders the whole event stream.
    bool renderStream = true;

    // Size and colour from the page's entry.
    static PageSetup of(const TStreamZLibListV3& page, int pageIndex, int fileVersion,
                        SetupMode mode);
    bool slideShowPage() const { return colorIndex == kSlidePageColorIndex; }
};

// The fixed layers of a set-up page; null until set up (the logo only when
// the page has one). They stay valid until the next setup.
struct PageLayers
{
    Layer* ink = nullptr;
    Layer* cursor = nullptr;
    Layer* notes = nullptr;
    Layer* answers = nullptr;
    Layer* shape = nullptr;  // the figure scratch surface, hidden
    Layer* region = nullptr; // the floating region of kind 18, tag -1
    Layer* logo = nullptr;
};

// The dotted frame shown while an area is being chosen; drawn by the view.
struct AreaFrame
{
    bool visible = false;
    QRect bounds;
};

// Turns a page's draw-event records back into the picture: sets up the
// page surface for a page and applies records to it one at a time (timed
// replay, through a pacer) or all at once. What differs between the player,
// its instant rendering, dubbing and the editor's rebuild comes from the
// profile.
//
// Each record is applied under the surface's lock, and inside its own guard:
// a failure loses that record only. Waits happen outside the lock. Layers are
// found by the pointers kept in layers(), never by tag 0.
class EventInterpreter
{
public:
    // The surface, pacer and observer must outlive the interpreter.
    EventInterpreter(PageSurface& surface, PlaybackPacer& pacer, InterpreterObserver& observer,
                     PlaybackProfile profile = PlaybackProfile::instantPlayer());
    ~EventInterpreter();
    EventInterpreter(const EventInterpreter&) = delete;
    EventInterpreter& operator=(const EventInterpreter&) = delete;

    void setProfile(const PlaybackProfile& profile) { profile_ = profile; }
    const PlaybackProfile& profile() const { return profile_; }
    void setNoteChannel(NoteChannel channel) { noteChannel_ = channel; }
    // Where page objects are written; defaultObjectFolder() unless set.
    void setObjectFolder(const QString& folder) { objectFolder_ = folder; }
    // The stroke index is kept unless switched off.
    void setStrokeIndexEnabled(bool enabled) { indexEnabled_ = enabled; }
    const StrokeIndex& strokeIndex() const { return index_; }
    // Where the faults the interpreter goes past are reported (a record
    // skipped, a part of the page set-up left out); nowhere unless set. Set
    // it before the interpreter is used from another thread.
    void setDiagnostics(DiagnosticsCallback callback) { diagnostics_ = std::move(callback); }
    const DiagnosticsCallback& diagnostics() const { return diagnostics_; }
    // Ends fastForward and renderAll early once a stop is requested (the
    // program is closing, the work was cancelled); what was drawn stays.
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }
    bool stopRequested() const { return stop_.stop_requested(); }
    // What a replay of one page may draw (WorkBudget::kPagePixels unless
    // set); counted afresh at every setupPage. Once a record would go past
    // it, no more records of the page are applied: applyRecord gives
    // nothing, fastForward and renderAll return, and the diagnostics are
    // told once. Records applied one at a time (apply) are not counted: the
    // canvas draws what is being recorded.
    void setWorkBudget(qint64 pixels) { budget_.setLimit(pixels); }
    const WorkBudget& workBudget() const { return budget_; }
    // The page met its budget: the rest of its records are left out.
    bool budgetSpent() const { return budgetStopped_; }
    // Opens the presentations of slide-show pages (must outlive the
    // interpreter). With one, the timed setup of a slide-show page shows its
    // slides as the page's background and slide steps turn them; without,
    // the page's slide show is handed to the window as a file.
    void setSlideDecks(SlideDeckOpener* opener) { slideDecks_ = opener; }
    // The slide the background shows (counted from 1), 0 for none.
    int shownSlide() const { return shownSlide_; }
    // Why the current slide-show page shows no slides (None otherwise).
    SlideDeckProblem slideProblem() const { return slideProblem_; }

    // Resets the surface for `page` and keeps the page (its streams and
    // resources) for the records that follow. Timed: the page objects are
    // written and announced, the event stream is left at its start. Instant:
    // no objects; the whole event stream is rendered at once.
    void setupPage(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup);

    // Reads the next record of the page's event stream and applies it; gives
    // its second (0 for -1), or nothing when the stream is exhausted (an
    // unknown kind ends it). `fast` draws without waiting, pointer or the
    // reports that fast replay skips.
    std::optional<int> applyRecord(bool fast);
    bool atEnd() const;
    // The second of the record applyRecord would read next.
    std::optional<qint16> nextSecond() const;
    // Byte offset of the next record within the event stream.
    qint64 position() const { return readPos_; }
    // Moves back to the first record.
    void rewind();

    // Applies records as applyRecord(true) does until the stream position
    // reaches `end` or the stream ends (a seek); gives how many were read.
    // Pen strokes are drawn by the ink workers meanwhile, and the surface
    // stays locked through long runs of them.
    qint64 fastForward(qint64 end);

    // Applies every record of the page's event stream (or of `stream`, which
    // must outlive the call) from its start, with the ink hidden until the
    // end, without waits, pointer or reports.
    void renderAll();
    void renderAll(const MemoryStream& stream);
    // The same in parts, so that a window can take its input between them:
    // beginRender hides the ink, each renderPart applies the records of
    // `stream` from byte `from` (one at least) until `until` has passed, and
    // endRender shows the ink again. A part gives where the next one starts,
    // and whether the page is done (its end, an unknown kind or the budget)
    // or was stopped before it was: a stopped page is not the page, and
    // nothing is to be taken from it as if it were.
    struct RenderPart
    {
        qint64 next = 0;
        bool done = false;
        bool stopped = false;
    };
    void beginRender();
    RenderPart renderPart(const MemoryStream& stream, qint64 from,
                          std::chrono::steady_clock::time_point until);
    void endRender();

    // Band workers that draw pen strokes during renderAll and fastForward;
    // 0 draws them on the calling thread. The picture is the same either
    // way. By default one per core (at most four).
    void setInkWorkers(int workers);

    // Applies one record as read (for tests and tools); `fast` as above.
    void apply(const EventRecord& record, bool fast);

    // Drops the decoded pixels kept for a resource whose bytes were
    // replaced, so the next placement decodes them afresh.
    void forgetPicture(quint16 resId) { decodedPictures_.erase(resId); }

    const PageLayers& layers() const { return layers_; }
    AreaFrame areaFrame() const { return areaFrame_; }
    QPoint currentPoint() const { return currentPoint_; }
    QColor lineColour() const { return QColor::fromRgb(lineRgb_); }
    int animatedPictureCount() const { return animations_.count(); }
    // Kinds 19 and 20 as last read, whether or not they were applied.
    const std::optional<TrackCue>& lastTrackCue() const { return lastTrackCue_; }
    const std::optional<MediaCue>& lastMediaCue() const { return lastMediaCue_; }
    // The editor's state after a rebuild: the last record's second, and the
    // highest highlight tag (absolute) seen in a create.
    qint16 editorTimeIndex() const { return editorTimeIndex_; }
    qint32 highestHighlightTag() const { return highestHighlightTag_; }

    // The page as shown: the surface composited, with the area frame.
    QImage composite() const;
    // The same for `area` only, into a target that already shows the page
    // (PageSurface::compositeInto tells which); false when it does not.
    bool compositeInto(QImage& target, const QRect& area) const;

private:
    struct Flags
    {
        bool fast = false;
        bool hidden = false; // no pointer
        bool quiet = false;  // a whole-stream rendering: no waits, pointer or reports
    };

    Flags timing(qint16 second, bool fast);
    // Applies one record inside its own guard: a failure loses that record only.
    void applyGuarded(const EventRecord& record, const Flags& flags);
    void applyPenGuarded(const PenPoint& point, qint64 offset, qint16 second, const Flags& flags);
    void diagnose(DiagnosticSource source, qint64 offset, std::optional<EventKind> kind,
                  const std::exception& error) const;
    // Counts what the record at `offset` costs; false (told once) when the
    // page's budget does not cover it. Inline: it runs for every pen point.
    bool admit(qint64 cost, qint64 offset, EventKind kind)
    {
        if (!budgetStopped_ && budget_.charge(cost)) [[likely]] {
            // Pen segments wait in the ink queue, thousands at a time;
            // however wide they are, the queue is drawn out every so often
            // so that a stop or the budget ends the work where it is counted.
            if ((settleCredit_ -= cost) < 0) [[unlikely]]
                settleInk();
            return true;
        }
        return refuse(offset, kind);
    }
    // Past the budget: the page stops, and says so the first time.
    bool refuse(qint64 offset, EventKind kind);
    void settleInk();
    // What a record costs before it is drawn (WorkBudget's page pixels).
    qint64 recordCost(const EventRecord& record) const;
    // Most of a page: inline, as cheap as the check around it.
    qint64 penCost(const PenPoint& p) const
    {
        if (p.penType == 4)
            return WorkBudget::kSprayPixels;
        return WorkBudget::segment(currentPoint_, QPoint(p.x, p.y), p.width, budgetPage_);
    }
    void dispatch(const EventRecord& record, const Flags& flags);
    void waitFor(const EventRecord& record, quint16 delay, const Flags& flags)
    {
        waitFor(record.kind, record.time, delay, flags);
    }
    void waitFor(quint8 kind, qint16 second, quint16 delay, const Flags& flags);
    // The record at `offset` of the stream when it is a whole pen point.
    std::optional<PenPoint> penPointAt(const MemoryStream& stream, qint64 offset) const;
    // Reads the record at readPos_ and moves past it. The stream's bytes and
    // size are taken afresh at every step: the stream may grow meanwhile
    // (the editor appends while it draws), which moves its bytes.
    bool readNext(EventRecord& record);
    void report(QPoint point, const Flags& flags, bool alsoWhenFast);
    void showPointer(PointerPicture picture, QPoint at, const Flags& flags);
    void raiseStudentLayers();
    QRgb erasePixel() const { return erasePixel_; }

    // Page setup (PageSetup.cpp).
    void createLayers(const PageSetup& setup);
    void loadBackground(const PageSetup& setup);
    void loadLogo();
    void setupSlideShow(const PageSetup& setup);
    void setupObjects(const PageSetup& setup);
    QString objectFolder() const;

    // Ink records (InkRecords.cpp).
    void drawPenSegment(QImage& ink, QPoint from, QPoint to, int width, QRgb colour, bool smooth);
    void penPoint(const PenPoint& p, qint16 second, const Flags& flags);
    void penPoint(const EventRecord& record, const Flags& flags);
    void markerPoint(const EventRecord& record, const Flags& flags);
    void eraserPoint(const EventRecord& record, const Flags& flags);
    void pointerMove(const EventRecord& record, const Flags& flags);
    void lineFigure(const EventRecord& record, const Flags& flags);
    void areaClear(const EventRecord& record, const Flags& flags);
    void regionMove(const EventRecord& record, const Flags& flags);
    void textBlock(const EventRecord& record, const Flags& flags);

    // Figures (FigureRecords.cpp).
    void boxFigure(const EventRecord& record, const Flags& flags);
    void figure(const EventRecord& record, const Flags& flags);
    void highlight(const Figure& figure);
    // Paints `paint` onto the ink, clipped to `reach`.
    void drawFigure(const QRect& reach, const std::function<void(QPainter&)>& paint);
    Layer* taggedLayer(int tag);

    // Pictures (ImageRecords.cpp).
    void imageLegacy(const EventRecord& record, const Flags& flags);
    void imageLayerOp(const EventRecord& record, const Flags& flags);
    Layer* placePicture(quint16 resId, const QRect& location, bool legacy);
    QByteArray resourceBytes(quint16 resId);

    // Cues and pauses (CueRecords.cpp).
    void lessonPause(const EventRecord& record, const Flags& flags);
    void trackCue(const EventRecord& record);
    void mediaCue(const EventRecord& record, const Flags& flags);
    void slideStep(const EventRecord& record, const Flags& flags);

    // Slides (SlideShow.cpp).
    void openSlides(const PageSetup& setup);
    // Draws the wanted slide into the base image when another one shows.
    void showWantedSlide();

    PageSurface& surface_;
    PlaybackPacer& pacer_;
    InterpreterObserver& observer_;
    PlaybackProfile profile_;
    NoteChannel noteChannel_ = NoteChannel::Notes;
    QString objectFolder_;

    std::shared_ptr<TStreamZLibListV3> page_;
    PageSetup setup_;
    std::shared_ptr<const MemoryStream> stream_; // the page's event stream
    qint64 readPos_ = 0;                         // offset of the next record in it
    bool readStopped_ = false;                   // an unknown kind or a cut record ended reading
    EventRecord record_;
    DiagnosticsCallback diagnostics_;
    std::stop_token stop_;
    WorkBudget budget_;
    bool budgetStopped_ = false;
    qint64 settleCredit_ = WorkBudget::kSettlePixels; // counted before the ink queue is drawn out
    QSize budgetPage_;                                // the page's size as the costs clip to it

    PageLayers layers_;
    QRgb erasePixel_ = 0;
    QPoint currentPoint_;
    QRgb lineRgb_ = qRgb(1, 0, 0);
    PointerPicture pointer_ = PointerPicture::None;
    AreaFrame areaFrame_;
    AnimatedPictures animations_;
    // Decoded pictures of this page by resource number, each one shown by
    // some layer (a re-inserted picture shares them).
    std::map<quint16, QImage> decodedPictures_;
    std::unique_ptr<InkQueue> ink_; // every pen segment on the ink layer goes through it
    StrokeIndex index_;
    bool indexEnabled_ = true;
    qint16 second_ = 0; // of the record being applied

    SlideDeckOpener* slideDecks_ = nullptr;
    std::shared_ptr<SlideDeck> slideDeck_; // of the page being shown
    SlideDeckProblem slideProblem_ = SlideDeckProblem::None;
    int wantedSlide_ = 0;
    int shownSlide_ = 0;
    bool deferSlides_ = false; // a seek draws only the slide it lands on

    std::optional<TrackCue> lastTrackCue_;
    std::optional<MediaCue> lastMediaCue_;
    qint16 editorTimeIndex_ = -1;
    qint32 highestHighlightTag_ = 0;
};

} // namespace lsn
