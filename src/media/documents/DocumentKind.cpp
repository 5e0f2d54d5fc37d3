/*
 * Tells what kind of document some bytes hold from their content, and which suffix a file with
 * them should have. documentKind() tests the fixed signatures first and then searches the sampled
 * bytes for telling names; documentSuffix() builds on its answer and searches the same sample for
 * the exact application. No archive is unpacked: the search relies on zip files storing entry
 * names uncompressed.
 */
#include "media/documents/DocumentKind.h"

namespace lsn {
namespace {

constexpr qsizetype kSniffBytes = 64 * 1024;

// Where a document names its parts: the start, and for a zip archive also
// its end, whose central directory lists every entry (writers put the
// content-types entry of an office file first or last). A cut archive
// still names its first parts.
QByteArray head(const QByteArray& bytes)
{
    // Up to 128 KiB is taken whole, as two 64 KiB pieces of a smaller file would overlap.
    if (bytes.size() <= 2 * kSniffBytes)
        return bytes;
    return bytes.left(kSniffBytes) + bytes.right(kSniffBytes);
}

bool namesOfficeParts(const QByteArray& start)
{
    for (const char* part : {"[Content_Types].xml", "ppt/", "word/", "xl/", "visio/"}) {
        if (start.contains(part))
            return true;
    }
    return false;
}

QString openDocumentSuffix(const QByteArray& start)
{
    if (start.contains("opendocument.presentation"))
        return QStringLiteral("odp");
    if (start.contains("opendocument.spreadsheet"))
        return QStringLiteral("ods");
    if (start.contains("opendocument.graphics"))
        return QStringLiteral("odg");
    // Text is the fallback, so any other OpenDocument type also ends up here.
    return QStringLiteral("odt");
}

QString officeOpenXmlSuffix(const QByteArray& start)
{
    // The first match wins, and an archive that names none of these folders, only its content
    // types, is taken for a Word document.
    if (start.contains("ppt/"))
        return QStringLiteral("pptx");
    if (start.contains("xl/"))
        return QStringLiteral("xlsx");
    if (start.contains("visio/"))
        return QStringLiteral("vsdx");
    return QStringLiteral("docx");
}

} // namespace

DocumentKind documentKind(const QByteArray& bytes)
{
    if (bytes.startsWith("%PDF-"))
        return DocumentKind::Pdf;
    if (bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return DocumentKind::LegacyOffice;
    if (bytes.startsWith("{\\rtf"))
        return DocumentKind::RichText;
    const QByteArray start = head(bytes);
    if (bytes.startsWith("PK\x03\x04")) {
        // An OpenDocument archive starts with an uncompressed entry called "mimetype", so in the
        // raw bytes the entry's name runs straight into its content.
        if (start.contains("mimetypeapplication/vnd.oasis.opendocument"))
            return DocumentKind::OpenDocument;
        if (namesOfficeParts(start))
            return DocumentKind::OfficeOpenXml;
        return DocumentKind::Unknown;
    }
    // The root element has to be in the first 64 KiB; the second text may be anywhere in the
    // sample.
    if (start.left(kSniffBytes).contains("<office:document") && start.contains("opendocument"))
        return DocumentKind::FlatOpenDocument;
    return DocumentKind::Unknown;
}

QString documentSuffix(const QByteArray& bytes, const QString& hint)
{
    const QByteArray start = head(bytes);
    switch (documentKind(bytes)) {
    case DocumentKind::Pdf:
        return QStringLiteral("pdf");
    case DocumentKind::LegacyOffice:
        // The signature is the same for all legacy formats, so this is the one kind where the hint
        // counts; without one, a presentation is assumed.
        return hint.isEmpty() ? QStringLiteral("ppt") : hint;
    case DocumentKind::OfficeOpenXml:
        return officeOpenXmlSuffix(start);
    case DocumentKind::OpenDocument:
        return openDocumentSuffix(start);
    case DocumentKind::FlatOpenDocument:
        // The flat XML forms put an f before the usual suffix: "odp" becomes "fodp".
        return QLatin1Char('f') + openDocumentSuffix(start);
    case DocumentKind::RichText:
        return QStringLiteral("rtf");
    case DocumentKind::Unknown:
        break;
    }
    // An empty suffix means the content was not recognised, whatever the hint said.
    return {};
}

} // namespace lsn
