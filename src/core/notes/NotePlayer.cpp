#include "core/notes/NotePlayer.h"

#include "core/events/EventBodies.h"
#include "core/events/Palette.h"
#include "core/notes/NotesList.h"
#include "core/raster/DeviceScale.h"
#include "core/raster/FigureRenderer.h"
#include "core/raster/InkQueue.h"
#include "core/raster/LayerBlit.h"
#include "core/raster/PageSurface.h"
#include "core/raster/Strokes.h"
#include "core/render/EventInterpreter.h"
#include "core/render/RecordShapes.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <exception>

namespace lsn {
namespace {

// The tag of the floating region of the note tools, apart from the lesson's.
constexpr int kNoteRegionTag = -2;
constexpr qint64 kCoordinateReach = 65536;

// Keeps later sums within int: a region record holds 32-bit corners, and a width from -2000000000
// to 2000000000 would overflow, while cut values differ by at most 131072.
qint64 pulledIn(qint64 v)
{
    return std::clamp(v, -kCoordinateReach, kCoordinateReach);
}

void fillRect(QImage& image, const QRect& area, QRgb pixel)
{
    // Clipping comes before the raw row writes, which have no bounds check of their own. The cast
    // below needs an image of 4-byte pixels.
    const QRect clipped = devicePixels(area & pageRect(image), deviceScale(image));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y)) + clipped.left();
        std::fill(row, row + clipped.width(), pixel);
    }
}

// The pause a record asks for before it is drawn; 0 for kinds without one.
quint16 delayOf(const NoteRecordView& record)
{
    if (auto p = record.as<NotePen>())
        return p->delay;
    if (auto l = record.as<NoteLine>())
        return l->delay;
    if (auto e = record.as<NoteErase>())
        return e->delay;
    if (auto g = record.as<NoteRegion>())
        return g->delay;
    if (auto q = record.as<NotePause>())
        return q->delay;
    if (auto m = record.as<NotePointer>())
        return m->delay;
    return 0;
}

} // namespace

QRect noteRect(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    return figureBox(pulledIn(x1), pulledIn(y1), pulledIn(x2), pulledIn(y2));
}

NotePlayer::NotePlayer(PageSurface& surface)
    : surface_(surface), ink_(std::make_unique<InkQueue>(surface))
{}

NotePlayer::~NotePlayer()
{
    ink_->settle();
}

QRgb NotePlayer::erasePixel(const Layer& layer)
{
    // Erasing a keyed layer must write its key, the colour that counts as see-through there;
    // elsewhere 0 is a fully transparent pixel.
    return layer.drawMode() == DrawMode::Key ? layer.keyPixel() : 0;
}

bool NotePlayer::onSurface(const Layer* layer) const
{
    // region_ is a bare pointer kept between records, so its place on the surface is looked up
    // before anything is read through it.
    return layer && surface_.indexOf(layer) >= 0;
}

Layer* NotePlayer::liftedRegion() const
{
    const PageSurface::Guard guard = surface_.lock();
    return onSurface(region_) && region_->isVisible() ? region_ : nullptr;
}

