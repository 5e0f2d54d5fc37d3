#pragma once

#include "core/render/EventInterpreter.h"
#include "core/render/LessonBudget.h"

#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// One page drawn to a picture without a window: for the command-line
// renderer, tests and benchmarks.
namespace lsn {

class TStreamZLibListV3;

struct PageRenderOptions
{
    SetupMode mode = SetupMode::Timed;
    // Only the records whose second is below this one are applied (records
    // made before the recording, second -1, always are); all without it.
    std::optional<int> second;
    int pageIndex = 0;
    int fileVersion = FormatVersion::kWritten;
    bool strokeIndex = false;
    // Receives the faults met while drawing (records skipped).
    DiagnosticsCallback diagnostics;
    // Opens the presentation of a slide-show page (timed mode), so that the
    // page shows the slide its steps reached; none leaves such a page white.
    SlideDeckOpener* slides = nullptr;
    // Told, for a slide-show page with `slides`, whether its slides opened.
    std::function<void(SlideDeckProblem problem, const QString& detail)> slidesOpened;
    // Called once the records are applied, before the page is composited:
    // what the page carries on top (a student's notes) is laid here.
    std::function<void(PageSurface& surface, const PageLayers& layers)> finish;
    // Instant mode: the records replayed instead of the page's own event stream.
    const MemoryStream* events = nullptr;
    // Ends the drawing early (the program is closing): no picture is made
    // then (a null image), as composing a large page costs as much as a good
    // part of a second and nobody waits for it.
    std::stop_token stop;
    // ... unless the stop is a deadline whose caller shows what was drawn
    // by then (the thumbnail).
    bool pictureWhenStopped = false;
    // What the page's records may draw (see EventInterpreter::setWorkBudget).
    qint64 workBudget = WorkBudget::kPagePixels;
    // One page of many drawn in a run: its budget is also held to what it
    // stores and to what the run has left, and what it drew is counted there.
    LessonBudget* lessonBudget = nullptr;
};

// The page as the player shows it once the records are applied: in timed
// mode as right after a seek (no pointer), with every layer composited, at
// the page's size. Page objects (media, movies) are not made; a slide-show
// page shows its slides only when given `slides`.
// A null image for a page of no size, and once `stop` is requested.
QImage renderPage(const std::shared_ptr<TStreamZLibListV3>& page, const PageRenderOptions& options);

} // namespace lsn
