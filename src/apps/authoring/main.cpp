#include "apps/authoring/MainForm.h"
#include "apps/authoring/StartupRules.h"
#include "apps/authoring/shell/StartupSteps.h"
#include "os/SingleInstance.h"
#include "os/TerminationSignals.h"
#include "ui/DesktopIntegration.h"
#include "ui/QtPrompter.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

using namespace lsn;
using namespace lsn::authoring;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lsnProject"));
    app.setApplicationDisplayName(applicationTitle());
    app.setApplicationVersion(QStringLiteral(LSN_VERSION));
    integrateWithDesktop(app, QStringLiteral("lsn-editor"));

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
