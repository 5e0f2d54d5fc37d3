#include "apps/authoring/publish/BatchConversion.h"

#include "core/format/CoursewareOpener.h"
#include "core/format/PlatformCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lsn::authoring {

namespace {

// Beyond this many the report names the count of the rest only.
constexpr int kListedFailures = 20;

} // namespace

QString BatchConversion::folderCaption()
{
    return QCoreApplication::translate("BatchConversion", "请选择Lumo课件目录");
}

QString BatchConversion::finishedText()
{
    return QCoreApplication::translate("BatchConversion", "生成完毕。");
}

QString BatchConversion::reportText(const Result& result)
{
    QString text = finishedText();
    if (result.failures.empty())
        return text;
    text += QCoreApplication::translate("BatchConversion", "\n\n以下%1个课件未能转换：")
                .arg(result.failures.size());
    int listed = 0;
    for (const Failure& failure : result.failures) {
        if (listed++ == kListedFailures) {
            text += QCoreApplication::translate("BatchConversion", "\n……（另有%1个）")
                        .arg(result.failures.size() - kListedFailures);
            break;
        }
        text +=
            QStringLiteral("\n%1：%2").arg(QDir::toNativeSeparators(failure.path), failure.reason);
    }
    return text;
}

QStringList BatchConversion::find(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || !QFileInfo(trimmed).isDir())
        return {};
    return FindCoursewareFiles(trimmed);
}

BatchConversion::Result
BatchConversion::run(const QStringList& files,
                     const std::function<bool(int done, const QString& written)>& afterEach)
{
    Result result;
    int done = 0;
    for (const QString& file : files) {
        const QString target = file + QLatin1Char('p');
        QString written;
        if (QFileInfo(file).isFile() && ExportPlatformCopy(file, target)) {
            written = target;
            result.written << target;
        } else {
            result.failures.push_back({file, failureReason(file)});
        }
        ++done;
        if (afterEach && !afterEach(done, written)) {
            // A stop after the last file is no cancellation: of 3 files, false at done 2 sets
            // cancelled, false at done 3 leaves it unset.
            result.cancelled = done < files.size();
            break;
        }
    }
    return result;
}

QString BatchConversion::failureReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QCoreApplication::translate("BatchConversion", "文件已不存在");
    if (!info.isFile() || !info.isReadable())
        return QCoreApplication::translate("BatchConversion", "文件无法读取");
    if (!CouldBeCoursewareFile(path))
        return QCoreApplication::translate("BatchConversion", "不是Lumo课件文件");
    return QCoreApplication::translate("BatchConversion", "无法写入%1")
        .arg(QDir::toNativeSeparators(path + QLatin1Char('p')));
}

} // namespace lsn::authoring
