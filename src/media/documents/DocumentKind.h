#pragma once

#include <QByteArray>
#include <QString>

// What kind of document a file's bytes are, told from the bytes themselves:
// a stored presentation has no name, and a file's name may lie.
namespace lsn {

enum class DocumentKind {
    Unknown,
    Pdf,
    LegacyOffice,  // the compound-file format of .doc, .ppt, .pps, .xls, .vsd
    OfficeOpenXml, // .docx, .pptx, .ppsx, .xlsx, .vsdx
    OpenDocument,  // .odt, .odp, .ods, .odg
    FlatOpenDocument,
    RichText,
};

DocumentKind documentKind(const QByteArray& bytes);

// The file-name suffix (without the dot) the converter is given for
// `bytes`, so that it picks the right import filter; `hint` where the bytes
// do not tell (the legacy compound files all look alike), empty for an
// unknown kind.
QString documentSuffix(const QByteArray& bytes, const QString& hint);

} // namespace lsn
