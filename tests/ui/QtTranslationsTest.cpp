/*
 * Checks that Qt's own button and dialog texts come out in Chinese once the translations are
 * installed on the application, and skips where Qt's Chinese file is absent.
 */
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// Qt's standard buttons next to the programs' Chinese texts: they must be
// Chinese too, whatever the system's language.
TEST(QtTranslations, QtsOwnButtonsAreChinese)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translation is not installed (qt6-translations-l10n)";

    // Installed before the button box is built, because the buttons take their texts on creation.
    ASSERT_TRUE(installQtTranslations(*qApp));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));

    // Translators act on the whole application, so they are removed again to keep later tests in
    // the same program unaffected.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace
} // namespace lsn