NotePlayStats NotePlayer::play(Layer* target, QByteArrayView stream, const Options& options)
{
    NotePlayStats stats;
    std::array<int, 256> kinds{};
    NoteReader reader(stream);
    NoteRecordView record;
    bool drawable = false;
    {
        const PageSurface::Guard guard = surface_.lock();
        drawable = onSurface(target) && !target->image().isNull();
    }
    WorkBudget budget(options.budget);
    QSize page;
    if (drawable) {
        const PageSurface::Guard guard = surface_.lock();
        budget.setScale(deviceScale(target->image()));
        page = pageRect(target->image()).size();
    }
    // A run of pen segments is laid by the ink workers, a batch at a time;
    // the queue holds the surface's lock while segments are queued.
    InkQueue::Deferral batch(*ink_);
    qint64 settleCredit = WorkBudget::kSettlePixels;
    while (!options.stop.stop_requested() && reader.next(record)) {
        ++kinds[record.kind];
        const auto size = noteBodySize(record.kind);
        if (!size) {
            ++stats.unknown;
            continue;
        }
        if (*size != record.length) {
            ++stats.damaged;
            continue;
        }
        const auto kind = NoteKind(record.kind);
        // Most of a section's notes are pen segments: read once, counted
        // and drawn straight away.
        NotePen penBody;
        qint64 asked = 0;
        if (drawable && options.apply) {
            if (kind == NoteKind::Pen) {
                penBody = NotePen::read(record.body.data());
                asked = WorkBudget::segment(QPoint(penBody.x1, penBody.y1),
                                            QPoint(penBody.x2, penBody.y2), penBody.width, page);
            } else {
                asked = cost(record, page);
            }
        }
        // Queued pen segments are drawn out every so often, so that a stop
        // or the budget ends the work where it is counted.
        if ((settleCredit -= asked) < 0) {
            settleCredit = WorkBudget::kSettlePixels;
            ink_->settle();
        }
        if (asked && !budget.charge(asked)) {
            stats.budgetSpent = true;
            const QString text = options.pageIndex >= 0
                                     ? budget.stoppedText(options.pageIndex)
                                     : QStringLiteral("the notes stopped after %1 of drawing work")
                                           .arg(WorkBudget::describe(budget.limit()));
            reportDiagnostic(diagnostics_,
                             Diagnostic{DiagnosticSource::WorkBudget, record.offset, {}, text});
            break;
        }
        if (options.silent && options.apply && kind == NoteKind::Pen) {
            if (drawable)
                pen(target->image(), penBody);
            continue;
        }
        if (!options.silent) {
            const bool kept = kind == NoteKind::Pen || kind == NoteKind::Erase ||
                              kind == NoteKind::Region || kind == NoteKind::Text ||
                              (kind == NoteKind::Line && record.as<NoteLine>()->final == 1);
            if (kept && options.store)
                options.store->append(stream.data() + record.offset,
                                      kNoteHeaderSize + record.length);
            if (options.wait && options.apply) {
                const quint16 delay = delayOf(record);
                if (delay) {
                    ink_->settle();
                    options.wait(delay);
                }
            }
        }
        if (options.apply && applyRecord(target, record) && kind == NoteKind::Text)
            budget.charge(WorkBudget::area(textDrawn_, page));
    }
    ink_->settle();
    for (int kind = 0; kind < 256; ++kind)
        if (kinds[size_t(kind)])
            stats.kinds[kind] = kinds[size_t(kind)];
    stats.truncated = reader.truncated();
    return stats;
}

bool NotePlayer::applyRecord(Layer* target, const NoteRecordView& record)
{
    // Must come first: dispatch dereferences the typed form of the record without testing it.
    if (!record.wellFormed())
        return false;
    try {
        const PageSurface::Guard guard = surface_.lock();
        if (!onSurface(target) || target->image().isNull())
            return false;
        return dispatch(target, record);
    } catch (const std::exception& error) {
        // One bad record is skipped; the rest of the notes still show.
        reportDiagnostic(diagnostics_, {DiagnosticSource::NoteRecord, record.offset, {}, {}},
                         error);
        return false;
    }
}

bool NotePlayer::dispatch(Layer* target, const NoteRecordView& record)
{
    switch (NoteKind(record.kind)) {
    case NoteKind::Pen:
        pen(target->image(), *record.as<NotePen>());
        return true;
    case NoteKind::Erase:
        ink_->settle();
        erase(*target, *record.as<NoteErase>());
        return true;
    case NoteKind::Line: {
        const NoteLine line = *record.as<NoteLine>();
        // A preview only shows while a live speaker drags; it is never kept.
        if (line.final != 1)
            return false;
        ink_->settle();
        this->line(target->image(), line);
        return true;
    }
    case NoteKind::Region:
        ink_->settle();
        region(*target, *record.as<NoteRegion>());
        return true;
    case NoteKind::Text:
        ink_->settle();
        textDrawn_ = text(target->image(), *record.as<NoteText>());
        return true;
    default:
        return false;
    }
}

