#include "core/format/PlatformCopy.h"

#include "core/format/CoursewareLayout.h"
#include "core/format/CoursewareOpener.h"
#include "core/format/WholeFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <deque>

namespace lsn {

namespace {

constexpr qint64 kPlatformCopyChunk = 1 << 20;
constexpr int kReservedOffset = 11;
constexpr char kPlatformCopyReserved = 0;

} // namespace

bool ExportPlatformCopy(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly) || source.size() < CoursewareHeader::kSize)
        return false;
    QByteArray head = source.read(CoursewareHeader::kSize);
    if (head.size() != CoursewareHeader::kSize)
        return false;
    // Another kind of file named .lsn gets no copy.
    CoursewareHeader header;
    header.assign(head.constData());
    if (!CouldBeCourseware(header, source.size()))
        return false;
    head[kReservedOffset] = kPlatformCopyReserved;
    std::memset(head.data() + 12, 0, CoursewareHeader::kDigestSize);

    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(head) != head.size())
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kPlatformCopyChunk);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return false;
        }
    }
    return CommitWhole(target);
}

QStringList FindCoursewareFiles(const QString& folder)
{
    QStringList found;
    std::deque<QString> queue{folder};
    while (!queue.empty()) {
        const QDir dir(queue.front());
        queue.pop_front();
        const QFileInfoList entries = dir.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            // A folder is searched even if its own name ends in .lsn, and is not listed itself;
            // leaving out linked ones keeps a link to a parent from making the search endless.
            if (entry.isDir()) {
                if (!entry.isSymLink())
                    queue.push_back(entry.absoluteFilePath());
            } else if (entry.fileName().endsWith(QLatin1String(".lsn"), Qt::CaseInsensitive)) {
                found << entry.absoluteFilePath();
            }
        }
    }
    return found;
}

QStringList ExportPlatformCopies(const QStringList& files, const ProgressCallback& afterEach)
{
    QStringList written;
    for (const QString& file : files) {
        const QString target = file + QLatin1Char('p');
        if (QFile::exists(file) && ExportPlatformCopy(file, target))
            written << target;
        // Called for skipped and failed files too, so the number of calls equals the number of
        // listed files.
        if (afterEach)
            afterEach();
    }
    return written;
}

} // namespace lsn
