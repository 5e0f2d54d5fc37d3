#pragma once

#include "core/format/MemoryStream.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/PlaybackPacer.h"

#include <QByteArrayView>
#include <QImage>
#include <memory>
#include <stop_token>

namespace lsn {

class InterpreterObserver;
class TStreamZLibListV3;

// The canvas's one way of drawing: every record the teacher makes is drawn
// by the replay engine, exactly as the player will replay it, on the
// canvas's own page surface; an opened page is drawn as the editor's
// rebuild draws it.
//
// The engine keeps the page it is set up with (for its background, logo and
// resources) but is never given a reader over the page's event stream, which
// grows while the teacher records: records reach it one at a time, as bytes
// already appended or about to be.
class CanvasPainter
{
public:
    explicit CanvasPainter(InterpreterObserver& observer);
    ~CanvasPainter();
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    // Resets the surface for `page` (its entry gives size and colour): the
    // background and logo, an empty transparent ink layer.
    void setup(const std::shared_ptr<TStreamZLibListV3>& page);

    // Draws every record of `events` at once, as the editor does when it
    // opens a page; gives the second of the last record (-1 when none).
    qint16 rebuild(const MemoryStream& events);
    // The same in parts (EventInterpreter::renderPart): beginRebuild, then
    // rebuildPart until one is done, then endRebuild for the last second.
    void beginRebuild();
    EventInterpreter::RenderPart rebuildPart(const MemoryStream& events, qint64 from,
                                             std::chrono::steady_clock::time_point until)
    {
        return interpreter_.renderPart(events, from, until);
    }
    qint16 endRebuild();

    // Draws one record (header fields and body).
    void draw(quint8 kind, qint16 time, QByteArrayView body);

    // Opens the slides of slide-show pages (must outlive the painter): set
    // before the page is set up, its slides show under the ink and slide
    // steps turn them.
    void setSlideDecks(SlideDeckOpener* opener) { interpreter_.setSlideDecks(opener); }
    // Once `stop` is requested (the program is closing) a rebuild returns
    // early: a page that would take minutes to draw does not hold the quit.
    void setStopToken(std::stop_token stop) { interpreter_.setStopToken(std::move(stop)); }
    int shownSlide() const { return interpreter_.shownSlide(); }
    // A resource's bytes were replaced: its next placement decodes them.
    void forgetPicture(quint16 resId) { interpreter_.forgetPicture(resId); }

    PageSurface& surface() { return surface_; }
    const PageSurface& surface() const { return surface_; }
    // The ink layer; null before setup. Use under the surface's lock.
    Layer* ink() const { return interpreter_.layers().ink; }
    QPoint currentPoint() const { return interpreter_.currentPoint(); }

    // The page as the teacher sees it.
    QImage composite() const { return interpreter_.composite(); }
    // Only `area` of it, into a target that already shows the page.
    bool compositeInto(QImage& target, const QRect& area) const
    {
        return interpreter_.compositeInto(target, area);
    }
    // What the drawing changed since the last call (page pixels).
    QRect takeDamage() { return surface_.takeDamage(); }

private:
    PageSurface surface_;
    NoWaitPacer pacer_;
    EventInterpreter interpreter_;
    // What the engine takes for the page's event stream: always empty.
    std::shared_ptr<MemoryStream> noEvents_ = std::make_shared<MemoryStream>();
};

} // namespace lsn
