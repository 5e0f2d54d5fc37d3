#include "apps/player/CommandLine.h"
#include "apps/player/Play2Form.h"
#include "apps/player/StartupOpen.h"
#include "core/audio/NullAudioOutput.h"
#include "os/CommandChannel.h"
#include "os/SettingsStore.h"
#include "os/SharedSettingKeys.h"
#include "os/TerminationSignals.h"
#include "ui/DesktopIntegration.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

using namespace lsn;
using namespace lsn::player;

namespace {

// What a second start hands to the player already running for this user:
// a file by its absolute path, a command as given; nothing else.
QString handOverText(const StartupPlan& plan)
{
    switch (plan.action) {
    case StartupAction::OpenFile:
        return QFileInfo(plan.argument).absoluteFilePath();
    case StartupAction::Command:
        return plan.command.kind == CommandKind::None ? QString() : plan.argument;
    case StartupAction::NewFile:
        return QStringLiteral("|");
    case StartupAction::OpenEmbedded:
    case StartupAction::RegisterPlayer:
        break;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Help, version and arguments that name nothing are answered before any
    // window (or display) is needed.
    {
        const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
        const CommandLineDecision early =
            decideCommandLine(first, QString(), QStringLiteral(LSN_VERSION));
        if (!early.run) {
            std::fputs(early.output.toLocal8Bit().constData(), stdout);
            std::fputs(early.errorOutput.toLocal8Bit().constData(), stderr);
            return early.exitCode;
        }
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lsnPlay"));
    integrateWithDesktop(app, QStringLiteral("lsn-player"),
                         SettingsStore().value(QLatin1String(settingkeys::kLanguage)));
    app.setApplicationDisplayName(TPlay2Form::displayTitle());
    app.setApplicationVersion(QStringLiteral(LSN_VERSION));

    const QString argument = app.arguments().value(1).trimmed();
    const QString program = QCoreApplication::applicationFilePath();
    const StartupPlan plan = planStartup(argument, program);
    // One window per user for files and commands; a self-playing lesson
    // (nothing on the command line) always gets its own window.
    const QString handOver = handOverText(plan);
    if (!handOver.isEmpty() && CommandChannel::send(TPlay2Form::applicationTitle(), handOver, 2000))
        return 0;

    PlayerEnvironment environment;
    environment.programPath = program;
    environment.trace = qEnvironmentVariable("LSN_PLAYER_TRACE") == QLatin1String("1");
    // For machines without any sound output: the voice keeps time silently
    // and no device message is shown.
    if (qEnvironmentVariable("LSN_PLAYER_AUDIO") == QLatin1String("silent"))
        environment.makeOutput = [](Prompter&) { return std::make_unique<NullAudioOutput>(); };

    TPlay2Form window(environment);
    // Goes before the window: no signal reaches a window that is gone.
    const TerminationSignals quitOnSignal([&window] { window.requestQuit(); });
    window.show();
    QTimer::singleShot(0, &window, [&window, argument] { window.startupOpen(argument); });
    return app.exec();
}
