#include "apps/cli/PageLoading.h"

#include "core/format/StreamZLibListV3ListV3.h"

#include <QFile>

namespace lsn::cli {

std::optional<QString> loadOnePage(const QString& path, int pageNumber,
                                   TStreamZLibListV3ListV3& courseware)
{
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("%1: no such file").arg(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    const int count = courseware.LoadIndex(file);
    if (count < 0)
        return QStringLiteral("%1: %2").arg(path, courseware.errorString());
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

} // namespace lsn::cli
