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

constexpr int kBackgroundPumpMs = 10;

} // namespace

QByteArray EventInterpreter::resourceBytes(quint16 resId)
{
    TStreamZLibV3* resource = page_ ? page_->GetResource(resId) : nullptr;
    if (!resource)
        return {};
    return QByteArray(resource->data(), qsizetype(resource->size()));
}

// A picture that is missing or does not decode still gets its (empty) layer,
// so later records that move or delete it find it.
Layer* EventInterpreter::placePicture(quint16 resId, const QRect& location, bool legacy)
{
    const QByteArray bytes = resourceBytes(resId);
    MemoryStream probe(bytes);
    Layer* layer = surface_.createLayer(resId, QSize(), QRectF(location), DrawMode::Blend);
    if (ImageKind(probe) != QLatin1String(".GIF") || !animations_.add(resId, bytes, layer))
        surface_.setLayerImage(layer, decodePicture(bytes, surface_.layerPixelCap()));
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
            if (indexEnabled_)
                index_.addArea(placed->location().toAlignedRect(), second_);
        } else if (Layer* layer = taggedLayer(op->resId)) {
            if (op->op == 1) {
                surface_.deleteLayer(layer);
                animations_.remove(op->resId);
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
            if (op->op == 6)
                layer->setKey(layer->image().isNull() ? 0 : layer->image().pixel(0, 0));
            if (indexEnabled_)
                index_.addArea(location, second_);
            break;
        case 1:
            if ((layer = taggedLayer(op->resId))) {
                surface_.deleteLayer(layer);
                animations_.remove(op->resId);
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
            if (!bytes.isEmpty())
                surface_.setBaseImage(decodePicture(bytes, surface_.layerPixelCap()));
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
