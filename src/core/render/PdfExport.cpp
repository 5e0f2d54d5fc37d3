#include "core/render/PdfExport.h"

#include "core/events/EventReader.h"
#include "core/events/Palette.h"
#include "core/format/MemoryStream.h"
#include "core/format/StreamZLibListV3.h"
#include "core/render/PageRenderer.h"
#include "core/render/RecordShapes.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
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

} // namespace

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
    render.diagnostics = options.diagnostics;
    render.stop = options.stop;
    render.lessonBudget = options.lessonBudget;
    const QImage finished = renderPage(page, render).convertToFormat(QImage::Format_RGB32);
    if (finished.isNull())
        return layers;
    layers.background = finished;
    if (!page->EventStream)
        return layers;
    std::vector<TextRecord> texts;
    const MemoryStream plain = withoutText(*page->EventStream, texts);
    if (texts.empty())
        return layers;
    render.events = &plain;
    render.diagnostics = nullptr; // the same faults were told the first time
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
