#include "apps/authoring/settings/SettingsHealth.h"

#include "os/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lsn::authoring {

SettingsProblem checkSettingsFile(const SettingsStore& store)
{
    const QString path = store.filePath();
    if (path.isEmpty())
        return SettingsProblem::Unwritable;
    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        if (info.isDir() || !file.open(QIODevice::ReadOnly))
            return SettingsProblem::Unreadable;
        // Checked before readAll() so that an oversized file is never loaded into memory.
        if (file.size() > SettingsStore::kMaxFileBytes)
            return SettingsProblem::Damaged;
        const QByteArray bytes = file.readAll();
        // readAll() has no error return of its own; a failed read shows only here.
        if (file.error() != QFileDevice::NoError)
            return SettingsProblem::Unreadable;
        if (bytes.contains('\0'))
            return SettingsProblem::Damaged;
        if (!info.isWritable())
            return SettingsProblem::Unwritable;
    }
    // A missing file is no problem as long as its folder exists or can be created.
    const QFileInfo folder(store.directory());
    if (!folder.exists() && !QDir().mkpath(store.directory()))
        return SettingsProblem::Unwritable;
    // Fresh QFileInfo objects, because `folder` may have cached its state from before mkpath().
    if (!QFileInfo(store.directory()).isDir() || !QFileInfo(store.directory()).isWritable())
        return SettingsProblem::Unwritable;
    return SettingsProblem::None;
}

QString settingsProblemText(SettingsProblem problem, const QString& path)
{
    switch (problem) {
    case SettingsProblem::Damaged:
    case SettingsProblem::Unreadable:
        return QCoreApplication::translate("SettingsHealth",
                                           "系统配置文件已损坏或无法读取，本次使用默认设置。\n\n") +
               path;
    case SettingsProblem::Unwritable:
        return QCoreApplication::translate("SettingsHealth",
                                           "系统配置文件无法写入，本次修改的设置将不会保存。\n\n") +
               path;
    case SettingsProblem::None:
        break;
    }
    return {};
}

} // namespace lsn::authoring
