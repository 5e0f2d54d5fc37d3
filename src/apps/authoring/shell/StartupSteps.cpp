#include "apps/authoring/shell/StartupSteps.h"

#include "apps/authoring/AuthoringSettings.h"
#include "os/FileAssociation.h"
#include "os/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lsn::authoring {

bool registerCoursewareType(const AuthoringSettings& settings)
{
    QString player = settings.value(QStringLiteral("lnzPlayFile")).trimmed();
    if (player.isEmpty())
        return false;
    // A bare name is looked up on PATH when the file is opened; a relative
    // path means the player beside the editor.
    if (player.contains(QLatin1Char('/')) && QFileInfo(player).isRelative())
        player = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(player);
    const QString data = dataDirectory();
    if (data.isEmpty())
        return false;
    FileAssociation association(data);
    const auto result = association.registerPlayer(player);
    if (result == FileAssociation::Result::Written)
        association.refreshDesktopCaches();
    return result != FileAssociation::Result::Failed;
}

} // namespace lsn::authoring
