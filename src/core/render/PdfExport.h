#pragma once

#include "core/diagnostics/Diagnostics.h"
#include "core/events/EventRecord.h"
#include "core/format/CoursewareLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QString>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class QPainter;

// Sections written as the pages of a PDF document: each section drawn
// complete, its pen strokes, lines, figures and texts as vector paths and
// text (sharp at any zoom), its pictures as lossless pictures.
namespace lsn {

class PageSurface;
class LessonBudget;
class TStreamZLibListV3;
struct PageLayers;

// What is laid over a page once its records are applied (a student's notes),
// as PageRenderOptions::finish.
using PdfPageFinish = std::function<void(PageSurface& surface, const PageLayers& layers)>;

// A piece of the ink kept as vector drawing, in page pixels, in the order it
// was drawn: a run of pen segments of one colour and width (`points`, two or
// more, or one for a dot), or a record painted with the raster's own shapes
// (a line, a box, a figure, a text block).
struct PdfInk
{
    QPolygon points;
    QColor colour;
    int width = 0;
    EventRecord record;
};

// A picture laid over the ink (a logo, a highlight, the student's notes),
// transparent where the layer shows nothing.
struct PdfPicture
{
    QImage image;
    QRectF location;
    qreal opacity = 1.0;
};

// One line of a text record that still shows on the finished page.
struct PdfTextLine
{
    QString text;
    QPointF topLeft;
    QFont font;
    QColor colour;
};

// What one PDF page is made of, in page pixels (96 to the inch), laid in this
// order: the background, the text lines, the overlay at its place, then the
// vector ink and what lies above it.
//
// The ink layer is one picture, so a text record's place in the drawing order
// cannot be kept by splitting it. Instead the page is drawn twice, with and
// without its text records. A text line is kept as text when most of what it
// drew still shows on the finished page; the background is the page drawn
// without the text records, and the overlay holds the finished page's pixels
// wherever they differ from "background + kept lines": ink drawn over a text
// afterwards, the erased part of a text, text moved with a region, lines not
// kept. So the page looks as drawn, later ink stays on top, and a text that
// was erased or cleared does not come back, neither to the eye nor as text.
//
// A vector page: when the ink drawn after the page's last erasing (an eraser,
// an area clear, a moved region, a spray, a highlight, ink in the page's own
// colour) can all be written as paths, the background is the page drawn
// without that ink, `ink` holds it as paths and `above` what lies over the
// ink. What was erased stays a picture, so the page looks exactly as drawn.
// A page whose vector ink would pass kMaxVectorSegments, or whose drawing met
// its work budget, is a picture page.
struct PdfPageLayers
{
    QImage background; // the whole page; the finished page when no line is kept
    std::vector<PdfTextLine> lines;
    QImage overlay; // transparent outside the pixels it covers; may be null
    QPoint overlayAt;
    std::vector<PdfInk> ink;
    std::vector<PdfPicture> above;
    // The page is written with vector ink (`ink` may still be empty when
    // the page's ink was all erased).
    bool vector = false;

    QSize size() const { return background.size(); }
};

struct PdfPageOptions
{
    int pageIndex = 0;
    int fileVersion = FormatVersion::kWritten;
    DiagnosticsCallback diagnostics;
    // Ends the drawing early (the export was stopped); the layers are then
    // not the page's and must not be written.
    std::stop_token stop;
    // Laid over the page, above its ink (the student's notes).
    PdfPageFinish finish;
    // One page of many in a run (see PageRenderOptions::lessonBudget).
    LessonBudget* lessonBudget = nullptr;
};

// The most pen segments, lines, figures and text lines a page keeps as
// vector drawing: past it the page is a picture, so a hostile page cannot
// make a huge document.
constexpr int kMaxVectorSegments = 100000;

// Paints the vector ink of `layers` with `painter` (page pixels), as the ink
// layer took it: the same shapes the raster draws.
void paintPdfInk(QPainter& painter, const PdfPageLayers& layers);

// The layers of one section's page drawn complete; an empty background for a
// page of no size.
PdfPageLayers pdfPageLayers(const std::shared_ptr<TStreamZLibListV3>& page,
                            const PdfPageOptions& options);

// Writes a PDF to a device page by page; each page takes its own size.
class PdfDocument
{
public:
    struct Metadata
    {
        QString title;
        QString creator;
    };
    PdfDocument(QIODevice& device, const Metadata& metadata);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // False when the page cannot be drawn (no size, the device failed).
    bool addPage(const PdfPageLayers& layers);
    // Ends the document; false when it could not be finished.
    bool finish();

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

// One section to export: its parsed page and its index in the courseware, or
// a text saying why it could not be loaded.
struct PdfSection
{
    std::shared_ptr<TStreamZLibListV3> page;
    int pageIndex = 0;
    QString error;
};

struct PdfExportOptions
{
    PdfDocument::Metadata metadata;
    int fileVersion = FormatVersion::kWritten;
    DiagnosticsCallback diagnostics;
    // Told after each page written; returning false stops the export.
    std::function<bool(int written, int total)> progress;
    // Stops the export, also in the middle of drawing a page (the program is
    // closing): it ends as cancelled and leaves no file.
    std::stop_token stop;
    // Laid over each page, with its index in the courseware (the student's notes).
    std::function<void(int pageIndex, PageSurface& surface, const PageLayers& layers)> finish;
    // Holds the pages' drawing to what they store (see LessonBudget); none
    // leaves each page its own WorkBudget.
    LessonBudget* lessonBudget = nullptr;
};

struct PdfExportResult
{
    bool ok = false;
    bool cancelled = false;
    QString error;
    int pages = 0;
};

// Writes `count` sections, taken from `section(0)` .. `section(count - 1)`,
// to the PDF file at `path`. The file is replaced only once the whole
// document is written; on any failure or a stop nothing is left behind.
PdfExportResult exportPdf(const QString& path, int count,
                          const std::function<PdfSection(int n)>& section,
                          const PdfExportOptions& options);

} // namespace lsn
