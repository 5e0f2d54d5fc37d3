#include "ui/DesktopIntegration.h"

#include "ui/QtTranslations.h"

#include <QGuiApplication>
#include <QIcon>

namespace lsn {

void integrateWithDesktop(QGuiApplication& app, const QString& entryName)
{
    QGuiApplication::setDesktopFileName(entryName);
    // Installed icons are found through the icon theme (hicolor); a program
    // run from its build folder has none and keeps the platform's default.
    if (QIcon::hasThemeIcon(entryName))
        QGuiApplication::setWindowIcon(QIcon::fromTheme(entryName));
    installQtTranslations(app);
}

} // namespace lsn
