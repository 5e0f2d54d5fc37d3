// Records that draw on or erase the ink layer: pens, erasers, lines, area
// clears, text blocks and the floating region.
#include "core/events/Palette.h"
#include "core/raster/DeviceScale.h"
#include "core/raster/InkQueue.h"
#include "core/raster/LayerBlit.h"
#include "core/raster/PageSurface.h"
#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/RecordShapes.h"

namespace lsn {
namespace {

// Replays ink records onto the ink layer: the drawing handlers decode a record, wait out its
// delay, then change the ink under the surface lock and tell the surface and the stroke index
// which area was touched. Records depend on earlier ones, so they must be applied in stream order:
// currentPoint_ joins successive pen and marker points, and lineRgb_ carries the last pen colour
// to markers. Pen segments may be queued for the ink workers, so code that paints next to them
// settles the queue first. The area frame and the floating region also persist from one record to
// the next.
constexpr int kSpraySize = 10;

// A spray's dots follow from its record, not from the moment it is drawn:
// the canvas drawing it, the player and every later replay scatter them
// alike, so a sprayed page looks the same wherever it is shown.
RandomBelow sprayRandom(const PenPoint& p, qint16 second)
{
    // Packs x into bits 0 to 15, y into 16 to 31, the delay from bit 32, the width from bit 48 and
    // the second into the top byte: x 3 and y 2 alone give 131075. The casts to unsigned 16 and 8
    // bits keep a negative value inside its own field, so x -1 becomes 65535 and second -1 becomes
    // 255. Changing this layout would scatter the dots of existing pages differently.
    return seededRandom(quint64(quint16(p.x)) | quint64(quint16(p.y)) << 16 |
                        quint64(p.delay) << 32 | quint64(p.width) << 48 |
                        quint64(quint8(second)) << 56);
}

// Overwrites pixels without blending, since erasing with a transparent pixel would otherwise
// change nothing. The area is in page units and is clipped to the page before it is scaled to
// bitmap pixels, which keeps the raw row access within the image. The image must have 32 bits per
// pixel.
void fillRect(QImage& image, const QRect& area, QRgb pixel)
{
    const QRect clipped = devicePixels(area & pageRect(image), deviceScale(image));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y)) + clipped.left();
        std::fill(row, row + clipped.width(), pixel);
    }
}

// What a segment of `width` between two points may touch, antialiasing and
// arrow heads of `head` pixels included.
QRect segmentReach(QPoint from, QPoint to, int width, int head = 0)
{
    // A width of 5 gives a margin of 2 + 2 = 4, so a segment from (10, 10) to (20, 15) reaches
    // from (6, 6) to (24, 19). A width of 0 counts as 1 and still leaves a margin of 2.
    const int margin = std::clamp(width, 1, strokes::maxPenWidth) / 2 + 2 + head;
    return QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin);
}

// The rectangle between two corners, right and bottom edges excluded.
QRect between(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    return figureBox(x1, y1, x2, y2);
}

} // namespace

void EventInterpreter::drawPenSegment(QImage& ink, QPoint from, QPoint to, int width, QRgb colour,
                                      bool smooth)
{
    // The smooth pen is always opaque; the system pen only draws straight
    // into the bitmap in an opaque colour.
    if ((smooth || qAlpha(colour) == 255) &&
        ink_->draw(ink, from, to, width, smooth ? SegmentStyle::Smooth : SegmentStyle::System,
                   colour))
        return;
    // The queue did not take the segment, so it is drawn here, after the segments already queued;
    // otherwise older strokes could land on top of newer ones.
    ink_->settle();
    if (smooth)
        PenSegment(ink, from, to, QColor::fromRgba(colour), width);
    else
        SystemPenSegment(ink, from, to, width, QColor::fromRgba(colour));
}

// A record that does not hold a pen point is ignored, and the current point and line colour stay
// as they were.
void EventInterpreter::penPoint(const EventRecord& record, const Flags& flags)
{
    if (const auto p = record.as<PenPoint>())
        penPoint(*p, record.time, flags);
}

