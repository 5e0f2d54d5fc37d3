#include "apps/cli/Cli.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// Without XDG_RUNTIME_DIR (a batch job, a container) Qt says so on standard
// error at start-up; the tool does not use that folder, and its standard
// error is for its own one-line messages.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// While a password is typed at a terminal, it is not echoed.
class HiddenTyping
{
public:
    HiddenTyping()
    {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        std::fputs("password: ", stderr);
        std::fflush(stderr);
    }
    ~HiddenTyping()
    {
        if (!active_)
            return;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        std::fputs("\n", stderr);
    }
    HiddenTyping(const HiddenTyping&) = delete;
    HiddenTyping& operator=(const HiddenTyping&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    previousHandler = qInstallMessageHandler(quietHandler);
    // Rendering pages needs fonts, which need a GUI application; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    QFile binaryOut;
    binaryOut.open(stdout, QIODevice::WriteOnly);
    const QStringList args = app.arguments().mid(1);
    std::optional<HiddenTyping> hidden;
    if (args == QStringList{QStringLiteral("digest")})
        hidden.emplace();
    return lsn::cli::run(args, out, err, lsn::cli::Io{&in, &binaryOut});
}
