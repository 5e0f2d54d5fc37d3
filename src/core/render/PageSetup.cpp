// Setting up the page surface for a page: the fixed layer stack, the
// background, the watermark and (timed replay) the page's window objects.
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/InkQueue.h"
#include "core/raster/PageSurface.h"
#include "core/raster/PictureLoader.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PageObjects.h"

#include <exception>

namespace lsn {
namespace {

// The bytes are copied, so the result does not depend on the stream's lifetime; a null stream
// gives an empty array.
QByteArray bytesOf(const PageStreamPtr& stream)
{
    return stream ? QByteArray(stream->data(), qsizetype(stream->size())) : QByteArray();
}

bool holds(const PageStreamPtr& stream)
{
    return stream && stream->size() > 0;
}

// A layer that is null or has no image yet is left alone.
void fill(Layer* layer, QRgb pixel)
{
    if (layer && !layer->image().isNull())
        layer->image().fill(pixel);
}

} // namespace

void EventInterpreter::setupPage(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup)
{
    ink_->settle();
    page_ = std::move(page);
    setup_ = setup;
    stream_ = page_ ? page_->EventStream : nullptr;
    rewind();
    const bool timed = setup.mode == SetupMode::Timed;
    observer_.pageStarting(setup.size, timed);

    animations_.clear();
    decodedPictures_.clear();
    slideDeck_.reset();
    slideProblem_ = SlideDeckProblem::None;
    wantedSlide_ = shownSlide_ = 0;
    currentPoint_ = QPoint();
    lineRgb_ = Palette::rgb(0);
    pointer_ = PointerPicture::None;
    areaFrame_ = {};
    lastTrackCue_.reset();
    lastMediaCue_.reset();
    editorTimeIndex_ = -1;
    highestHighlightTag_ = 0;
    {
        const PageSurface::Guard guard = surface_.lock();
        surface_.reset(setup.size, QColor::fromRgb(Palette::pageRgb(setup.colorIndex)));
        index_.reset(surface_.size());
        layers_ = {};
        budget_.reset();
        budgetStopped_ = false;
        budgetPage_ = surface_.size();
        budget_.setScale(surface_.scale());
        // A failure past this point leaves the layers made so far.
        try {
            createLayers(setup);
            loadBackground(setup);
        } catch (const std::exception& error) {
            diagnose(DiagnosticSource::PageSetup, -1, std::nullopt, error);
        }
    }
    if (timed && setup.slideShowPage() && slideDecks_)
        openSlides(setup);
    else if (timed && setup.withObjects && setup.slideShowPage())
        setupSlideShow(setup);
    if (timed)
        observer_.pageShown(setup.slideShowPage());
    try {
        const PageSurface::Guard guard = surface_.lock();
        loadLogo();
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::PageSetup, -1, std::nullopt, error);
    }
    if (timed && setup.withObjects)
        setupObjects(setup);
    else if (!timed && setup.renderStream && layers_.ink)
        renderAll();
}

void EventInterpreter::createLayers(const PageSetup& setup)
{
    const QSize size = surface_.size();
    const QRectF page(QPointF(0, 0), QSizeF(size));
    const QRgb pageColour = surface_.pageColor().rgba();

    layers_.ink = surface_.createLayer(0, size, page, DrawMode::Blend);
    // In instant mode the ink layer starts in the page colour, which is also its key, and erasing
    // paints that colour back. In timed mode erasing writes 0, a fully transparent pixel.
    if (setup.mode == SetupMode::Instant) {
        fill(layers_.ink, pageColour);
        layers_.ink->setKey(pageColour);
        erasePixel_ = pageColour;
    } else {
        erasePixel_ = 0;
    }

    layers_.cursor = surface_.createLayer(0, QSize(kPointerSide, kPointerSide),
                                          QRectF(0, 0, kPointerSide, kPointerSide), DrawMode::Key);
    // The key is read from the layer's own image at (0, 30), so kPointerSide must be greater than
    // 30.
    layers_.cursor->setKey(layers_.cursor->image().pixel(0, 30));

    for (Layer** student : {&layers_.notes, &layers_.answers}) {
        *student = surface_.createLayer(0, size, page, DrawMode::Key);
        // Fill and key have to be the same colour: an untouched layer then shows nothing, where a
        // different fill would cover the page.
        fill(*student, pageColour);
        (*student)->setKey(pageColour);
    }

    layers_.shape = surface_.createLayer(0, size, page, DrawMode::Key);
    // Opaque black is the key here, so pure black pixels on this layer do not show.
    fill(layers_.shape, 0xFF000000);
    layers_.shape->setKey(0xFF000000);
    layers_.shape->setVisible(false);
    surface_.sendToBack(layers_.shape);

    // Starts without size and hidden.
    layers_.region = surface_.createLayer(-1, QSize(), QRectF(), DrawMode::Key);
    layers_.region->setVisible(false);
}

