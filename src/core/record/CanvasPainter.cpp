#include "core/record/CanvasPainter.h"

#include "core/events/EventRecord.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <utility>

namespace lsn {
namespace {

// New records are drawn as the player will replay them. Where the editor's
// rebuild of an opened page draws differently (an ellipse that is not filled
// solid gets no smooth outline there), the drawing follows the player.
PlaybackProfile liveProfile()
{
    PlaybackProfile profile = PlaybackProfile::editorRebuild();
    profile.name = "editor live";
    profile.ellipseOutline = SmoothOutline::Always;
    // A slide step the teacher takes turns the slide under the ink.
    profile.postsSlideSteps = true;
    return profile;
}

} // namespace

CanvasPainter::CanvasPainter(InterpreterObserver& observer)
    : interpreter_(surface_, pacer_, observer, liveProfile())
{
    // Live drawing is a segment at a time, on this thread.
    interpreter_.setInkWorkers(0);
    interpreter_.setStrokeIndexEnabled(false);
    // The window repaints only what each record changed.
    surface_.setDamageTracking(true);
}

CanvasPainter::~CanvasPainter() = default;

void CanvasPainter::setup(const std::shared_ptr<TStreamZLibListV3>& page)
{
    PageSetup setup =
        PageSetup::of(*page, 0, TStreamZLibListV3ListV3::kWrittenVersion, SetupMode::Timed);
    setup.withObjects = false;
    // The engine sees an empty event stream in place of the page's own, so
    // it never holds a reader over bytes that appending may move.
    PageStreamPtr events = std::exchange(page->EventStream, noEvents_);
    interpreter_.setupPage(page, setup);
    page->EventStream = std::move(events);
}

qint16 CanvasPainter::rebuild(const MemoryStream& events)
{
    beginRebuild();
    rebuildPart(events, 0, std::chrono::steady_clock::time_point::max());
    return endRebuild();
}

void CanvasPainter::beginRebuild()
{
    interpreter_.setProfile(PlaybackProfile::editorRebuild());
    interpreter_.beginRender();
}

qint16 CanvasPainter::endRebuild()
{
    interpreter_.endRender();
    interpreter_.setProfile(liveProfile());
    return interpreter_.editorTimeIndex();
}

void CanvasPainter::draw(quint8 kind, qint16 time, QByteArrayView body)
{
    EventRecord record;
    record.kind = kind;
    record.time = time;
    record.body = body.toByteArray();
    interpreter_.apply(record, true);
}

} // namespace lsn
