#include "apps/cli/Cli.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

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
    return lsn::cli::run(app.arguments().mid(1), out, err, lsn::cli::Io{&in, &binaryOut});
}