// Draws from the point the previous record left to this one. A stroke therefore needs its starting
// point set beforehand, by a pointer move for example.
void EventInterpreter::penPoint(const PenPoint& p, qint16 second, const Flags& flags)
{
    if (!layers_.ink)
        return;
    waitFor(quint8(EventKind::PenPoint), second, p.delay, flags);
    const QPoint to(p.x, p.y);
    const QRgb colour = Palette::rgb(p.color);
    {
        const PageSurface::Guard guard = surface_.lock();
        // Kept for marker points, which carry no colour of their own; a spray sets it too.
        lineRgb_ = colour;
        QImage& ink = layers_.ink->image();
        if (p.penType == 4) {
            ink_->settle();
            SprayBurst(ink, to, kSpraySize, QColor::fromRgb(colour),
                       profile_.smoothPens ? SprayMode::Blend : SprayMode::Set,
                       sprayRandom(p, second));
            // The spray's square has its point in the middle: at (100, 100) it runs from 90 to 110
            // both ways, 21 pixels a side.
            surface_.addDamage(QRect(to - QPoint(kSpraySize, kSpraySize),
                                     QSize(2 * kSpraySize + 1, 2 * kSpraySize + 1)));
            if (indexEnabled_)
                index_.addArea(QRect(to - QPoint(5, 5), QSize(11, 11)), second_);
        } else {
            drawPenSegment(ink, currentPoint_, to, p.width, colour, profile_.smoothPens);
            // Most of a page: its reach is worked out only for a live view.
            if (surface_.tracksDamage())
                surface_.addDamage(segmentReach(currentPoint_, to, p.width));
            if (indexEnabled_)
                index_.addSegment(currentPoint_, to, p.width, second_);
        }
        // A spray moves the current point as well, so a pen point right after it draws a line from
        // the spray's centre.
        currentPoint_ = to;
    }
    const bool pen = p.penType == 0 || p.penType == 3;
    showPointer(pen ? PointerPicture::Pen : PointerPicture::PenBrush, to, flags);
    report(to, flags, false);
}

// The current editor never writes these; they draw with the line colour the
// last pen point set.
void EventInterpreter::markerPoint(const EventRecord& record, const Flags& flags)
{
    const auto p = record.as<MarkerPoint>();
    if (!p || !layers_.ink)
        return;
    waitFor(record, p->delay, flags);
    const QPoint to(p->x, p->y);
    {
        const PageSurface::Guard guard = surface_.lock();
        // Markers use the system pen whatever the profile says about smooth pens. Before the first
        // pen point the colour is the initial value of lineRgb_.
        drawPenSegment(layers_.ink->image(), currentPoint_, to, p->width, lineRgb_, false);
        if (surface_.tracksDamage())
            surface_.addDamage(segmentReach(currentPoint_, to, p->width));
        if (indexEnabled_)
            index_.addSegment(currentPoint_, to, p->width, second_);
        currentPoint_ = to;
    }
    // Markers keep the pointer picture that is already showing instead of choosing one.
    showPointer(pointer_, to, flags);
}

void EventInterpreter::eraserPoint(const EventRecord& record, const Flags& flags)
{
    const auto e = record.as<EraserPoint>();
    if (!e || !layers_.ink)
        return;
    // This is the top left corner of the erased square, not its centre. The current point is left
    // alone, so erasing does not alter where the next pen segment starts.
    const QPoint at(e->x, e->y);
    report(at, flags, true);
    waitFor(record, e->delay, flags);
    {
        const PageSurface::Guard guard = surface_.lock();
        EraserSquare(layers_.ink->image(), at, erasePixel());
        surface_.addDamage(QRect(at, QSize(eraserSide, eraserSide)));
        if (indexEnabled_)
            index_.addErasure(QRect(at, QSize(eraserSide, eraserSide)), second_);
    }
    showPointer(PointerPicture::Eraser, at, flags);
}

// Draws nothing: it lifts the pen, so that the next pen or marker segment starts here and does not
// join the previous stroke. It works without an ink layer too.
void EventInterpreter::pointerMove(const EventRecord& record, const Flags& flags)
{
    const auto m = record.as<PointerMove>();
    if (!m)
        return;
    waitFor(record, m->delay, flags);
    currentPoint_ = QPoint(m->x, m->y);
    showPointer(PointerPicture::MoveTo, currentPoint_, flags);
}

