#include "ui/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace lsn {

namespace {

bool isEnglish(const QString& language)
{
    return language.trimmed().startsWith(QLatin1String("en"), Qt::CaseInsensitive);
}

} // namespace

InterfaceLanguage chooseInterfaceLanguage(const QString& setting, const QString& desktopLanguage)
{
    const QString chosen = setting.trimmed().isEmpty() ? desktopLanguage : setting;
    return isEnglish(chosen) ? InterfaceLanguage::English : InterfaceLanguage::Chinese;
}

QString desktopLanguage()
{
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(name).trimmed();
        if (!locale.isEmpty())
            break;
    }
    // GNU gettext reads LANGUAGE before the others, except under the "C"
    // locale, where it shows the untranslated texts.
    const bool plainC = locale == QLatin1String("C") || locale == QLatin1String("POSIX");
    const QString list = qEnvironmentVariable("LANGUAGE").trimmed();
    if (!list.isEmpty() && !plainC)
        return list.section(QLatin1Char(':'), 0, 0);
    if (!locale.isEmpty())
        return locale;
    return QLocale::system().name();
}

bool installEnglishTexts(QCoreApplication& app)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList folders = {
        programFolder,
        QDir(programFolder).filePath(QStringLiteral("../" LSN_INSTALL_DATADIR "/lsn/translations")),
        QStringLiteral(LSN_BUILD_TRANSLATIONS_DIR),
    };
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("lsn_en"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    return false;
}

} // namespace lsn