void EventInterpreter::loadBackground(const PageSetup& setup)
{
    if (!page_ || !holds(page_->BackgroundStream))
        return;
    // A slide-show page shows its slide show instead, in the timed replay only.
    if (setup.mode == SetupMode::Timed && setup.slideShowPage())
        return;
    surface_.setBaseImage(
        decodePicture(bytesOf(page_->BackgroundStream), surface_.layerPixelCap()));
}

void EventInterpreter::loadLogo()
{
    // Without a logo stream layers_.logo stays null.
    if (!page_ || !holds(page_->LogoStream))
        return;
    const LogoPlacementRecord& placement = page_->LogoPlacement;
    const QImage picture = decodePicture(bytesOf(page_->LogoStream), surface_.layerPixelCap());
    // The placement supplies the corner and the opacity, the decoded picture its own size: a 64 x
    // 32 picture placed at (10, 20) fills exactly that area, unscaled.
    const QRectF where(placement.left(), placement.top(), picture.width(), picture.height());
    layers_.logo = surface_.createLayer(0, QSize(), where, DrawMode::Blend);
    layers_.logo->setBlend(placement.opacity());
    surface_.setLayerImage(layers_.logo, picture);
}

QString EventInterpreter::objectFolder() const
{
    return objectFolder_.isEmpty() ? defaultObjectFolder() : objectFolder_;
}

// A viewer wider than the page widens the page, so the whole slide shows.
void EventInterpreter::setupSlideShow(const PageSetup& setup)
{
    if (!page_)
        return;
    try {
        PageObjectFiles files(*page_, setup.pageIndex, objectFolder());
        if (const auto slides = files.slideShow(setup.size)) {
            // The observer is called before the lock is taken, so the surface is not held while
            // the viewer opens.
            const int width = observer_.openSlideShow(*slides);
            const PageSurface::Guard guard = surface_.lock();
            // The page only grows: a viewer 1000 wide on an 800 x 600 page makes it 1000 x 600,
            // while a narrower one changes nothing.
            if (width > surface_.size().width())
                surface_.resizePage(QSize(width, surface_.size().height()));
        }
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::PageSetup, -1, std::nullopt, error);
    }
}

void EventInterpreter::setupObjects(const PageSetup& setup)
{
    if (!page_)
        return;
    PageObjectFiles files(*page_, setup.pageIndex, objectFolder());
    try {
        // Older files keep these panels in files of their own.
        if (setup.fileVersion == FormatVersion::kObjectFiles) {
            // Only in this version are the media and file slots whole files; in others they are
            // not written out here.
            if (const auto track = files.soundTrack())
                observer_.showSoundTrack(*track);
            if (const auto attachment = files.attachmentPanel())
                observer_.showAttachmentPanel(*attachment);
        }
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::PageSetup, -1, std::nullopt, error);
    }
    // A separate try block, so a failure in the panels above does not cost the page its movie,
    // which is shown for every file version.
    try {
        if (const auto movie = files.flashMovie())
            observer_.showFlashMovie(*movie);
    } catch (const std::exception& error) {
        diagnose(DiagnosticSource::PageSetup, -1, std::nullopt, error);
    }
}

} // namespace lsn
