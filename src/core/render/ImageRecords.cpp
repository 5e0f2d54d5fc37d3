// Pictures on image layers (kinds 8 and 14) and pictures as the page
// background.
#include "core/events/ImageKind.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/raster/PictureLoader.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"

namespace lsn {
namespace {

// Applies picture records in stream order: the record is decoded, its delay waited out, one
// operation carried out under the surface lock, and the pointer shown last. Both record handlers
// place pictures through placePicture, which takes pixels from a running animation, from the
// decoded pictures or from the page's resource. The layer is tagged with the resource number, and
// that tag is how later move, restack and delete records find it. Animation bookkeeping has to
// follow the layers, so a picture leaves animations_ before its layer is deleted.
constexpr int kBackgroundPumpMs = 10;

} // namespace

// Gives a copy of the resource's bytes, or an empty array when there is no page or the page has no
// such resource; callers treat empty as a missing picture.
QByteArray EventInterpreter::resourceBytes(quint16 resId)
{
    TStreamZLibV3* resource = page_ ? page_->GetResource(resId) : nullptr;
    if (!resource)
        return {};
    return QByteArray(resource->data(), qsizetype(resource->size()));
}

// A picture that is missing or does not decode still gets its (empty) layer,
// so later records that move or delete it find it. A picture placed again
// shares the pixels of its earlier placements. Null when the page has no
// room left for another layer: the record is skipped and the page plays on.
Layer* EventInterpreter::placePicture(quint16 resId, const QRect& location, bool legacy)
{
    Layer* layer = nullptr;
    if (animations_.contains(resId)) {
        if ((layer = surface_.tryCreateLayer(resId, QImage(), QRectF(location))))
            animations_.share(resId, layer);
    } else if (const auto decoded = decodedPictures_.find(resId);
               decoded != decodedPictures_.end()) {
        layer = surface_.tryCreateLayer(resId, decoded->second, QRectF(location));
    } else {
        const QByteArray bytes = resourceBytes(resId);
        MemoryStream probe(bytes);
        if (ImageKind(probe) == QLatin1String(".GIF")) {
            const QSize frame = animations_.frameSize(bytes);
            if (!frame.isEmpty()) {
                if (!(layer = surface_.tryCreateLayer(resId, frame, QRectF(location))))
                    return nullptr;
                surface_.setLayerImage(layer, QImage());
                if (!animations_.add(resId, bytes, layer)) {
                    surface_.deleteLayer(layer);
                    layer = nullptr;
                } else {
                    if (legacy)
                        layer->setLocation(QRectF(location.topLeft(), QSizeF(frame)));
                    surface_.bringToFront(layers_.ink);
                    return layer;
                }
            }
        }
        // Forget pictures no layer shows any more, so the cache never holds
        // pixels of its own beyond the picture being placed.
        std::erase_if(decodedPictures_, [](const auto& kept) { return kept.second.isDetached(); });
        const QImage picture = surface_.layerImage(decodePicture(bytes, surface_.layerPixelCap()));
        // Decoding is paid for by the records after it.
        budget_.charge(qint64(picture.width()) * picture.height());
        layer = surface_.tryCreateLayer(resId, picture, QRectF(location));
        if (layer && !picture.isNull())
            decodedPictures_[resId] = layer->image();
    }
    if (!layer)
        return nullptr;
    if (legacy)
        layer->setLocation(QRectF(location.topLeft(), QSizeF(layer->image().size())));
    surface_.bringToFront(layers_.ink);
    return layer;
}

void EventInterpreter::imageLegacy(const EventRecord& record, const Flags& flags)
{
    const auto op = record.as<ImageLegacy>();
    if (!op)
        return;
    waitFor(record, op->delay, flags);
    const QPoint at(op->x, op->y);
    {
        const PageSurface::Guard guard = surface_.lock();
        if (op->op == 0) {
            const Layer* placed = placePicture(op->resId, QRect(at, QSize()), true);
            if (placed)
                budget_.charge(WorkBudget::area(placed->location().toAlignedRect(), budgetPage_));
            if (placed && indexEnabled_)
                index_.addArea(placed->location().toAlignedRect(), second_);
        } else if (Layer* layer = taggedLayer(op->resId)) {
            if (op->op == 1) {
                animations_.remove(op->resId, layer);
                surface_.deleteLayer(layer);
            } else if (op->op == 2) {
                layer->setLocation(QRectF(at, layer->location().size()));
                surface_.bringToFront(layer);
                surface_.bringToFront(layers_.ink);
            }
        }
        raiseStudentLayers();
    }
    showPointer(PointerPicture::MoveTo, at, flags);
}

void EventInterpreter::imageLayerOp(const EventRecord& record, const Flags& flags)
{
    const auto op = record.as<ImageLayerOp>();
    if (!op)
        return;
    if (op->op == 3 && !profile_.loadsBackgroundPictures)
        return;
    const QPoint at(op->x, op->y);
    const QRect location(at, QSize(op->w, op->h));
    report(at, flags, true);
    waitFor(record, op->delay, flags);
    {
        const PageSurface::Guard guard = surface_.lock();
        Layer* layer = nullptr;
        switch (op->op) {
        case 0:
        case 6:
            layer = placePicture(op->resId, location, false);
            if (!layer)
                break;
            if (op->op == 6)
                layer->setKey(layer->image().isNull() ? 0 : layer->image().pixel(0, 0));
            if (indexEnabled_)
                index_.addArea(location, second_);
            break;
        case 1:
            if ((layer = taggedLayer(op->resId))) {
                animations_.remove(op->resId, layer);
                surface_.deleteLayer(layer);
            }
            break;
        case 2:
            if ((layer = taggedLayer(op->resId))) {
                layer->setLocation(QRectF(location));
                surface_.bringToFront(layer);
                surface_.bringToFront(layers_.ink);
            }
            break;
        case 3: {
            const QByteArray bytes = resourceBytes(op->resId);
            if (!bytes.isEmpty()) {
                const QImage background = decodePicture(bytes, surface_.layerPixelCap());
                budget_.charge(qint64(background.width()) * background.height());
                surface_.setBaseImage(background);
            }
            break;
        }
        case 4:
            if ((layer = taggedLayer(op->resId))) {
                surface_.bringToFront(layer);
                surface_.bringToFront(layers_.ink);
            }
            break;
        case 5:
            if ((layer = taggedLayer(op->resId))) {
                surface_.sendToBack(layer);
                surface_.bringToFront(layers_.ink);
            }
            break;
        default:
            break;
        }
        raiseStudentLayers();
    }
    if (op->op == 3 && !flags.quiet)
        pacer_.pump(kBackgroundPumpMs);
    showPointer(PointerPicture::MoveTo, at, flags);
}

} // namespace lsn
