#pragma once

#include <QString>

class QCoreApplication;

namespace lsn {

// The language of the programs' windows. Chinese is the language the texts
// are written in and the default; English comes from the translation
// lsn_en.qm.
enum class InterfaceLanguage { Chinese, English };

// The choice: the shared setting `Language` when it names one ("en…" is
// English, any other value Chinese), else the desktop's language (English
// when it is English, Chinese for every other language).
InterfaceLanguage chooseInterfaceLanguage(const QString& setting, const QString& desktopLanguage);

// The desktop's language as the C library orders it: the first entry of
// LANGUAGE, else LC_ALL, LC_MESSAGES, LANG, else what Qt takes for the
// system's locale. LANGUAGE counts only while the locale is not "C".
QString desktopLanguage();

// Loads the programs' English texts; the folders searched are the program's
// own, the installed share/lsn/translations beside its bin folder and the
// build tree's translations folder. False (and nothing installed) when no
// lsn_en.qm is found. The translator belongs to `app`.
bool installEnglishTexts(QCoreApplication& app);

} // namespace lsn
