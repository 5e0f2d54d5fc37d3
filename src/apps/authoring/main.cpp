#include "apps/authoring/MainForm.h"
#include "apps/authoring/StartupRules.h"
#include "apps/authoring/shell/StartupSteps.h"
#include "os/SettingsStore.h"
#include "os/SharedSettingKeys.h"
#include "os/SingleInstance.h"
#include "os/TerminationSignals.h"
#include "ui/DesktopIntegration.h"
#include "ui/QtPrompter.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

using namespace lsn;
using namespace lsn::authoring;

int main(int argc, char** argv)
{
    // Help and version are answered before any window (or display) is
    // needed, and without taking the one-editor lock.
    {
        const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
        const EditorCommandLine early = decideEditorCommandLine(first, QStringLiteral(LSN_VERSION));
        if (!early.run) {
            std::fputs(early.output.toLocal8Bit().constData(), stdout);
            std::fputs(early.errorOutput.toLocal8Bit().constData(), stderr);
            return early.exitCode;
        }
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lsnProject"));
    integrateWithDesktop(app, QStringLiteral("lsn-editor"),
                         SettingsStore().value(QLatin1String(settingkeys::kLanguage)));
    app.setApplicationDisplayName(applicationTitle());
    app.setApplicationVersion(QStringLiteral(LSN_VERSION));

    SingleInstance instance;
    {
        QtPrompter prompter;
        if (!claimOnlyInstance(instance, prompter))
            return 0;
    }

    EditorEnvironment environment;
    environment.version = QStringLiteral(LSN_VERSION);
    TmainForm window(std::move(environment));
    // Goes before the window: no signal reaches a window that is gone.
    const TerminationSignals quitOnSignal([&window] { window.requestQuit(); });
    // Lessons open in the player when double-clicked.
    registerCoursewareType(window.settings());
    // Maximized; without a window manager (a virtual display) the size
    // asked for is all there is, so ask for the whole screen first.
    if (const QScreen* screen = window.screen())
        window.resize(screen->availableGeometry().size());
    window.showMaximized();
    const QString argument = app.arguments().value(1).trimmed();
    QTimer::singleShot(0, &window, [&window, argument] {
        // A recording brought back from its journal is shown instead of the
        // file asked for, which stays as it is on disk.
        if (!window.offerJournalRestore())
            window.startupOpen(argument);
    });
    return app.exec();
}
