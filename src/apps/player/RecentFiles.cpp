/*
 * Keeps a short list of lesson paths as one settings value, file addresses joined by blanks.
 * Changes to the list start from files(), which decodes and filters the stored text, and end in
 * write(), which cuts and encodes it; clear() just drops the key. No list is held in memory, so
 * each call sees what the store holds then.
 */
#include "apps/player/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lsn::player {

namespace {

const QString kKey = QStringLiteral("PlayRecentFiles");

QString normalised(const QString& path)
{
    // Works on the text of the path only: "/a/b/../c" becomes "/a/c", but a symbolic link keeps
    // its own entry.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentFiles::RecentFiles(SettingsStore& store) : store_(store) {}

QStringList RecentFiles::files() const
{
    QStringList result;
    const QStringList stored = store_.value(kKey).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& entry : stored) {
        const QUrl url(entry, QUrl::StrictMode);
        // Only local files are kept; anything else is a damaged or edited entry.
        if (!url.isValid() || !url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // The first of two equal paths wins, which is the newer one.
        if (!path.isEmpty() && !result.contains(path) && result.size() < kMaxEntries)
            result << path;
    }
    return result;
}

void RecentFiles::add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = normalised(path);
    QStringList list = files();
    list.removeAll(file);
    list.prepend(file);
    write(list);
}

QStringList RecentFiles::existingFiles()
{
    const QStringList stored = files();
    QStringList present;
    for (const QString& path : stored)
        if (QFileInfo(path).isFile())
            present << path;
    // Entries that files() skipped as damaged are absent from both lists, so they alone cause no
    // write.
    if (present != stored)
        write(present);
    return present;
}

void RecentFiles::remove(const QString& path)
{
    QStringList list = files();
    if (list.removeAll(normalised(path)) > 0)
        write(list);
}

void RecentFiles::clear()
{
    store_.remove(kKey);
}

void RecentFiles::write(const QStringList& list)
{
    QStringList encoded;
    // After add() on a full list there are eleven paths; the cut here drops the oldest.
    for (const QString& path : list.mid(0, kMaxEntries))
        encoded << QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
    if (encoded.isEmpty())
        store_.remove(kKey);
    else
        store_.setValue(kKey, encoded.join(QLatin1Char(' ')));
}

} // namespace lsn::player
