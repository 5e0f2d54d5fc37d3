#pragma once

#include <QString>

class QGuiApplication;

namespace lsn {

// What a program does at start-up to fit the desktop it is installed on:
// its windows name the installed desktop entry `entryName` (without
// ".desktop"; the desktop shows that entry's name and icon for them), take
// the theme's icon of the same name when there is one, and Qt's own texts
// are Chinese (installQtTranslations).
void integrateWithDesktop(QGuiApplication& app, const QString& entryName);

} // namespace lsn
