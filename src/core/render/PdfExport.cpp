#include "core/render/PdfExport.h"

#include "core/events/EventReader.h"
#include "core/events/Palette.h"
#include "core/format/MemoryStream.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/raster/StrokeMath.h"
#include "core/raster/Strokes.h"
#include "core/render/PageRenderer.h"
#include "core/render/RecordShapes.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cstdlib>

namespace lsn {
namespace {

// Pixels whose channels differ by no more than this are taken as the same:
// text drawn over the finished page and text drawn into the ink layer round
// their soft edges a little differently.
constexpr int kSameTolerance = 40;
// Glyphs (italic ones most) reach a little past the area their line takes.
constexpr int kGlyphOverhang = 4;

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

bool same(QRgb a, QRgb b)
{
    return channelDifference(a, b) <= kSameTolerance;
}

// A text record of the page.
struct TextRecord
{
    TextBlock block;
    int storedBytes = 0;
};

// The page's records without its text records, and those text records in
// order. What a reader cannot walk past (an unknown kind) is kept as it
// stands, so the replay stops at the same place.
MemoryStream withoutText(const MemoryStream& events, std::vector<TextRecord>& texts)
{
    MemoryStream kept;
    EventReader reader(events);
    EventRecord record;
    const char* all = events.data();
    const qint64 size = events.size();
    qint64 start = 0;
    while (reader.next(record)) {
        const qint64 end = std::min(reader.position(), size);
        if (const auto block = record.as<TextBlock>())
            texts.push_back({*block, storedTextBytes(record.body)});
        else
            kept.write(all + start, end - start);
        start = end;
    }
    if (reader.stopReason() == ReadStop::UnknownKind && start < size)
        kept.write(all + start, size - start);
    return kept;
}

// Draws `line` the way the ink layer took it, over a copy of `area` of `page`.
QImage lineOver(const QImage& page, const QRect& area, const TextBlock& block, const QFont& font,
                const TextBlockLine& line)
{
    QImage drawn = page.copy(area);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QColor::fromRgb(Palette::rgbFromValue(block.fontColor)));
    painter.setFont(font);
    painter.translate(-area.topLeft());
    drawTextBlockLine(painter, font, line);
    return drawn;
}

// Whether most pixels `line` drew (`withLine` against `without`, both of
// `area`) still show on the finished page.
bool stillShows(const QImage& finished, const QImage& without, const QImage& withLine,
                const QRect& area)
{
    int drawn = 0;
    int showing = 0;
    for (int y = 0; y < area.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(withLine.constScanLine(y));
        const auto* under = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        const auto* page =
            reinterpret_cast<const QRgb*>(finished.constScanLine(area.top() + y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            if (same(line[x], under[x]))
                continue;
            ++drawn;
            if (same(line[x], page[x]))
                ++showing;
        }
    }
    return drawn > 0 && showing * 2 >= drawn;
}

// The finished page's pixels where "without text + kept lines" differs from
// it, widened by a pixel so no soft edge of a covered glyph peeks out.
QImage overlayOf(const QImage& finished, const QImage& rebuilt, QPoint& at)
{
    const int width = finished.width();
    const int height = finished.height();
    QImage mask(finished.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    QRect bounds;
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(finished.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(rebuilt.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (same(a[x], b[x]))
                continue;
            for (int dy = std::max(0, y - 1); dy <= std::min(height - 1, y + 1); ++dy) {
                uchar* row = mask.scanLine(dy);
                for (int dx = std::max(0, x - 1); dx <= std::min(width - 1, x + 1); ++dx)
                    row[dx] = 1;
            }
            bounds |= QRect(x - 1, y - 1, 3, 3);
        }
    }
    bounds &= finished.rect();
    if (bounds.isEmpty())
        return {};
    QImage overlay(bounds.size(), QImage::Format_ARGB32);
    for (int y = 0; y < bounds.height(); ++y) {
        const uchar* covered = mask.constScanLine(bounds.top() + y) + bounds.left();
        const auto* page =
            reinterpret_cast<const QRgb*>(finished.constScanLine(bounds.top() + y)) + bounds.left();
        auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < bounds.width(); ++x)
            out[x] = covered[x] ? (page[x] | 0xFF000000u) : 0u;
    }
    at = bounds.topLeft();
    return overlay;
}

// ---- Vector ink ----

// How a record of the page's stream meets the ink layer.
enum class InkUse {
    None,   // draws nothing on the ink (pictures, cues, pointer moves)
    Vector, // draws ink a PDF keeps as paths
    Raster, // erases or draws what only pixels can say: the ink up to it stays a picture
};

// What the page's records after its last erasing draw on the ink, read as
// the instant replay reads them: the vector ink and the byte ranges of the
// records that draw it. Only that tail is kept, and only up to
// kMaxVectorSegments pieces, so a hostile page costs bounded memory here.
struct InkScan
{
    std::vector<PdfInk> ink;
    std::vector<std::pair<qint64, qint64>> ranges; // [start, end) of the vector records
    qint64 segments = 0;
    bool overflow = false; // past kMaxVectorSegments since the last erasing
};

// Adds a pen segment to the run it continues, or starts a run.
void addSegment(std::vector<PdfInk>& ink, bool continues, QPoint from, QPoint to,
                const QColor& colour, int width)
{
    if (continues && !ink.empty()) {
        PdfInk& run = ink.back();
        if (run.record.body.isEmpty() && run.colour == colour && run.width == width &&
            !run.points.isEmpty() && run.points.back() == from) {
            if (to != from)
                run.points.append(to);
            return;
        }
    }
    PdfInk run;
    run.colour = colour;
    run.width = width;
    run.points.append(from);
    if (to != from)
        run.points.append(to);
    ink.push_back(std::move(run));
}

InkScan scanInk(const MemoryStream& events, QRgb pageRgb)
{
    InkScan scan;
    EventReader reader(events);
    EventRecord record;
    QPoint current;
    QRgb lineRgb = Palette::rgb(0);
    qint64 start = 0;
    bool inStroke = false; // the last vector piece is a run the next segment may continue
    const auto inPageColour = [&](QRgb rgb) {
        return (rgb | 0xFF000000u) == (pageRgb | 0xFF000000u);
    };
    while (reader.next(record)) {
        const qint64 begin = start;
        start = std::min(reader.position(), events.size());
        InkUse use = InkUse::None;
        bool stroke = false;
        // A piece drawn by a record with the raster's own shapes.
        const auto piece = [&](QRgb rgb, qint64 lines = 1) {
            if (inPageColour(rgb)) {
                use = InkUse::Raster;
                return;
            }
            use = InkUse::Vector;
            scan.segments += lines;
            if (scan.overflow || scan.segments > kMaxVectorSegments) {
                scan.overflow = true;
                return;
            }
            PdfInk drawn;
            drawn.colour = QColor::fromRgb(rgb);
            drawn.record = record;
            scan.ink.push_back(std::move(drawn));
        };
        const auto segment = [&](QPoint from, QPoint to, QRgb rgb, int width, bool continues) {
            use = InkUse::Vector;
            if (scan.overflow || ++scan.segments > kMaxVectorSegments) {
                scan.overflow = true;
                return;
            }
            addSegment(scan.ink, continues, from, to, QColor::fromRgb(rgb),
                       std::clamp(width, 1, strokes::maxPenWidth));
        };
        switch (static_cast<EventKind>(record.kind)) {
        case EventKind::PenPoint:
        case EventKind::MarkerPoint:
            if (const auto p = record.as<PenPoint>()) {
                const bool marker = isKind(record.kind, EventKind::MarkerPoint);
                const QPoint to(p->x, p->y);
                const QRgb rgb = marker ? lineRgb : Palette::rgb(p->color);
                if (!marker)
                    lineRgb = rgb;
                if ((!marker && p->penType == 4) || inPageColour(rgb)) {
                    use = InkUse::Raster; // a spray scatters pixels
                } else {
                    segment(current, to, rgb, p->width, inStroke);
                    stroke = true;
                }
                current = to;
            }
            break;
        case EventKind::PointerMove:
            if (const auto m = record.as<PointerMove>())
                current = QPoint(m->x, m->y);
            break;
        case EventKind::LineFigure:
            if (const auto l = record.as<LineFigure>()) {
                const QRgb rgb = Palette::rgb(l->color);
                if (l->style == 0 || l->style == 4 || l->style == 5 || l->style == 6)
                    piece(rgb);
                else if (inPageColour(rgb))
                    use = InkUse::Raster;
                else
                    segment(QPoint(l->x1, l->y1), QPoint(l->x2, l->y2), rgb, l->width, false);
            }
            break;
        case EventKind::RectFigure:
        case EventKind::EllipseFigure:
            if (const auto f = record.as<RectFigure>())
                piece(Palette::rgb(f->color));
            break;
        case EventKind::Figure:
            if (const auto f = record.as<Figure>()) {
                if (f->figureType == 5)
                    use = InkUse::Raster; // a highlight is a layer of its own
                else
                    piece(Palette::rgb(f->color));
            }
            break;
        case EventKind::TextBlock:
            if (const auto t = record.as<TextBlock>())
                piece(textBlockLook(*t).colour, t->text.count(QLatin1String("\r\n")) + 1);
            break;
        case EventKind::EraserPoint:
        case EventKind::AreaClear:
        case EventKind::RegionMove:
            use = InkUse::Raster;
            break;
        default:
            break;
        }
        if (use == InkUse::Raster) {
            // What was drawn so far stays in the picture.
            scan.ink.clear();
            scan.ranges.clear();
            scan.segments = 0;
            scan.overflow = false;
        } else if (use == InkUse::Vector && !scan.overflow) {
            if (!scan.ranges.empty() && scan.ranges.back().second == begin)
                scan.ranges.back().second = start;
            else
                scan.ranges.emplace_back(begin, start);
        }
        if (use != InkUse::None)
            inStroke = stroke;
    }
    return scan;
}

// A layer above the ink as a picture: a keyed layer's key becomes transparent.
PdfPicture pictureOf(const Layer& layer)
{
    PdfPicture picture;
    picture.location = layer.location();
    QImage image = layer.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (layer.drawMode() == DrawMode::Key) {
        const QRgb key = layer.keyPixel();
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (row[x] == key)
                    row[x] = 0;
        }
    } else {
        picture.opacity = layer.masterAlpha() / 255.0;
    }
    picture.image = std::move(image);
    return picture;
}

// Whether a layer shows anything at all.
bool showsAnything(const Layer& layer)
{
    if (!layer.isVisible() || layer.image().isNull() || !layer.location().isValid())
        return false;
    if (layer.drawMode() == DrawMode::Blend)
        return layer.masterAlpha() > 0;
    const QImage& image = layer.image();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != layer.keyPixel())
                return true;
    }
    return false;
}

