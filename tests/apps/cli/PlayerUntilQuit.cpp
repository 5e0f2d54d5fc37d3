// The player as lsnPlay runs it (its window over the offscreen platform, the
// lesson opened as from the command line), driven from outside: a line on
// standard input presses Ctrl+Q in the window, as a user quitting would. The
// process then ends the way the real program does, through the end of the
// event loop and the window's teardown, so whatever the window leaves running
// keeps the process alive here too.
//
//   PlayerUntilQuit LESSON [NOTES]
// With LSN_PLAYER_TRACE=1 the player's trace goes to standard output, where
// the driver's own lines start with "driver:".
#include "apps/player/Play2Form.h"
#include "core/audio/NullAudioOutput.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace lsn;
using namespace lsn::player;

namespace {

void say(const char* line)
{
    std::fprintf(stdout, "driver: %s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: PlayerUntilQuit LESSON [NOTES]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lsnPlay"));

    PlayerEnvironment environment;
    environment.programPath = QCoreApplication::applicationFilePath();
    environment.trace = qEnvironmentVariable("LSN_PLAYER_TRACE") == QLatin1String("1");
    environment.listenForCommands = false; // a private window: no other start reaches it
    environment.makeOutput = [](Prompter&) { return std::make_unique<NullAudioOutput>(); };

    TPlay2Form window(environment);
    window.show();
    const QString lesson = QString::fromLocal8Bit(argv[1]);
    const QString notes = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTimer::singleShot(0, &window, [&window, lesson, notes] {
        window.startupOpen(lesson);
        if (!notes.isEmpty())
            window.openLocalFile(notes);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&window, &input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            return;
        }
        input.setEnabled(false);
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            say("the window is not active");
        say("Ctrl+Q");
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        if (window.isVisible()) {
            // The shortcut did not reach the window: the quit goes through its
            // action instead, so the teardown is still what is measured.
            say("Ctrl+Q did not close the window; its quit action is triggered");
            if (auto* quit = window.findChild<QAction*>(QStringLiteral("actExit")))
                quit->trigger();
        }
        say("window closed");
    });
    const int code = app.exec();
    say("event loop ended");
    return code;
}
