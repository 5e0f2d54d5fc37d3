#pragma once

#include "core/diagnostics/Diagnostics.h"
#include "core/format/CoursewareLayout.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/LessonBudget.h"
#include "core/render/PlaybackPacer.h"

#include <QImage>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace lsn {

class MemoryStream;
class TStreamZLibListV3;

struct PageFramesOptions
{
    int pageIndex = 0;
    int fileVersion = FormatVersion::kWritten;
    DiagnosticsCallback diagnostics;
    // Opens the presentation of a slide-show page, as for renderPage.
    SlideDeckOpener* slides = nullptr;
    std::function<void(SlideDeckProblem problem, const QString& detail)> slidesOpened;
    // Ends a frame's drawing early (the export was stopped): the frame is
    // then not the page's.
    std::stop_token stop;
    // Called once the page is set up, before any record is drawn: what the
    // page carries on top all through (a student's notes) is laid here.
    std::function<void(PageSurface& surface, const PageLayers& layers)> finish;
    // One page of many in a run (see PageRenderOptions::lessonBudget); what
    // the page drew is counted there when the frames are destroyed.
    LessonBudget* lessonBudget = nullptr;
};

// When each record of a page is drawn while it plays with its voice: the
// player's rule on a voice clock that never falls behind. A record with a
// delay is due that delay after the previous one was due, but not before its
// own second begins, nor (pen points aside) after it ends; a record without
// one is drawn together with the one before. Records made before the
// recording (second -1) are due before the page starts.
class RecordSchedule
{
public:
    // The milliseconds into the page at which `record` is drawn; call for the
    // records in stream order.
    qint64 dueMs(const EventRecord& record);

    explicit RecordSchedule(const PlaybackProfile& profile) : profile_(profile) {}

private:
    PlaybackProfile profile_;
    qint64 voiceDue_ = 0;
    qint64 last_ = -1;
};

// The page as it plays, frame after frame: moved forward to a time, it draws
// the records due before then and composes the page again only when
// something changed. It never goes back; a new one starts from the
// beginning. What renderPage shows with `second` S is what this shows at
// S * 1000 ms. Page objects are not made.
class PageFrames
{
public:
    PageFrames(std::shared_ptr<TStreamZLibListV3> page, const PageFramesOptions& options);
    ~PageFrames();
    PageFrames(const PageFrames&) = delete;
    PageFrames& operator=(const PageFrames&) = delete;

    // The page's size; an empty size when the page has none (no frames).
    QSize size() const { return size_; }
    // The voice's length, and when the last record is drawn (0 for none).
    qint64 voiceMs() const { return voiceMs_; }
    qint64 drawingEndMs() const { return drawingEndMs_; }
    // How long the page plays: to the end of the voice or of the drawing,
    // whichever is later.
    qint64 lengthMs() const { return std::max(voiceMs_, drawingEndMs_); }

    // Draws the records due before `ms` (later than the last call) and gives
    // whether the page looks different from the previous frame; the first
    // call always does.
    bool advanceTo(qint64 ms);
    // The page as shown at the last advanceTo, in premultiplied ARGB.
    const QImage& frame() const { return frame_; }
    // What changed in the last advanceTo that changed something.
    QRect changedArea() const { return changed_; }

private:
    class Observer : public InterpreterObserver
    {
    public:
        explicit Observer(const PageFramesOptions& options) : options_(options) {}
        void slidesOpened(SlideDeckProblem problem, const QString& detail) override
        {
            if (options_.slidesOpened)
                options_.slidesOpened(problem, detail);
        }

    private:
        const PageFramesOptions& options_;
    };

    PageFramesOptions options_;
    std::shared_ptr<TStreamZLibListV3> page_;
    PageSurface surface_;
    NoWaitPacer pacer_;
    Observer observer_;
    std::unique_ptr<EventInterpreter> interpreter_;
    QSize size_;
    qint64 voiceMs_ = 0;
    qint64 drawingEndMs_ = 0;

    // Each record's end offset in the event stream with when it is drawn.
    struct Due
    {
        qint64 end;
        qint64 ms;
    };
    std::vector<Due> schedule_;
    size_t next_ = 0; // the first record not drawn yet
    QImage frame_;
    QRect changed_;
    bool composed_ = false;
};

} // namespace lsn
