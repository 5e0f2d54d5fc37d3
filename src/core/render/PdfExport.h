#pragma once

#include "core/diagnostics/Diagnostics.h"
#include "core/format/CoursewareLayout.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

// Sections written as the pages of a PDF document: each section drawn
// complete, its drawing as a lossless picture and the lines of its text
// records as real text (selectable, searchable, sharp at any zoom).
namespace lsn {

class LessonBudget;
class TStreamZLibListV3;

// One line of a text record that still shows on the finished page.
struct PdfTextLine
{
    QString text;
    QPointF topLeft;
    QFont font;
    QColor colour;
};

// What one PDF page is made of, in page pixels (96 to the inch), laid in this
// order: the background, the text lines, then the overlay at its place.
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
struct PdfPageLayers
{
    QImage background; // the whole page; the finished page when no line is kept
    std::vector<PdfTextLine> lines;
    QImage overlay; // transparent outside the pixels it covers; may be null
    QPoint overlayAt;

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
    // One page of many in a run (see PageRenderOptions::lessonBudget).
    LessonBudget* lessonBudget = nullptr;
};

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
