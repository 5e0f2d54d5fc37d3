#include "apps/player/StartupOpen.h"

#include "apps/player/PlayerSettings.h"
#include "core/format/SelfPlayingExe.h"
#include "os/FileAssociation.h"
#include "os/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace lsn::player {

StartupPlan planStartup(const QString& argument, const QString& programPath, const QString& domain)
{
    StartupPlan plan;
    plan.argument = argument.trimmed();
    const QString& a = plan.argument;
    if (a.contains(QLatin1Char('|')) && a.size() <= kNewFileArgumentMax) {
        plan.action = StartupAction::NewFile;
    } else if (a.isEmpty()) {
        // No program file (the early command-line check) embeds nothing.
        const bool embedded = !programPath.isEmpty() && FindEmbeddedCourseware(programPath);
        plan.action = embedded ? StartupAction::OpenEmbedded : StartupAction::RegisterPlayer;
    } else if (QFileInfo(a).isFile()) {
        plan.action = StartupAction::OpenFile;
    } else {
        plan.action = StartupAction::Command;
        plan.command = parseCommandString(a, CommandSource::CommandLine, domain);
    }
    return plan;
}

QString extractEmbeddedToTemp(const QString& programPath)
{
    // The user's private runtime folder, not the shared temporary one: the
    // lesson may be password-protected, and a copy left behind by a crash
    // must be neither readable by others nor outlive the session.
    QString folder = runtimeDirectory();
    if (folder.isEmpty())
        return {};
    folder += QLatin1Char('/');
    const QString target = folder + QUuid::createUuid().toString() + QStringLiteral(".lsn");
    if (!ExtractEmbeddedCourseware(programPath, target, true))
        return {};
    return target;
}

bool registerPlayer(PlayerSettings& settings, const QString& programPath)
{
    settings.setPlayerPath(programPath);
    const QString data = dataDirectory();
    if (data.isEmpty())
        return false;
    FileAssociation association(data);
    const auto result = association.registerPlayer(programPath);
    if (result == FileAssociation::Result::Written)
        association.refreshDesktopCaches();
    return result != FileAssociation::Result::Failed;
}

} // namespace lsn::player
