/*
 * Turns a document's bytes into PDF bytes with as little work as possible. pdfOf() first tells the
 * kind from the bytes and hands a PDF straight back, then asks the cache by content digest. Only
 * after a miss does it write the document to a temporary folder, run the converter there and store
 * the PDF it read back, so a failed conversion leaves the cache untouched.
 */
#include "media/documents/DocumentPdf.h"

#include "media/documents/DocumentKind.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace lsn {
namespace {

DocumentPdfStatus statusOf(ConversionStatus status)
{
    switch (status) {
    case ConversionStatus::Converted:
        return DocumentPdfStatus::Ready;
    case ConversionStatus::ConverterMissing:
        return DocumentPdfStatus::ConverterMissing;
    case ConversionStatus::TimedOut:
        return DocumentPdfStatus::TimedOut;
    case ConversionStatus::Cancelled:
        return DocumentPdfStatus::Cancelled;
    // Breaks out to the return below the switch. With no default label, a compiler can warn when a
    // new status is not handled here.
    case ConversionStatus::Failed:
        break;
    }
    return DocumentPdfStatus::Failed;
}

} // namespace

DocumentPdfSource::DocumentPdfSource(DocumentConverter converter, DocumentCache cache)
    : converter_(std::move(converter)), cache_(std::move(cache))
{}

DocumentPdf DocumentPdfSource::pdfOf(const QByteArray& document, const QString& suffixHint,
                                     QString digest)
{
    DocumentPdf result;
    const QString suffix = documentSuffix(document, suffixHint);
    if (suffix.isEmpty()) {
        result.status = DocumentPdfStatus::NotADocument;
        result.detail = QStringLiteral("not a document of a known kind");
        return result;
    }
    if (suffix == QLatin1String("pdf")) {
        result.status = DocumentPdfStatus::Ready;
        result.pdf = document;
        return result;
    }
    // The digest is the cache key, so one passed in must belong to these same bytes. A PDF has
    // returned above with its digest left empty.
    result.digest = digest.isEmpty() ? DocumentCache::digest(document) : std::move(digest);
    if (auto kept = cache_.pdf(result.digest)) {
        result.status = DocumentPdfStatus::Ready;
        result.pdf = std::move(*kept);
        result.fromCache = true;
        return result;
    }
    // The converter reads a file under a name of ours: nothing of the
    // document's own name reaches its command line.
    QTemporaryDir work;
    // The status is still the Failed that DocumentPdf starts with, so only the detail is set here
    // and in the write below.
    if (!work.isValid()) {
        result.detail = QStringLiteral("no temporary folder");
        return result;
    }
    const QString input = work.filePath(QStringLiteral("document.") + suffix);
    {
        // The file gets its final name at commit(), so the converter finds it complete or is not
        // run.
        QSaveFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
            !file.commit()) {
            result.detail = input + QStringLiteral(": cannot be written");
            return result;
        }
    }
    const ConversionResult converted =
        converter_.convert(input, QStringLiteral("pdf"), work.path());
    result.status = statusOf(converted.status);
    result.detail = converted.detail;
    if (result.status != DocumentPdfStatus::Ready)
        return result;
    QFile pdf(converted.outputPath);
    if (!pdf.open(QIODevice::ReadOnly)) {
        result.status = DocumentPdfStatus::Failed;
        result.detail = converted.outputPath + QStringLiteral(": ") + pdf.errorString();
        return result;
    }
    // The temporary folder is deleted when `work` goes out of scope, so the result carries the
    // bytes and not a path.
    result.pdf = pdf.readAll();
    cache_.storePdf(result.digest, result.pdf);
    return result;
}

} // namespace lsn
