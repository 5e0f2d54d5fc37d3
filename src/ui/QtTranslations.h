#pragma once

class QCoreApplication;

namespace lsn {

// Loads Qt's own Chinese texts (the standard buttons of message boxes, the
// file dialogs, the context menus of text fields) from Qt's translations
// folder, so that they match the programs' own texts when those are Chinese
// (the default; see InterfaceLanguage). The translators belong to `app`.
// False when Qt's base translation is not installed (Qt then shows English).
bool installQtTranslations(QCoreApplication& app);

} // namespace lsn
