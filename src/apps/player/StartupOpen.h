#pragma once

#include "apps/player/CommandString.h"

#include <QString>

namespace lsn::player {

class PlayerSettings;

// What the player opens when it starts, from its first argument (trimmed)
// and its own program file.
enum class StartupAction {
    NewFile,        // a short argument holding "|"
    OpenEmbedded,   // no argument; a courseware is appended to the program
    RegisterPlayer, // no argument, nothing appended: record the program's path
                    // and make it the handler of courseware files
    OpenFile,       // the argument names an existing file: opened by its kind,
                    // as the open dialog does (an unknown kind as a courseware)
    Command,        // anything else is a command string
};

struct StartupPlan
{
    StartupAction action = StartupAction::RegisterPlayer;
    QString argument; // trimmed
    Command command;  // for StartupAction::Command
};

StartupPlan planStartup(const QString& argument, const QString& programPath,
                        const QString& domain = platformDomain());

// Writes the courseware appended to `programPath` to a new file named by a
// fresh UUID with the extension .lsn in the temporary folder and gives its
// path; empty when nothing is embedded or it cannot be written. The caller
// opens it and deletes it.
QString extractEmbeddedToTemp(const QString& programPath);

// Records `programPath` as lnzPlayFile and registers the player for
// courseware files in the user's data folder (an installed player is left
// to its installation's entries). False when the registration could not be
// written.
bool registerPlayer(PlayerSettings& settings, const QString& programPath);

} // namespace lsn::player
