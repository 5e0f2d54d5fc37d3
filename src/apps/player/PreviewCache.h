#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace lsn::player {

// The section pictures of lesson files kept between runs, one PNG per
// section under the user's cache folder.
//
// A file's pictures live in a folder named after its path; each picture is
// named by a stamp of the file's size, its modification time and the
// picture size, so a changed file (or another picture size) finds none of
// the old ones. The folder is bounded: past the limit the pictures used
// least recently go first. The folders and pictures are the user's alone
// (0700 and 0600; a store closes what an older version left open), since
// they show the lessons watched. Pictures are written atomically; one that does
// not read back as a picture of the expected size counts as missing and is
// removed. The class holds no state beyond its folder: copies may be used
// from several threads for different pictures.
class PreviewCache
{
public:
    static constexpr qint64 kDefaultLimitBytes = qint64(200) << 20;

    // Where one lesson file's pictures go, as the file is now.
    struct Entry
    {
        QString folder; // the file's folder within the cache
        QString stamp;  // size, modification time and picture size
        QSize size;     // pictures fit in this
        bool isValid() const { return !folder.isEmpty(); }
    };

    // An empty folder is the user's: $XDG_CACHE_HOME/lsn/previews.
    explicit PreviewCache(QString folder = {}, qint64 limitBytes = kDefaultLimitBytes);

    static QString defaultFolder();
    QString folder() const { return folder_; }
    qint64 limitBytes() const { return limitBytes_; }

    // Invalid when the file cannot be found.
    Entry entryFor(const QString& lessonPath, QSize size) const;

    // The picture of section `index`; null when there is none or it is
    // damaged (then it is removed). A picture found counts as just used.
    QImage load(const Entry& entry, int index) const;
    bool store(const Entry& entry, int index, const QImage& picture) const;
    // Removes the pictures the same file had before it changed.
    void dropStale(const Entry& entry) const;
    // Removes the least recently used pictures until the folder is within
    // its limit. The bytes left.
    qint64 trim() const;

    QString picturePath(const Entry& entry, int index) const;

private:
    QString folder_;
    qint64 limitBytes_;
};

} // namespace lsn::player
