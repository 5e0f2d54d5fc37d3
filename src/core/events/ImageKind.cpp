#include "core/events/ImageKind.h"

#include "core/format/MemoryStream.h"

#include <QDir>
#include <QUuid>

namespace lsn {

namespace {

struct Signature
{
    quint8 first;
    quint8 second;
    const char* extension;
};

constexpr Signature kSignatures[] = {
    {0x42, 0x4D, ".bmp"},  {0xFF, 0xD8, ".jpeg"}, {0x47, 0x49, ".gif"}, {0x0A, 0x05, ".pcx"},
    {0x89, 0x50, ".png"},  {0x38, 0x42, ".psd"},  {0x59, 0xA6, ".pas"}, {0x01, 0xDA, ".sgi"},
    {0x49, 0x49, ".tiff"}, {0x01, 0x00, ".emf"},
};

// Lower-case extension of the picture type, empty when unknown. A stream of
// fewer than two bytes has no type: reading the missing byte as zero would
// take a lone 01 for a metafile.
QString lowerCaseKind(MemoryStream& stream)
{
    const qint64 saved = stream.position();
    unsigned char head[2] = {};
    stream.setPosition(0);
    const qint64 got = stream.read(head, 2);
    stream.setPosition(saved);
    if (got < 2)
        return {};
    for (const Signature& s : kSignatures) {
        if (head[0] == s.first && head[1] == s.second)
            return QString::fromLatin1(s.extension);
    }
    if (head[0] == 0xD8 && head[1] == 0xFF)
        return QStringLiteral(".jpg");
    return {};
}

} // namespace

QString ImageKind(MemoryStream& stream)
{
    const QString kind = lowerCaseKind(stream);
    return kind == QLatin1String(".jpg") ? QString() : kind.toUpper();
}

QString TempFileFor(MemoryStream& stream)
{
    QString extension = lowerCaseKind(stream);
    if (extension.isEmpty())
        extension = QStringLiteral(".dat");
    return temporaryFolder() + QUuid::createUuid().toString(QUuid::WithBraces) + extension;
}

QString temporaryFolder()
{
    QString folder = QDir::tempPath().trimmed();
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace lsn