// The page's vector ink, when its ink after the last erasing can all be
// paths, and the records left for the picture underneath.
struct VectorSplit
{
    std::vector<PdfInk> ink;
    MemoryStream rest;
};

std::optional<VectorSplit> vectorSplit(const TStreamZLibListV3& page, const MemoryStream& events,
                                       const PdfPageOptions& options)
{
    const PageSetup setup =
        PageSetup::of(page, options.pageIndex, options.fileVersion, SetupMode::Instant);
    InkScan scan = scanInk(events, Palette::pageRgb(setup.colorIndex));
    if (scan.overflow || scan.ink.empty())
        return std::nullopt;
    VectorSplit split;
    split.ink = std::move(scan.ink);
    // Everything else, what a reader cannot walk past included, so that the
    // replay stops at the same place.
    qint64 at = 0;
    for (const auto& [from, to] : scan.ranges) {
        split.rest.write(events.data() + at, from - at);
        at = to;
    }
    split.rest.write(events.data() + at, events.size() - at);
    return split;
}

} // namespace

void paintPdfInk(QPainter& painter, const PdfPageLayers& layers)
{
    const QRectF page(QPointF(0, 0), QSizeF(layers.size()));
    for (const PdfInk& piece : layers.ink) {
        if (piece.record.body.isEmpty()) {
            // A run of the plain pen: round ends and joins through pixel centres.
            if (piece.points.size() == 1) {
                if (piece.width > 1) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(piece.colour);
                    painter.drawEllipse(strokes::pixelCentre(piece.points.front()),
                                        piece.width / 2.0, piece.width / 2.0);
                }
                continue;
            }
            QPainterPath path(strokes::pixelCentre(piece.points.front()));
            for (qsizetype i = 1; i < piece.points.size(); ++i)
                path.lineTo(strokes::pixelCentre(piece.points[i]));
            painter.setPen(
                QPen(piece.colour, piece.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            continue;
        }
        const EventRecord& record = piece.record;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (const auto l = record.as<LineFigure>();
            l && isKind(record.kind, EventKind::LineFigure)) {
            const QPoint a(l->x1, l->y1);
            const QPoint b(l->x2, l->y2);
            const QPen plain(piece.colour, std::max(1, int(l->width)), Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin);
            if (l->style == 0) {
                painter.setPen(DashedPen(l->width, piece.colour));
                ClippedLine(painter, a, b);
            } else if (l->style == 4) {
                painter.setPen(plain);
                WavyLine(painter, a, b);
            } else {
                painter.setPen(plain);
                painter.setBrush(piece.colour);
                ArrowLine(painter, a, b, true, l->style == 6);
            }
        } else if (const auto f = record.as<RectFigure>()) {
            const QRect box = figureBox(f->x1, f->y1, f->x2, f->y2);
            painter.setClipRect(QRectF(boxReach(box, f->width)) & page);
            painter.setPen(figurePen(piece.colour, f->width));
            painter.setBrush(fillBrush(f->style, piece.colour));
            paintBoxShape(painter,
                          isKind(record.kind, EventKind::RectFigure) ? BoxShape::Rectangle
                                                                     : BoxShape::Ellipse,
                          box);
        } else if (const auto g = record.as<Figure>()) {
            painter.setClipRect(QRectF(figureReach(*g)) & page);
            painter.setPen(figurePen(piece.colour, g->width));
            painter.setBrush(fillBrush(g->brushStyle, piece.colour));
            paintFigure(painter, figureShape(*g));
        } else if (const auto t = record.as<TextBlock>()) {
            const TextBlockLook look = textBlockLook(*t);
            const QFont font = textBlockFont(look);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setPen(piece.colour);
            painter.setFont(font);
            for (const TextBlockLine& line :
                 textBlockLines(look, storedTextBytes(record.body), layers.size().height()))
                if (!line.blank)
                    drawTextBlockLine(painter, font, line);
        }
        painter.restore();
    }
}

PdfPageLayers pdfPageLayers(const std::shared_ptr<TStreamZLibListV3>& page,
                            const PdfPageOptions& options)
{
    PdfPageLayers layers;
    if (!page)
        return layers;
    PageRenderOptions render;
    render.mode = SetupMode::Instant;
    render.pageIndex = options.pageIndex;
    render.fileVersion = options.fileVersion;
    bool budgetMet = false;
    render.diagnostics = [&](const Diagnostic& fault) {
        budgetMet = budgetMet || fault.source == DiagnosticSource::WorkBudget;
        if (options.diagnostics)
            options.diagnostics(fault);
    };
    render.stop = options.stop;
    render.finish = options.finish;
    render.lessonBudget = options.lessonBudget;
    QImage finished = renderPage(page, render).convertToFormat(QImage::Format_RGB32);
    if (finished.isNull())
        return layers;
    layers.background = finished;
    // A page cut short by its budget shows what was drawn up to there: that
    // picture is the page.
    if (!page->EventStream || options.stop.stop_requested() || budgetMet)
        return layers;
    render.diagnostics = nullptr; // the same faults were told the first time
    // The pictures below draw fewer records than the page just drawn whole
    // within its share, so they fit the page's own budget; counting them
    // again against the lesson would only shrink later pages' shares.
    render.lessonBudget = nullptr;

    // The records the pictures below are drawn from: all of them, or all
    // but the vector ink.
    const MemoryStream& stream = *page->EventStream;
    bool vector = false;
    std::optional<VectorSplit> split = vectorSplit(*page, stream, options);
    std::vector<PdfPicture> above;
    // Kept for the text's drawing below, which hides the same layers.
    bool exact = true;
    bool taken = false;
    if (split) {
        // Whatever shows above the ink is laid over the paths, then left
        // out of the pictures underneath.
        render.finish = [&](PageSurface& surface, const PageLayers& fixed) {
            if (options.finish)
                options.finish(surface, fixed);
            int inkAt = -1;
            for (int i = 0; i < surface.layerCount(); ++i)
                if (surface.layerAt(i) == fixed.ink)
                    inkAt = i;
            exact = exact && inkAt >= 0;
            for (int i = inkAt + 1; inkAt >= 0 && i < surface.layerCount(); ++i) {
                Layer* layer = surface.layerAt(i);
                if (!layer || layer == fixed.cursor || !showsAnything(*layer))
                    continue;
                if (!taken)
                    above.push_back(pictureOf(*layer));
                layer->setVisible(false);
            }
            taken = true;
        };
        render.events = &split->rest;
        const QImage underlay = renderPage(page, render).convertToFormat(QImage::Format_RGB32);
        if (options.stop.stop_requested())
            return layers;
        if (exact && underlay.size() == finished.size()) {
            finished = underlay;
            vector = true;
            layers.background = underlay;
            layers.ink = std::move(split->ink);
            layers.above = std::move(above);
            layers.vector = true;
        } else {
            render.finish = options.finish;
            render.events = nullptr;
        }
    }

    std::vector<TextRecord> texts;
    const MemoryStream plain = withoutText(vector ? split->rest : stream, texts);
    if (texts.empty())
        return layers;
    render.events = &plain;
    const QImage without = renderPage(page, render).convertToFormat(QImage::Format_RGB32);
    if (without.size() != finished.size())
        return layers;

    QImage rebuilt = without;
    for (const TextRecord& text : texts) {
        const TextBlockLook look = textBlockLook(text.block);
        const QFont font = textBlockFont(look);
        const QColor colour = QColor::fromRgb(look.colour);
        for (const TextBlockLine& line :
             textBlockLines(look, text.storedBytes, finished.height())) {
            if (line.blank)
                continue;
            const QRect area = line.area.toAlignedRect().adjusted(-kGlyphOverhang, -kGlyphOverhang,
                                                                  kGlyphOverhang, kGlyphOverhang) &
                               finished.rect();
            if (area.isEmpty())
                continue;
            const QImage withLine = lineOver(without, area, text.block, font, line);
            if (!stillShows(finished, without.copy(area), withLine, area))
                continue;
            layers.lines.push_back({line.text, line.topLeft, font, colour});
            QPainter painter(&rebuilt);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setPen(colour);
            painter.setFont(font);
            drawTextBlockLine(painter, font, line);
        }
    }
    if (layers.lines.empty())
        return layers;
    layers.background = without;
    layers.overlay = overlayOf(finished, rebuilt, layers.overlayAt);
    return layers;
}

struct PdfDocument::Private
{
    QPdfWriter writer;
    QPainter painter;
    bool started = false;
    bool failed = false;

    explicit Private(QIODevice& device) : writer(&device) {}
};

PdfDocument::PdfDocument(QIODevice& device, const Metadata& metadata)
    : d_(std::make_unique<Private>(device))
{
    d_->writer.setTitle(metadata.title);
    d_->writer.setCreator(metadata.creator);
    // Page pixels are the writer's units: 96 to the inch, as on screen.
    d_->writer.setResolution(96);
}

PdfDocument::~PdfDocument()
{
    if (d_->painter.isActive())
        d_->painter.end();
}

bool PdfDocument::addPage(const PdfPageLayers& layers)
{
    const QSize size = layers.size();
    if (size.isEmpty() || d_->failed)
        return false;
    // A page as large as the drawing, in points (72 to the inch).
    const QPageSize pageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
    d_->writer.setPageLayout(
        QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    if (!d_->started) {
        if (!d_->painter.begin(&d_->writer)) {
            d_->failed = true;
            return false;
        }
        d_->started = true;
    } else if (!d_->writer.newPage()) {
        d_->failed = true;
        return false;
    }
    QPainter& painter = d_->painter;
    painter.save();
    // PDF pages are whole points: a drawing whose pixels do not come to whole
    // points is stretched by less than a pixel to fill its page exactly,
    // rather than leaving a blank sliver along two edges.
    const QSizeF pagePixels = QSizeF(pageSize.sizePoints()) * 96.0 / 72.0;
    painter.scale(pagePixels.width() / size.width(), pagePixels.height() / size.height());
    // Pictures are stored losslessly (deflated), never as JPEG: ink and text
    // edges would blur.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(QPointF(0, 0), layers.background, layers.background.rect(),
                      Qt::NoFormatConversion);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PdfTextLine& line : layers.lines) {
        painter.setPen(line.colour);
        painter.setFont(line.font);
        drawTextBlockLine(painter, line.font, TextBlockLine{line.text, line.topLeft, {}, false});
    }
    if (!layers.overlay.isNull())
        painter.drawImage(QPointF(layers.overlayAt), layers.overlay, layers.overlay.rect(),
                          Qt::NoFormatConversion);
    // The ink drawn after the last erasing lies over all of that.
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintPdfInk(painter, layers);
    for (const PdfPicture& picture : layers.above) {
        painter.setOpacity(picture.opacity);
        painter.drawImage(picture.location, picture.image, picture.image.rect(),
                          Qt::NoFormatConversion);
    }
    painter.setOpacity(1.0);
    painter.restore();
    return true;
}

