#include "apps/player/PreviewCache.h"

#include "core/format/PrivateFiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

namespace lsn::player {

namespace {

// A SHA-1 digest has 40 hex digits, so 40 keeps it whole and 16 keeps its first 64 bits.
QString hashHex(const QByteArray& text, int length)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(length));
}

} // namespace

PreviewCache::PreviewCache(QString folder, qint64 limitBytes)
    : folder_(folder.isEmpty() ? defaultFolder() : std::move(folder)), limitBytes_(limitBytes)
{}

QString PreviewCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/lsn/previews");
}

PreviewCache::Entry PreviewCache::entryFor(const QString& lessonPath, QSize size) const
{
    const QFileInfo file(lessonPath);
    if (!file.isFile() || size.isEmpty())
        return {};
    // The canonical path resolves symbolic links, so one file reached by two paths shares one
    // folder.
    const QString path = file.canonicalFilePath();
    // A file of 5000 bytes changed at 1000 ms, with pictures of 160x120, gives
    // "5000|1000|160x120"; a change in any part gives another stamp.
    const QByteArray state = QStringLiteral("%1|%2|%3x%4")
                                 .arg(file.size())
                                 .arg(file.lastModified().toMSecsSinceEpoch())
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toUtf8();
    return {QDir(folder_).filePath(hashHex(path.toUtf8(), 40)), hashHex(state, 16), size};
}

QString PreviewCache::picturePath(const Entry& entry, int index) const
{
    return QDir(entry.folder).filePath(QStringLiteral("%1-%2.png").arg(entry.stamp).arg(index));
}

QImage PreviewCache::load(const Entry& entry, int index) const
{
    if (!entry.isValid())
        return {};
    const QString path = picturePath(entry, index);
    if (!QFileInfo::exists(path))
        return {};
    QImageReader reader(path, "png");
    reader.setDecideFormatFromContent(true);
    const QSize stored = reader.size();
    QImage picture;
    // Checked before decoding, so a damaged header cannot ask for a huge picture.
    if (stored.isValid() && stored.width() <= entry.size.width() &&
        stored.height() <= entry.size.height())
        picture = reader.read();
    // Covers a bad header, a picture too large for the entry and a failed decode. With the file
    // gone, the section counts as missing and can be drawn afresh.
    if (picture.isNull()) {
        QFile::remove(path);
        return {};
    }
    // Marks the picture as just used for trim(). If this fails, the picture is still returned and
    // merely looks older.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    return picture;
}

bool PreviewCache::store(const Entry& entry, int index, const QImage& picture) const
{
    // The pictures show the lessons a user watches: the whole cache is
    // theirs alone, and a folder left open by an older version is closed.
    if (!entry.isValid() || picture.isNull() || !MakePrivateFolder(folder_) ||
        !MakePrivateFolder(entry.folder))
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return false;
    // A picture lost in a crash is drawn again, so it need not wait for the disk.
    return WritePrivateFile(picturePath(entry, index), png, nullptr, false);
}

void PreviewCache::dropStale(const Entry& entry) const
{
    if (!entry.isValid())
        return;
    const QString current = entry.stamp + QLatin1Char('-');
    for (const QFileInfo& file : QDir(entry.folder).entryInfoList(QDir::Files)) {
        if (!file.fileName().startsWith(current))
            QFile::remove(file.filePath());
        else if (file.permissions() & (QFile::ReadGroup | QFile::ReadOther))
            RestrictToOwner(file.filePath()); // kept from before the cache was private
    }
}

qint64 PreviewCache::trim() const
{
    struct Picture
    {
        QDateTime used;
        qint64 bytes;
        QString path;
    };
    std::vector<Picture> pictures;
    qint64 total = 0;
    QDirIterator it(folder_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo file = it.fileInfo();
        pictures.push_back({file.lastModified(), file.size(), file.filePath()});
        total += file.size();
    }
    // Within the limit nothing is deleted, and empty folders stay as well.
    if (total <= limitBytes_)
        return total;
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.used < b.used; });
    for (const Picture& picture : pictures) {
        if (total <= limitBytes_)
            break;
        // A picture that cannot be removed stays in the total, so the loop goes on to newer ones
        // and the result may still exceed the limit. With a limit of 200 MB, a total of 210 and
        // pictures of 4 MB, three go and 198 remain.
        if (QFile::remove(picture.path))
            total -= picture.bytes;
    }
    // Folders of files whose pictures all went.
    QDir root(folder_);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        root.rmdir(name); // only succeeds when empty
    return total;
}

} // namespace lsn::player
