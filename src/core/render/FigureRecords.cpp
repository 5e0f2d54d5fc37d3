// Rectangles, ellipses and the figures of kind 21, highlights included.
#include "core/events/Palette.h"
#include "core/raster/DeviceScale.h"
#include "core/raster/InkQueue.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/RecordShapes.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace lsn {
namespace {

constexpr int kHighlightAlpha = 100;

bool wantsOutline(SmoothOutline rule, int brushStyle)
{
    return rule == SmoothOutline::Always || (rule == SmoothOutline::SolidOnly && brushStyle == 0);
}

} // namespace

// The recorder drew figures on its scratch surface and copied them onto the
// ink, leaving out the scratch's black key. Figures are aliased, in opaque
// palette colours of which none is black, so painting them straight onto the
// ink gives the same pixels without clearing and copying an area each time.
void EventInterpreter::drawFigure(const QRect& reach, const std::function<void(QPainter&)>& paint)
{
    QImage& ink = layers_.ink->image();
    const QRect area = reach & pageRect(ink);
    if (area.isEmpty())
        return;
    ink_->settle();
    surface_.addDamage(area);
    QPainter painter(&ink);
    painter.setClipRect(area);
    alignAliased(painter);
    paint(painter);
}

// A fixed layer is never taken for a picture's or a highlight's layer, even
// when a damaged record names its tag (0 or -1): deleting it would leave the
// page without ink.
Layer* EventInterpreter::taggedLayer(int tag)
{
    const Layer* fixed[] = {layers_.ink,   layers_.cursor, layers_.notes, layers_.answers,
                            layers_.shape, layers_.region, layers_.logo};
    for (int i = 0; i < surface_.layerCount(); ++i) {
        Layer* layer = surface_.layerAt(i);
        if (layer->tag() == tag &&
            std::find(std::begin(fixed), std::end(fixed), layer) == std::end(fixed))
            return layer;
    }
    return nullptr;
}

void EventInterpreter::boxFigure(const EventRecord& record, const Flags& flags)
{
    const auto f = record.as<RectFigure>();
    if (!f || !layers_.ink)
        return;
    if (profile_.pacesRectangles)
        waitFor(record, f->delay, flags);
    const QColor colour = Palette::color(f->color);
    // Format 3 stored the style plus 1; a stored 0 there means nothing valid.
    const int style = profile_.shiftsOldBrushStyles ? quint8(f->style - 1) : f->style;
    const QRect box = figureBox(f->x1, f->y1, f->x2, f->y2);
    const BoxShape shape =
        isKind(record.kind, EventKind::RectFigure) ? BoxShape::Rectangle : BoxShape::Ellipse;
    {
        const PageSurface::Guard guard = surface_.lock();
        drawFigure(boxReach(box, f->width), [&](QPainter& painter) {
            painter.setPen(figurePen(colour, f->width));
            painter.setBrush(fillBrush(style, colour));
            paintBoxShape(painter, shape, box);
        });
        if (isKind(record.kind, EventKind::EllipseFigure) &&
            wantsOutline(profile_.ellipseOutline, style)) {
            ink_->settle();
            surface_.addDamage(boxReach(box, f->width));
            QPainter painter(&layers_.ink->image());
            paintSmoothEllipse(painter, box, colour, f->width);
        }
        if (indexEnabled_)
            index_.addArea(boxReach(box, f->width), second_);
    }
    if (profile_.pacesRectangles)
        showPointer(PointerPicture::Pen, QPoint(f->x1, f->y1), flags);
}

void EventInterpreter::figure(const EventRecord& record, const Flags&)
{
    const auto f = record.as<Figure>();
    if (!f || !layers_.ink)
        return;
    const PageSurface::Guard guard = surface_.lock();
    if (f->figureType == 5) {
        ink_->settle();
        highlight(*f);
        return;
    }
    const QColor colour = Palette::color(f->color);
    const QRect reach = figureReach(*f);
    drawFigure(reach, [&](QPainter& painter) {
        painter.setPen(figurePen(colour, f->width));
        painter.setBrush(fillBrush(f->brushStyle, colour));
        paintFigure(painter, figureShape(*f));
    });
    if (f->figureType == 2 && wantsOutline(profile_.circleFigureOutline, f->brushStyle)) {
        ink_->settle();
        surface_.addDamage(reach);
        QPainter painter(&layers_.ink->image());
        paintSmoothEllipse(painter, figureBox(f->x1, f->y1, f->x2, f->y2), colour, f->width);
    }
    if (indexEnabled_)
        index_.addArea(reach, second_);
}

void EventInterpreter::highlight(const Figure& f)
{
    if (f.op == 0) {
        const QRect box = figureBox(f.x1, f.y1, f.x2, f.y2);
        // A solid colour looks the same stretched, so the bitmap never needs
        // to be larger than the page, whatever the box.
        const QSize bitmap = box.size().boundedTo(surface_.size().expandedTo(QSize(1, 1)));
        Layer* layer = surface_.tryCreateLayer(f.param, bitmap, QRectF(box), DrawMode::Blend);
        if (!layer)
            return; // the page has no room for another layer: skipped
        layer->setBlend(kHighlightAlpha);
        if (!layer->image().isNull())
            layer->image().fill(Palette::color(f.color));
        surface_.bringToFront(layers_.ink);
        if (profile_.tracksEditorState) {
            const qint64 tag = std::abs(qint64(f.param));
            highestHighlightTag_ =
                qint32(std::min<qint64>(INT_MAX, std::max<qint64>(highestHighlightTag_, tag)));
        }
        if (indexEnabled_)
            index_.addArea(box, second_);
        return;
    }
    Layer* layer = taggedLayer(f.param);
    if (!layer)
        return;
    switch (f.op) {
    case 1:
        surface_.deleteLayer(layer);
        break;
    case 2:
        layer->setLocation(QRectF(QPointF(f.x1, f.y1), QPointF(f.x2, f.y2)));
        surface_.bringToFront(layer);
        surface_.bringToFront(layers_.ink);
        break;
    case 4:
        surface_.bringToFront(layer);
        surface_.bringToFront(layers_.ink);
        break;
    case 5:
        surface_.sendToBack(layer);
        for (const Layer* fixed : {layers_.ink, layers_.cursor, layers_.notes, layers_.answers,
                                   layers_.region, layers_.shape, layers_.logo})
            surface_.sendToBack(fixed);
        break;
    default:
        break;
    }
}

} // namespace lsn
