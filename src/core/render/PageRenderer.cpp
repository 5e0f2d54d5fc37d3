#include "core/render/PageRenderer.h"

#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"

namespace lsn {
namespace {

// The byte length of the records of `stream` whose second is below `second`,
// counted from the start up to the first that is not.
qint64 prefixBelow(const MemoryStream& stream, int second)
{
    EventReader reader(stream);
    EventRecord record;
    qint64 end = 0;
    while (reader.next(record) && record.time < second)
        end = reader.position();
    return end;
}

// Passes on whether a slide-show page's slides opened.
class RenderObserver : public InterpreterObserver
{
public:
    explicit RenderObserver(const PageRenderOptions& options) : options_(options) {}
    void slidesOpened(SlideDeckProblem problem, const QString& detail) override
    {
        if (options_.slidesOpened)
            options_.slidesOpened(problem, detail);
    }

private:
    const PageRenderOptions& options_;
};

} // namespace

QImage renderPage(const std::shared_ptr<TStreamZLibListV3>& page, const PageRenderOptions& options)
{
    if (!page)
        return {};
    PageSurface surface;
    NoWaitPacer pacer;
    RenderObserver observer(options);
    const PlaybackProfile profile = options.mode == SetupMode::Timed
                                        ? PlaybackProfile::timedPlayer(options.fileVersion)
                                        : PlaybackProfile::instantPlayer();
    EventInterpreter interpreter(surface, pacer, observer, profile);
    interpreter.setStrokeIndexEnabled(options.strokeIndex);
    interpreter.setDiagnostics(options.diagnostics);
    interpreter.setStopToken(options.stop);
    interpreter.setWorkBudget(
        options.lessonBudget ? std::min(options.workBudget, options.lessonBudget->pageBudget(*page))
                             : options.workBudget);
    interpreter.setSlideDecks(options.slides);
    PageSetup setup = PageSetup::of(*page, options.pageIndex, options.fileVersion, options.mode);
    setup.withObjects = false;
    setup.renderStream = false;
    interpreter.setupPage(page, setup);

    static const MemoryStream noEvents;
    const MemoryStream& events = options.events      ? *options.events
                                 : page->EventStream ? *page->EventStream
                                                     : noEvents;
    const qint64 limit = options.second ? prefixBelow(events, *options.second) : events.size();
    if (options.mode == SetupMode::Instant) {
        interpreter.renderAll(events.slice(0, limit));
    } else {
        interpreter.fastForward(limit);
        // As at the end of a page, the ink shows even when every record was
        // made before the recording.
        const PageSurface::Guard guard = surface.lock();
        if (interpreter.layers().ink)
            interpreter.layers().ink->setVisible(true);
    }
    if (options.lessonBudget)
        options.lessonBudget->spend(interpreter.workBudget().used());
    if (options.stop.stop_requested() && !options.pictureWhenStopped)
        return {};
    if (options.finish)
        options.finish(surface, interpreter.layers());
    return interpreter.composite();
}

} // namespace lsn
