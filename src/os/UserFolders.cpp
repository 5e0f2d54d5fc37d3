/*
 * Works out the per-user folders from environment variables, falling back to fixed paths under the
 * home folder. An empty string means no folder could be determined, and callers have to test for
 * it. The configuration and data functions only compute a path, while stateDirectory also creates
 * its folder.
 */
#include "os/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace lsn {

namespace {

// Relative XDG values are invalid by the base-directory rules and must be ignored.
QString absoluteFromEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty() || QDir::isRelativePath(value))
        return {};
    return QDir::cleanPath(value);
}

QString underHome(const QString& relative)
{
    const QString home = QDir::homePath();
    if (home.isEmpty())
        return {};
    return QDir::cleanPath(home + QLatin1Char('/') + relative);
}

} // namespace

QString configDirectory()
{
    if (QString dir = absoluteFromEnvironment("LSN_CONFIG_DIR"); !dir.isEmpty())
        return dir;
    if (QString dir = absoluteFromEnvironment("XDG_CONFIG_HOME"); !dir.isEmpty())
        return dir;
    return underHome(QStringLiteral(".config"));
}

QString dataDirectory()
{
    if (QString dir = absoluteFromEnvironment("XDG_DATA_HOME"); !dir.isEmpty())
        return dir;
    return underHome(QStringLiteral(".local/share"));
}

QString stateDirectory()
{
    QString dir = absoluteFromEnvironment("LSN_STATE_DIR");
    if (dir.isEmpty()) {
        // The shared base gets its own subfolder, so /data becomes /data/lsn, whereas
        // LSN_STATE_DIR is used exactly as given.
        const QString base = absoluteFromEnvironment("XDG_STATE_HOME");
        dir = base.isEmpty() ? underHome(QStringLiteral(".local/state/lsn"))
                             : QDir::cleanPath(base + QStringLiteral("/lsn"));
    }
    // An existing folder keeps its permissions; only one created below is made private.
    if (dir.isEmpty() || QFileInfo(dir).isDir())
        return dir;
    // Recordings are the user's own: nobody else may list or read them.
    if (!QDir().mkpath(dir) ||
        !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return dir;
}

QString runtimeDirectory()
{
    // cleanPath leaves an empty path empty, so callers can still detect a missing runtime folder.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

} // namespace lsn
