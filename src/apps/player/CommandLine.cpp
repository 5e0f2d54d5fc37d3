#include "apps/player/CommandLine.h"

namespace lsn::player {

namespace {

const QString kUsage =
    QStringLiteral("Usage: lsnPlay [FILE | COMMAND]\n"
                   "Plays a courseware file. Without an argument the player plays the courseware\n"
                   "appended to its own program file, or registers itself for courseware files.\n"
                   "FILE is opened by its kind (.lsnn notes over the open courseware, .lsnf an\n"
                   "artwork, a picture as a notebook), anything else as a courseware; COMMAND is\n"
                   "a command string (an address of the lesson platform, LINE..., ASK1..., ASK2).\n"
                   "A player already running for this user takes the file or command over.\n"
                   "\n"
                   "  -h, --help     show this help and exit\n"
                   "  --version      show the version and exit\n");

} // namespace

CommandLineDecision decideCommandLine(const QString& argument, const QString& programPath,
                                      const QString& version, const QString& domain)
{
    CommandLineDecision decision;
    const QString a = argument.trimmed();
    // Works on the decision by reference, so a text or plan set before the call is part of the
    // copy it returns.
    const auto finish = [&](int code) {
        decision.run = false;
        decision.exitCode = code;
        return decision;
    };
    if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
        decision.output = kUsage;
        return finish(0);
    }
    if (a == QLatin1String("--version")) {
        decision.output = QStringLiteral("lsnPlay %1\n").arg(version);
        return finish(0);
    }
    decision.plan = planStartup(a, programPath, domain);
    // A plan for another action, or with a recognised command, goes back with run still true.
    if (decision.plan.action != StartupAction::Command ||
        decision.plan.command.kind != CommandKind::None)
        return decision;
    // Nothing the player could show: say so instead of opening an empty window.
    const bool looksLikeCommand = a.contains(QLatin1String("://")) || a.contains(QLatin1Char('|'));
    // The marks choose only the wording; the exit code is 2 either way.
    decision.errorOutput =
        looksLikeCommand ? QStringLiteral("lsnPlay: not a command this player accepts: %1\n").arg(a)
                         : QStringLiteral("lsnPlay: no such file: %1\n").arg(a);
    return finish(2);
}

} // namespace lsn::player
