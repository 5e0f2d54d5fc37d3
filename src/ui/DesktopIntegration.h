#pragma once

#include <QString>

class QGuiApplication;

namespace lsn {

// What a program does at start-up to fit the desktop it is installed on:
// its windows name the installed desktop entry `entryName` (without
// ".desktop"; the desktop shows that entry's name and icon for them), take
// the theme's icon of the same name when there is one, and the windows speak
// the language `languageSetting` (the shared setting `Language`; empty
// follows the desktop) chooses: Chinese with Qt's own texts in Chinese too
// (installQtTranslations), or English (installEnglishTexts).
void integrateWithDesktop(QGuiApplication& app, const QString& entryName,
                          const QString& languageSetting);

} // namespace lsn