// Both ends come from the record, and the current point is neither used nor moved. Styles 0, 4, 5
// and 6 are dashed, wavy and the two arrow forms; other values draw a plain line. Smooth profiles
// and the rest take separate routes for the same styles.
void EventInterpreter::lineFigure(const EventRecord& record, const Flags& flags)
{
    const auto l = record.as<LineFigure>();
    if (!l || !layers_.ink)
        return;
    waitFor(record, l->delay, flags);
    const QPoint a(l->x1, l->y1);
    const QPoint b(l->x2, l->y2);
    const QColor colour = Palette::color(l->color);
    const int width = l->width;
    {
        const PageSurface::Guard guard = surface_.lock();
        QImage& ink = layers_.ink->image();
        if (profile_.smoothPens && (l->style == 0 || l->style == 4)) {
            // Dashed and wavy lines stay aliased even with smooth pens. drawFigure settles the
            // queue, clips to this reach and marks it as changed, so none of that is repeated
            // here.
            drawFigure(boxReach(QRect(a, b).normalized(), width + 4), [&](QPainter& painter) {
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(DashedPen(width, colour));
                painter.setBrush(colour);
                if (l->style == 0)
                    ClippedLine(painter, a, b);
                else
                    WavyLine(painter, a, b);
            });
        } else if (profile_.smoothPens && l->style != 5 && l->style != 6) {
            // Only the plain smooth line can go through the ink queue; the other styles are
            // painted on this thread.
            drawPenSegment(ink, a, b, width, colour.rgb(), true);
            surface_.addDamage(segmentReach(a, b, width));
        } else if (profile_.smoothPens) {
            ink_->settle();
            PenSegment(ink, a, b, colour, width, true, l->style == 6);
            // The arrow head adds its own margin: width 4 gives a head of 10, and with the 4 of
            // the line itself the reach grows by 14 on each side.
            surface_.addDamage(segmentReach(a, b, width, std::clamp(width + 6, 1, 50)));
        } else {
            ink_->settle();
            // A wave reaches beyond its ends: the whole ink counts as changed.
            surface_.addDamage(ink.rect());
            QPainter painter(&ink);
            painter.setRenderHint(QPainter::Antialiasing, false);
            alignAliased(painter);
            const QPen plain(colour, std::max(1, width), Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin);
            switch (l->style) {
            case 0:
                painter.setPen(DashedPen(width, colour));
                ClippedLine(painter, a, b);
                break;
            case 4:
                painter.setPen(plain);
                WavyLine(painter, a, b);
                break;
            case 5:
            case 6:
                painter.setPen(plain);
                painter.setBrush(colour);
                ArrowLine(painter, a, b, true, l->style == 6);
                break;
            default:
                SystemPenSegment(painter, a, b, width, colour);
                break;
            }
        }
        if (indexEnabled_)
            index_.addSegment(a, b, width + 4, second_);
    }
    showPointer(PointerPicture::Pen, a, flags);
}

// Operation 0 wipes the whole ink, 1 erases a rectangle and 2 shows the choosing frame without
// touching the ink.
void EventInterpreter::areaClear(const EventRecord& record, const Flags& flags)
{
    const auto c = record.as<AreaClear>();
    if (!c || !layers_.ink)
        return;
    // A profile that shows no frame skips the record whole, its report and delay included.
    if (c->op == 2 && !profile_.showsAreaFrame)
        return;
    const QPoint at(c->xa, c->ya);
    report(at, flags, true);
    waitFor(record, c->delay, flags);
    {
        const PageSurface::Guard guard = surface_.lock();
        QImage& ink = layers_.ink->image();
        // The frame is about to go or move, so the place it covers now must be redrawn; this has
        // to come before the bounds change. The extra pixel on each side takes in the frame's
        // line.
        if (areaFrame_.visible || c->op == 2)
            surface_.addDamage(areaFrame_.bounds.normalized().adjusted(-1, -1, 1, 1));
        if (c->op == 0) {
            ink.fill(erasePixel());
            surface_.addDamage(ink.rect());
            // No ink is left to find, so the index starts afresh instead of recording one more
            // erasure.
            if (indexEnabled_)
                index_.clear();
        } else if (c->op == 1) {
            const QRect area = between(c->xa, c->ya, c->xb, c->yb);
            fillRect(ink, area, erasePixel());
            surface_.addDamage(area);
            areaFrame_.visible = false;
            if (indexEnabled_)
                index_.addErasure(area, second_);
        } else if (c->op == 2) {
            areaFrame_.visible = true;
            // The size is negative when the area is dragged down and right: a = (10, 20) and b =
            // (50, 50) give -40 by -30 from (50, 50). Users of the bounds therefore normalize
            // them, here to 40 by 30 from (10, 20).
            areaFrame_.bounds = QRect(c->xb, c->yb, c->xa - c->xb, c->ya - c->yb);
            surface_.addDamage(areaFrame_.bounds.normalized().adjusted(-1, -1, 1, 1));
        }
    }
    showPointer(PointerPicture::Eraser, at, flags);
}

