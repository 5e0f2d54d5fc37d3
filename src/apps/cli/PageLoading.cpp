/*
 * Opens a courseware file and brings single pages into memory, either once into an object the
 * caller owns or repeatedly through a source that keeps the file open. Both ways run the same
 * steps in the same order: check the path, open the file, load the index, load one page's blob,
 * parse it. The first step that fails ends the run with a line of text, while an empty optional
 * means success. In the repeated form, open must succeed before load, which reads through the file
 * and page list that open filled.
 */
#include "apps/cli/PageLoading.h"

#include "core/format/CoursewareOpener.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QFile>
#include <QFileInfo>

namespace lsn::cli {

std::optional<QString> coursewareFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1: no such file").arg(path);
    if (!info.isFile())
        return QStringLiteral("%1: not a file").arg(path);
    if (!CouldBeCoursewareFile(path))
        return QStringLiteral("%1: not a courseware file").arg(path);
    return std::nullopt;
}

std::optional<QString> loadOnePage(const QString& path, int pageNumber,
                                   TStreamZLibListV3ListV3& courseware)
{
    if (auto problem = coursewareFileProblem(path))
        return problem;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    const int count = courseware.LoadIndex(file);
    if (count < 0)
        return QStringLiteral("%1: %2").arg(path, courseware.errorString());
    // Checked before the subtraction below, so the index always fits the page list: with 12 pages,
    // 0 and 13 are refused and 12 becomes index 11. A courseware with no pages refuses every
    // number.
    if (pageNumber < 1 || pageNumber > count)
        return QStringLiteral("%1: no page %2 (the courseware has %3 pages)")
            .arg(path)
            .arg(pageNumber)
            .arg(count);
    const int index = pageNumber - 1;
    if (!courseware.LoadPageBlob(file, index))
        return QStringLiteral("%1: %2").arg(path, courseware.errorString());
    TStreamZLibListV3& page = *courseware.Pages[static_cast<size_t>(index)];
    if (page.ParseBlob() < 0)
        return QStringLiteral("%1: page %2: %3")
            .arg(path)
            .arg(pageNumber)
            .arg(page.parseError().message);
    return std::nullopt;
}

std::optional<QString> PageSource::open(const QString& path)
{
    // Kept before any check, because load names this path in its own messages.
    path_ = path;
    if (auto problem = coursewareFileProblem(path))
        return problem;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file_.errorString());
    count_ = courseware_.LoadIndex(file_);
    if (count_ < 0)
        return QStringLiteral("%1: %2").arg(path, courseware_.errorString());
    return std::nullopt;
}

std::optional<QString> PageSource::load(int index, std::shared_ptr<TStreamZLibListV3>& page)
{
    // The page given out by the last call is this same shared object, so a caller must be done
    // with it before loading another. The index is not checked here; callers keep it from 0 to
    // count() - 1.
    if (loaded_ >= 0) {
        auto& previous = *courseware_.Pages[size_t(loaded_)];
        previous.Clear();
        previous.PageBlob.clear();
    }
    // Set before the read, so a page that fails to load or parse is still emptied by the next
    // call.
    loaded_ = index;
    if (!courseware_.LoadPageBlob(file_, index))
        return QStringLiteral("%1: %2").arg(path_, courseware_.errorString());
    page = courseware_.Pages[size_t(index)];
    if (page->ParseBlob() < 0)
        return QStringLiteral("%1: page %2: %3")
            .arg(path_)
            .arg(index + 1)
            .arg(page->parseError().message);
    return std::nullopt;
}

} // namespace lsn::cli
