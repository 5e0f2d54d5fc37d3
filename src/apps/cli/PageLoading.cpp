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
    CoursewarePages pages;
    if (auto problem = pages.open(path))
        return problem;
    if (pageNumber < 1 || pageNumber > pages.count())
        return QStringLiteral("%1: no page %2 (the courseware has %3 pages)")
            .arg(path)
            .arg(pageNumber)
            .arg(pages.count());
    std::shared_ptr<TStreamZLibListV3> page;
    auto problem = pages.load(pageNumber - 1, page);
    courseware = std::move(pages.source().courseware());
    return problem;
}

std::optional<QString> CoursewarePages::open(const QString& path)
{
    path_ = path;
    if (auto problem = coursewareFileProblem(path))
        return problem;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file_.errorString());
    count_ = source_.open(file_);
    if (count_ < 0)
        return QStringLiteral("%1: %2").arg(path, source_.errorString());
    return std::nullopt;
}

std::optional<QString> CoursewarePages::load(int index, std::shared_ptr<TStreamZLibListV3>& page)
{
    if (loaded_ >= 0)
        source_.release(loaded_);
    loaded_ = index;
    const PageSource::PageState state = source_.state(index);
    if (state == PageSource::PageState::Damaged && !source_.blobError(index).isEmpty())
        return QStringLiteral("%1: %2").arg(path_, source_.blobError(index));
    page = source_.entry(index);
    if (state != PageSource::PageState::Ready)
        return QStringLiteral("%1: page %2: %3")
            .arg(path_)
            .arg(index + 1)
            .arg(source_.parseError(index).message);
    return std::nullopt;
}

} // namespace lsn::cli