void EventInterpreter::textBlock(const EventRecord& record, const Flags& flags)
{
    const auto t = record.as<TextBlock>();
    if (!t || !layers_.ink)
        return;
    waitFor(record, t->delay, flags);
    report(QPoint(t->x, t->y), flags, true);
    const PageSurface::Guard guard = surface_.lock();
    const QRect drawn =
        drawTextBlock(layers_.ink->image(), textBlockLook(*t), storedTextBytes(record.body));
    // Its box is known once it is laid out: the next record pays for it.
    budget_.charge(WorkBudget::area(drawn, budgetPage_));
    // Italic and antialiased glyphs reach a little past their advance.
    const int overhang = std::max(4, t->fontSize / 2);
    surface_.addDamage(drawn.adjusted(-overhang, -overhang, overhang, overhang));
    if (indexEnabled_)
        index_.addArea(drawn, second_);
}

// Moves a piece of ink in steps: operation 0 lifts it into the region layer, 1 shifts that layer
// and 2 draws it back into the ink and hides the layer. Between the first and the last step the
// piece exists only in the region layer.
void EventInterpreter::regionMove(const EventRecord& record, const Flags& flags)
{
    const auto r = record.as<RegionMove>();
    if (!r || !layers_.ink || !layers_.region)
        return;
    waitFor(record, r->delay, flags);
    const QRect area = between(r->left, r->top, r->right, r->bottom);
    {
        const PageSurface::Guard guard = surface_.lock();
        Layer* region = layers_.region;
        QImage& ink = layers_.ink->image();
        if (r->op == 0) {
            region->setVisible(true);
            surface_.resizeLayer(region, area.size());
            // What was not ink is left out when the region is shown or dropped.
            region->setKey(erasePixel());
            region->setLocation(QRectF(area));
            QImage& lifted = region->image();
            if (!lifted.isNull()) {
                // Starts from the key, so any part of the area that lies off the ink stays
                // see-through.
                lifted.fill(erasePixel());
                QPainter painter(&lifted);
                // Copies the pixels with their alpha unchanged. Blending could alter them, and the
                // key is compared with exact pixel values.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(QRectF(QPointF(0, 0), lifted.deviceIndependentSize()), ink,
                                  devicePixels(QRectF(area), deviceScale(ink)));
            }
            // Must follow the copy above, because it wipes the ink that was just lifted.
            fillRect(ink, area, erasePixel());
            surface_.addDamage(area);
            surface_.bringToFront(region);
            if (indexEnabled_)
                index_.addErasure(area, second_);
        } else if (r->op == 1) {
            // Only the layer moves; the ink and the index change again when the region is dropped.
            region->setLocation(QRectF(area));
        } else if (r->op == 2) {
            // Leaves out key pixels, so ink already at the destination shows through the gaps of
            // the dropped piece.
            blitKeyed(ink, region->image(), devicePixels(QRectF(area), deviceScale(ink)),
                      region->keyPixel());
            surface_.addDamage(area);
            region->setVisible(false);
            if (indexEnabled_)
                index_.addArea(area, second_);
        }
    }
    showPointer(pointer_, QPoint(r->left, r->top), flags);
}

} // namespace lsn