void NotePlayer::pen(QImage& image, const NotePen& r)
{
    const QRgb colour = Palette::rgb(r.color);
    const QPoint from(r.x1, r.y1), to(r.x2, r.y2);
    if (ink_->draw(image, from, to, r.width, SegmentStyle::Smooth, colour))
        return;
    // The queue did not take this segment, so it is drawn here, after those already queued, to
    // keep the order of strokes. Coming from applyRecord the surface is already locked, so the
    // guard has to nest.
    ink_->settle();
    const PageSurface::Guard guard = surface_.lock();
    PenSegment(image, from, to, QColor::fromRgb(colour), r.width);
}

void NotePlayer::erase(Layer& target, const NoteErase& r)
{
    const QRgb pixel = erasePixel(target);
    QImage& image = target.image();
    // Square and Area clear pixels alike, but Area also hides the frame; ShowFrame changes the
    // frame and no pixels. An op outside the enum does nothing.
    switch (EraseOp(r.op)) {
    case EraseOp::Square:
        fillRect(image, noteRect(r.x1, r.y1, r.x2, r.y2), pixel);
        break;
    case EraseOp::ShowFrame:
        areaFrame_ = noteRect(r.x1, r.y1, r.x2, r.y2);
        break;
    case EraseOp::WholeLayer:
        image.fill(pixel);
        break;
    case EraseOp::Area:
        areaFrame_ = QRect();
        fillRect(image, noteRect(r.x1, r.y1, r.x2, r.y2), pixel);
        break;
    }
}

void NotePlayer::line(QImage& image, const NoteLine& r)
{
    QPainter painter(&image);
    paintNoteLine(painter, r);
}

void paintNoteLine(QPainter& painter, const NoteLine& r)
{
    const QColor colour = Palette::color(r.color);
    const QPoint a(int(pulledIn(r.x1)), int(pulledIn(r.y1)));
    const QPoint b(int(pulledIn(r.x2)), int(pulledIn(r.y2)));
    painter.setPen(figurePen(colour, r.width));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect box = noteRect(r.x1, r.y1, r.x2, r.y2);
    switch (r.style) {
    case 0:
        painter.setPen(DashedPen(std::max<int>(1, r.width), colour));
        ClippedLine(painter, a, b);
        break;
    case 1:
        ClippedLine(painter, a, b);
        break;
    // Styles 2 and 3 each take one coordinate from the start point: from (10, 20) to (90, 25),
    // style 2 draws to (10, 25) and style 3 to (90, 20).
    case 2:
        ClippedLine(painter, a, QPoint(a.x(), b.y()));
        break;
    case 3:
        ClippedLine(painter, a, QPoint(b.x(), a.y()));
        break;
    case 4:
        paintBoxShape(painter, BoxShape::Rectangle, box);
        break;
    case 5:
        paintBoxShape(painter, BoxShape::Ellipse, box);
        break;
    case 6:
        painter.setBrush(colour);
        paintBoxShape(painter, BoxShape::Rectangle, box);
        break;
    case 7:
        painter.setBrush(colour);
        paintBoxShape(painter, BoxShape::Ellipse, box);
        break;
    case 8:
        WavyLine(painter, a, b);
        break;
    case 9:
    case 10:
        painter.setBrush(colour);
        ArrowLine(painter, a, b, true, r.style == 10);
        break;
    default:
        break;
    }
}