bool PdfDocument::finish()
{
    if (!d_->started || d_->failed)
        return false;
    return d_->painter.end();
}

PdfExportResult exportPdf(const QString& path, int count,
                          const std::function<PdfSection(int n)>& section,
                          const PdfExportOptions& options)
{
    PdfExportResult result;
    if (count <= 0) {
        result.error = QStringLiteral("no pages to write");
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    {
        PdfDocument document(file, options.metadata);
        for (int n = 0; n < count; ++n) {
            const PdfSection source = section(n);
            if (!source.error.isEmpty()) {
                result.error = source.error;
                return result;
            }
            PdfPageOptions pageOptions;
            pageOptions.pageIndex = source.pageIndex;
            pageOptions.fileVersion = options.fileVersion;
            pageOptions.diagnostics = options.diagnostics;
            pageOptions.stop = options.stop;
            if (options.finish)
                pageOptions.finish = [&](PageSurface& surface, const PageLayers& fixed) {
                    options.finish(source.pageIndex, surface, fixed);
                };
            pageOptions.lessonBudget = options.lessonBudget;
            const PdfPageLayers layers = pdfPageLayers(source.page, pageOptions);
            if (options.stop.stop_requested()) {
                result.cancelled = true;
                return result;
            }
            if (layers.size().isEmpty()) {
                result.error = QStringLiteral("page %1 has no size").arg(source.pageIndex + 1);
                return result;
            }
            if (!document.addPage(layers)) {
                result.error = QStringLiteral("%1: cannot be written").arg(path);
                return result;
            }
            result.pages = n + 1;
            if (options.progress && !options.progress(n + 1, count)) {
                result.cancelled = true;
                return result;
            }
        }
        if (!document.finish()) {
            result.error = QStringLiteral("%1: the document could not be finished").arg(path);
            return result;
        }
    }
    if (!file.commit()) {
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace lsn
