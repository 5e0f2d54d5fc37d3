#include "media/documents/DocumentCache.h"

#include "core/format/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace lsn {

DocumentCache::DocumentCache(QString folder)
    : folder_(folder.isEmpty() ? defaultFolder() : std::move(folder))
{}

QString DocumentCache::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as it would depend on the working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/lsn");
}

QString DocumentCache::digest(const QByteArray& document)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex());
}

QString DocumentCache::pdfPath(const QString& digest) const
{
    return folder_ + QLatin1Char('/') + digest + QStringLiteral(".pdf");
}

std::optional<QByteArray> DocumentCache::pdf(const QString& digest) const
{
    QFile file(pdfPath(digest));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // An empty file counts as no entry, the same as one that cannot be opened.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

bool DocumentCache::storePdf(const QString& digest, const QByteArray& pdf) const
{
    // The lessons a user watches are nobody else's business.
    if (!MakePrivateFolder(folder_))
        return false;
    // A converted document lost in a crash is converted again.
    return WritePrivateFile(pdfPath(digest), pdf, nullptr, false);
}

} // namespace lsn
