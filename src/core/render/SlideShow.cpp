// The slides of a slide-show page: opened when the page is set up, drawn
// white-matted into the base image, turned by slide steps.
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"

#include <QPainter>
#include <cmath>
#include <exception>

namespace lsn {

QSize slideViewerSize(int pageHeight)
{
    const int height = std::max(pageHeight, 0);
    return {int(std::lround(height * 1.37)) + 2, height};
}

QImage slideBackground(QSize pageSize, const QImage& slide)
{
    QImage base(pageSize, QImage::Format_ARGB32_Premultiplied);
    if (base.isNull())
        return base;
    base.fill(Qt::white);
    if (slide.isNull())
        return base;
    const QRect viewer(QPoint(0, 0), slideViewerSize(pageSize.height()));
    QRect where(QPoint(0, 0), slide.size());
    where.moveCenter(viewer.center());
    QPainter painter(&base);
    painter.drawImage(where.topLeft(), slide);
    return base;
}

// The page is widened to the viewer whether or not the slides open: the
// teacher drew on a page of that width.
void EventInterpreter::openSlides(const PageSetup& /*setup*/)
{
    const QSize viewer = slideViewerSize(surface_.size().height());
    {
        const PageSurface::Guard guard = surface_.lock();
        if (viewer.width() > surface_.size().width())
            surface_.resizePage(QSize(viewer.width(), surface_.size().height()));
    }
    if (!page_ || !page_->BackgroundStream || page_->BackgroundStream->size() == 0)
        return;
    const MemoryStream& stored = *page_->BackgroundStream;
    SlideDeckOpening opening;
    try {
        opening = slideDecks_->open(QByteArray(stored.data(), qsizetype(stored.size())));
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::PageSetup, -1, std::nullopt, error);
        opening.problem = SlideDeckProblem::ConversionFailed;
    }
    if (opening.deck && opening.deck->slideCount() > 0) {
        slideDeck_ = std::move(opening.deck);
        wantedSlide_ = 1;
        showWantedSlide();
    } else if (opening.problem == SlideDeckProblem::None) {
        opening.problem = SlideDeckProblem::Unreadable; // a presentation of no slides
    }
    slideProblem_ = opening.problem;
    observer_.slidesOpened(opening.problem, opening.detail);
}

// The slide is drawn outside the surface's lock: the view goes on painting
// meanwhile. Only the thread that applies records calls this.
void EventInterpreter::showWantedSlide()
{
    if (!slideDeck_ || wantedSlide_ < 1 || wantedSlide_ == shownSlide_)
        return;
    try {
        const QSize page = surface_.size();
        const QImage slide =
            slideDeck_->slide(wantedSlide_, slideViewerSize(page.height()).boundedTo(page));
        const QImage base = slideBackground(page, slide);
        const PageSurface::Guard guard = surface_.lock();
        if (surface_.size() == page)
            surface_.setBaseImage(base);
        shownSlide_ = wantedSlide_;
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::Interpreter, -1, EventKind::SlideStep, error);
    }
}

} // namespace lsn
