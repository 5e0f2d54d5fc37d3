#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lsn {

bool installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    bool baseLoaded = false;
    // qtbase holds the dialogs and widgets; qtmultimedia the media controls'
    // messages. Each is loaded on its own, so a missing one costs only its
    // own texts.
    for (const char* catalog : {"qtbase", "qtmultimedia"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(chinese, QLatin1String(catalog), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            baseLoaded = baseLoaded || qstrcmp(catalog, "qtbase") == 0;
        } else {
            delete translator;
        }
    }
    return baseLoaded;
}

} // namespace lsn