void NotePlayer::region(Layer& target, const NoteRegion& r)
{
    const QRect rect = noteRect(r.left, r.top, r.right, r.bottom);
    switch (RegionOp(r.op)) {
    case RegionOp::Lift: {
        // Takes the part that lies on the page: a rectangle from x = -20 to 80 lifts 0 to 80, and
        // one wholly outside lifts nothing.
        const QRect area = rect & pageRect(target.image());
        if (area.isEmpty())
            return;
        // Makes the layer on the first lift, or again when the surface no longer holds it. If that
        // fails the notes stay as they were, since nothing has been cleared yet.
        if (!onSurface(region_)) {
            region_ = surface_.tryCreateLayer(kNoteRegionTag, QSize(), QRectF(), DrawMode::Key);
            if (!region_)
                return;
        }
        // The copy must precede the fillRect below, which wipes these pixels from the target. The
        // pixel used for wiping is also the region's key, so its empty parts stay see-through.
        surface_.setLayerImage(
            region_, target.image().copy(devicePixels(area, deviceScale(target.image()))));
        region_->setKey(erasePixel(target));
        region_->setLocation(QRectF(area));
        region_->setVisible(true);
        surface_.bringToFront(region_);
        fillRect(target.image(), area, erasePixel(target));
        regionRect_ = area;
        break;
    }
    case RegionOp::Move:
        if (onSurface(region_) && region_->isVisible()) {
            region_->setLocation(QRectF(rect));
            regionRect_ = rect;
        }
        break;
    case RegionOp::Drop:
        if (onSurface(region_) && region_->isVisible()) {
            // Lands where this record says, not where the last Move left it. Passing the key pixel
            // along keeps the region's empty parts from covering the notes beneath.
            blitKeyed(target.image(), region_->image(),
                      devicePixels(QRectF(rect), deviceScale(target.image())), region_->keyPixel());
            region_->setVisible(false);
            regionRect_ = QRect();
        }
        break;
    }
}

QRect NotePlayer::text(QImage& image, const NoteText& r)
{
    TextBlock block;
    block.x = r.x;
    block.y = r.y;
    block.text = r.text;
    block.bold = r.bold;
    block.italic = r.italic;
    block.underline = r.underline;
    block.fontName = r.fontName;
    block.fontColor = r.color;
    block.fontSize = std::clamp(r.size, 1, 400);
    // Always line by line, however short the text.
    return drawTextBlock(image, textBlockLook(block), TextBlock::kTextMaxBytes);
}

qint64 NotePlayer::cost(const NoteRecordView& record, QSize page)
{
    const qint64 whole = WorkBudget::area(QRect(QPoint(0, 0), page), page);
    switch (NoteKind(record.kind)) {
    case NoteKind::Pen:
        if (const auto p = record.as<NotePen>())
            return WorkBudget::segment(QPoint(p->x1, p->y1), QPoint(p->x2, p->y2), p->width, page);
        break;
    case NoteKind::Erase:
        if (const auto e = record.as<NoteErase>()) {
            if (EraseOp(e->op) == EraseOp::WholeLayer)
                return whole;
            if (EraseOp(e->op) != EraseOp::ShowFrame)
                return WorkBudget::area(noteRect(e->x1, e->y1, e->x2, e->y2), page);
        }
        break;
    case NoteKind::Line:
        if (const auto l = record.as<NoteLine>()) {
            if (l->final != 1)
                break;
            const QRect box = noteRect(l->x1, l->y1, l->x2, l->y2);
            // Dashes, waves, arrow heads and figures are paths along the
            // whole shape, however far it reaches past the page.
            return WorkBudget::figure(boxReach(box, l->width + 6), page);
        }
        break;
    case NoteKind::Region:
        if (const auto g = record.as<NoteRegion>()) {
            const qint64 area =
                WorkBudget::area(noteRect(g->left, g->top, g->right, g->bottom), page);
            // A lift copies the area out, clears it and shows it as a layer.
            return RegionOp(g->op) == RegionOp::Lift ? 3 * area : area;
        }
        break;
    default:
        break;
    }
    // Text is counted as drawn.
    return WorkBudget::kRecordPixels;
}

void layPageNotes(PageSurface& surface, const PageLayers& layers, const TOnlineNotesV2& entry,
                  const NotePlayer::Options& options, const DiagnosticsCallback& diagnostics)
{
    NotePlayer player(surface);
    player.setDiagnostics(diagnostics);
    player.play(layers.notes, entry.notes, options);
    player.play(layers.answers, entry.answers, options);
}

} // namespace lsn
