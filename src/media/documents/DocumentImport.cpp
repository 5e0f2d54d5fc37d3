/*
 * Takes a document file through reading, converting to PDF and drawing, and hands each page
 * picture to the caller's callback. run() announces each stage as it begins and stops at the first
 * that fails, turning the outcome into a single status. The cancel check is shared between the
 * converter and the drawing loop, so it works in both long stages. Two helpers stand apart from
 * the import: one reads the resolution setting, the other shrinks a picture to a limit.
 */
#include "media/documents/DocumentImport.h"

#include "media/documents/DocumentPages.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>

namespace lsn {
namespace {

// A document far beyond any office file is refused before it is read whole.
constexpr qint64 kMaxDocumentBytes = qint64(1) << 30;

// There is no default case, so a compiler that checks switches over enums can point out a status
// added later; Failed falls out to the return at the end.
DocumentImportStatus statusOf(DocumentPdfStatus status)
{
    switch (status) {
    case DocumentPdfStatus::Ready:
        return DocumentImportStatus::Done;
    case DocumentPdfStatus::ConverterMissing:
        return DocumentImportStatus::ConverterMissing;
    case DocumentPdfStatus::NotADocument:
        return DocumentImportStatus::NotADocument;
    case DocumentPdfStatus::TimedOut:
        return DocumentImportStatus::TimedOut;
    case DocumentPdfStatus::Cancelled:
        return DocumentImportStatus::Cancelled;
    case DocumentPdfStatus::Failed:
        break;
    }
    return DocumentImportStatus::Failed;
}

// The legacy compound files all look alike: the name tells the converter
// which filter to use.
QString suffixHint(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Both are older Excel names, mapped to the one suffix used for that family.
    if (suffix == QLatin1String("xlw") || suffix == QLatin1String("xlc"))
        return QStringLiteral("xls");
    return suffix;
}

} // namespace

DocumentImport::DocumentImport(DocumentPdfSource source) : source_(std::move(source)) {}

void DocumentImport::setCancelCheck(std::function<bool()> cancelled)
{
    // Copied first because the next line moves the function away; run() needs its own copy for the
    // drawing stage.
    cancelled_ = cancelled;
    source_.converter().setCancelCheck(std::move(cancelled));
}

void DocumentImport::stage(DocumentImportStage now) const
{
    if (stageChanged_)
        stageChanged_(now);
}

DocumentImportResult
DocumentImport::run(const QString& path, const DocumentImportOptions& options,
                    const std::function<bool(int index, int total, const QImage& picture)>& take)
{
    DocumentImportResult result;
    stage(DocumentImportStage::Reading);
    QFile file(path);
    // The size is tested before opening, so a file over 1 GiB is turned away without reading a
    // byte. It shares the FileMissing status with unreadable files, and only the detail tells them
    // apart.
    if (!QFileInfo(path).isFile() || file.size() > kMaxDocumentBytes ||
        !file.open(QIODevice::ReadOnly)) {
        result.status = DocumentImportStatus::FileMissing;
        result.detail = file.size() > kMaxDocumentBytes ? QStringLiteral("the file is too large")
                                                        : file.errorString();
        return result;
    }
    const QByteArray document = file.readAll();
    file.close();

    stage(DocumentImportStage::Converting);
    const DocumentPdf pdf = source_.pdfOf(document, suffixHint(path));
    result.detail = pdf.detail;
    // From here the status is Done unless the drawing stage below replaces it.
    result.status = statusOf(pdf.status);
    if (result.status != DocumentImportStatus::Done)
        return result;

    stage(DocumentImportStage::Drawing);
    const DocumentPagesResult pages = documentPages(
        pdf.pdf, options.dpi, options.maxPages, [&](int index, int total, const QImage& picture) {
            // Asked before `take`, so a picture already drawn is not handed over once the import
            // is cancelled.
            if (cancelled_ && cancelled_())
                return false;
            return take(index, total, picture);
        });
    result.pageCount = pages.pageCount;
    result.taken = pages.taken;
    result.cut = pages.cut;
    // The order sets which cause is reported: a damaged or locked PDF comes before cancelling, and
    // NoPages is left for a readable PDF with nothing in it. The counts above are filled in
    // whichever applies.
    if (pages.problem == PdfProblem::Damaged)
        result.status = DocumentImportStatus::Damaged;
    else if (pages.problem == PdfProblem::Locked)
        result.status = DocumentImportStatus::Locked;
    else if (pages.cancelled)
        result.status = DocumentImportStatus::Cancelled;
    else if (pages.pageCount == 0)
        result.status = DocumentImportStatus::NoPages;
    return result;
}

double importResolutionDpi(const QString& setting)
{
    static constexpr std::array<double, 6> kDpi{72, 96, 120, 150, 200, 300};
    bool ok = false;
    const int choice = setting.trimmed().toInt(&ok);
    // Text that is not a number is refused along with numbers out of range. " 4 " is trimmed and
    // gives index 3, which is 150 dpi.
    if (!ok || choice < 1 || choice > int(kDpi.size()))
        return 0;
    return kDpi[size_t(choice - 1)];
}

QImage limitPictureSize(const QImage& picture, bool byWidth, int limit)
{
    const int side = byWidth ? picture.width() : picture.height();
    // Past this point side is greater than limit, which is at least 1, so the division below
    // cannot be by zero and the scale stays under 1.
    if (picture.isNull() || limit <= 0 || side <= limit)
        return picture;
    const double scale = double(limit) / side;
    // A 2000 x 1000 picture limited to 500 by width is scaled by 0.25 to 500 x 250. The lower
    // bound of 1 matters for very thin pictures: a height of 1 scaled by 0.1 would round to 0 and
    // give a null image.
    const QSize size(std::max(1, int(std::lround(picture.width() * scale))),
                     std::max(1, int(std::lround(picture.height() * scale))));
    // The size already carries the aspect, and letting Qt fit it again could change the rounded
    // sides.
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace lsn
