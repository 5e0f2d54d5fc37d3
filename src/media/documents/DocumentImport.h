#pragma once

#include "media/documents/DocumentPdf.h"

#include <QImage>
#include <QString>
#include <functional>

// Turning a document file into page pictures for importing them as pages:
// the file's pages as one PDF (converted once, then cached), drawn at the
// import resolution, at most as many as a courseware holds.
namespace lsn {

enum class DocumentImportStatus {
    Done,
    FileMissing,      // no such file, or it cannot be read
    ConverterMissing, // LibreOffice is not installed
    NotADocument,     // no kind of document the converter takes
    Failed,           // the converter gave up on it
    TimedOut,
    Cancelled,
    Damaged, // the PDF cannot be read
    Locked,  // protected by a password
    NoPages,
};

struct DocumentImportResult
{
    DocumentImportStatus status = DocumentImportStatus::Failed;
    int pageCount = 0; // pages the document has
    int taken = 0;     // pictures handed over
    bool cut = false;  // the document has more pages than were allowed
    QString detail;    // the converter's own words
};

// The stage a running import is at, for its progress display.
enum class DocumentImportStage { Reading, Converting, Drawing };

struct DocumentImportOptions
{
    double dpi = 150;
    int maxPages = 255;
};

class DocumentImport
{
public:
    explicit DocumentImport(DocumentPdfSource source = {});

    DocumentPdfSource& source() { return source_; }
    // Asked while converting (about ten times a second) and before each
    // page is drawn; true ends the import as Cancelled.
    void setCancelCheck(std::function<bool()> cancelled);
    void setStageChanged(std::function<void(DocumentImportStage)> changed)
    {
        stageChanged_ = std::move(changed);
    }

    // Hands each page picture of the document at `path` to `take` (0-based
    // index, number of pictures to come, the picture; null for a page that
    // cannot be drawn), in order. `take` returns false to stop: Cancelled.
    DocumentImportResult
    run(const QString& path, const DocumentImportOptions& options,
        const std::function<bool(int index, int total, const QImage& picture)>& take);

private:
    void stage(DocumentImportStage now) const;

    DocumentPdfSource source_;
    std::function<bool()> cancelled_;
    std::function<void(DocumentImportStage)> stageChanged_;
};

// The dots per inch of the import resolution setting (1 to 6, from coarse to
// fine); 0 for a value that names no resolution.
double importResolutionDpi(const QString& setting);

// `picture` no larger than `limit` pixels in width (`byWidth`) or height,
// scaled down with its aspect kept as inserted pictures are (nearest
// neighbour); as it is when it fits or `limit` is not positive.
QImage limitPictureSize(const QImage& picture, bool byWidth, int limit);

} // namespace lsn
