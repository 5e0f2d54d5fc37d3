#include "apps/cli/Cli.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Rendering pages needs fonts, which need a GUI application; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return lsn::cli::run(app.arguments().mid(1), out, err);
}
