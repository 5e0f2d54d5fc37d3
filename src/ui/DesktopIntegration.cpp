#include "ui/DesktopIntegration.h"

#include "ui/InterfaceLanguage.h"
#include "ui/QtTranslations.h"

#include <QGuiApplication>
#include <QIcon>

namespace lsn {

void integrateWithDesktop(QGuiApplication& app, const QString& entryName,
                          const QString& languageSetting)
{
    QGuiApplication::setDesktopFileName(entryName);
    // Installed icons are found through the icon theme (hicolor); a program
    // run from its build folder has none and keeps the platform's default.
    if (QIcon::hasThemeIcon(entryName))
        QGuiApplication::setWindowIcon(QIcon::fromTheme(entryName));
    // Without its English texts a program stays Chinese throughout rather
    // than mixing English dialogs into Chinese windows.
    if (chooseInterfaceLanguage(languageSetting, desktopLanguage()) == InterfaceLanguage::English &&
        installEnglishTexts(app))
        return;
    installQtTranslations(app);
}

} // namespace lsn
