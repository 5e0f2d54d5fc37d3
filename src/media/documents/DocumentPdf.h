#pragma once

#include "media/documents/DocumentCache.h"
#include "media/documents/DocumentConverter.h"

#include <QByteArray>
#include <QString>

// A document's pages as one PDF: a PDF as it is, anything else converted by
// LibreOffice once and then taken from the cache.
namespace lsn {

enum class DocumentPdfStatus {
    Ready,
    ConverterMissing,
    NotADocument, // bytes of no document kind the converter takes
    Failed,
    TimedOut,
    Cancelled,
};

struct DocumentPdf
{
    DocumentPdfStatus status = DocumentPdfStatus::Failed;
    QByteArray pdf;
    QString digest;         // of the document's content
    bool fromCache = false; // no conversion ran
    QString detail;
};

class DocumentPdfSource
{
public:
    DocumentPdfSource(DocumentConverter converter = {}, DocumentCache cache = DocumentCache());

    DocumentConverter& converter() { return converter_; }
    const DocumentCache& cache() const { return cache_; }

    // `suffixHint` names the kind where the bytes cannot tell it (the
    // legacy office files); `digest` may be given when already known.
    DocumentPdf pdfOf(const QByteArray& document, const QString& suffixHint = {},
                      QString digest = {});

private:
    DocumentConverter converter_;
    DocumentCache cache_;
};

} // namespace lsn
