// The editor as lsnProject runs it (its window over the offscreen platform,
// the lesson opened as from the command line, termination signals taken as a
// quit), driven from outside: once the open has returned, the driver says
// whether the page is still being drawn (and how long the open took), and
// a line on standard input then quits the window: "quit" through "退出",
// "term" by a SIGTERM the process sends itself, which goes the way a `kill`
// from outside goes. The process ends through the end of the event loop and
// the window's teardown, so whatever the window leaves running keeps the
// process alive here too.
//
//   EditorUntilQuit LESSON
#include "apps/authoring/MainForm.h"
#include "core/record/DrawCanvas.h"
#include "os/TerminationSignals.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace lsn;
using namespace lsn::authoring;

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
        std::fputs("usage: EditorUntilQuit LESSON\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lsnProject"));

    EditorEnvironment environment;
    environment.version = QStringLiteral("0.1.0");
    TmainForm window(std::move(environment));
    const TerminationSignals quitOnSignal([&window] { window.requestQuit(); });
    window.resize(1100, 800);
    window.show();
    const QString lesson = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(0, &window, [&window, lesson] {
        QElapsedTimer clock;
        clock.start();
        window.startupOpen(lesson);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const QByteArray line =
            (window.canvas().isDrawingPage() ? QByteArray("open returned, page drawing")
                                             : QByteArray("open returned, page whole")) +
            " after " + QByteArray::number(ms, 'f', 1) + " ms";
        say(line.constData());
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&window, &input] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        input.setEnabled(false);
        if (n <= 0)
            return;
        if (QByteArray(buffer, int(n)).startsWith("term")) {
            say("SIGTERM");
            ::kill(::getpid(), SIGTERM);
            return;
        }
        say("退出");
        if (QAction* quit = window.action(QStringLiteral("ItemExit")))
            quit->trigger();
    });
    const int code = app.exec();
    say(window.canvas().isDrawingPage() ? "event loop ended, page drawing" : "event loop ended");
    return code;
}
