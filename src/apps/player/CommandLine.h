#pragma once

#include "apps/player/StartupOpen.h"

#include <QString>

namespace lsn::player {

// What the player does with its command line before any window exists:
// run, or print a text and end (help, version, an argument that is neither
// a file nor a command). Decided without a display, so `lsnPlay --help`
// works anywhere.
struct CommandLineDecision
{
    bool run = true;     // go on with the start-up open of `plan`
    int exitCode = 0;    // when not run
    QString output;      // for standard output
    QString errorOutput; // for standard error
    StartupPlan plan;
};

CommandLineDecision decideCommandLine(const QString& argument, const QString& programPath,
                                      const QString& version,
                                      const QString& domain = platformDomain());

} // namespace lsn::player
