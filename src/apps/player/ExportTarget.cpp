#include "apps/player/ExportTarget.h"

#include "os/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace lsn::player {

ExportTarget::ExportTarget(SettingsStore& store, QString folderKey, QString suffix)
    : store_(store), key_(std::move(folderKey)), suffix_(std::move(suffix))
{}

QString ExportTarget::proposal(const QString& lessonPath, const QString& title,
                               const QString& extra) const
{
    const QFileInfo lesson(lessonPath);
    QString name =
        lessonPath.isEmpty() ? QFileInfo(title).completeBaseName() : lesson.completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("课件");
    name += extra + QLatin1Char('.') + suffix_;
    QString folder = store_.value(key_);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = lessonPath.isEmpty() ? QString() : lesson.absolutePath();
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString ExportTarget::chosen(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString written = path;
    if (QFileInfo(written).suffix().compare(suffix_, Qt::CaseInsensitive) != 0)
        written += QLatin1Char('.') + suffix_;
    store_.setValue(key_, QFileInfo(written).absolutePath());
    return written;
}

} // namespace lsn::player
