#include "../../ui/InterfaceTexts.h"
#include "EditorTestSupport.h"
#include "apps/authoring/settings/LogoConfigForm.h"
#include "apps/authoring/settings/Watermark.h"

#include <QComboBox>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::test;

namespace {

void expectNoChinese(const QStringList& found)
{
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The editor in English: nothing it shows is left in Chinese except the
// lesson's own page title.
TEST(EditorEnglish, NoTextOfTheWindowIsLeftInChinese)
{
    const EnglishTexts english;
    ASSERT_TRUE(english.loaded()) << "lsn_en.qm was not found";
    EditorFixture f;
    expectNoChinese(chineseTexts(f.window.get(), {QStringLiteral("第 1 节")}));

    QStringList menus;
    for (const QAction* menu : f.window->menuBar()->actions())
        menus << menu->text();
    EXPECT_TRUE(menus.contains(QStringLiteral("&File")))
        << menus.join(QLatin1Char(' ')).toStdString();
}

// The watermark's places are stored by their Chinese names, which an English
// list must not change: a place chosen, or one the list does not know, reads
// back as stored.
TEST(EditorEnglish, WatermarkPlacesShowInEnglishAndStayStoredInChinese)
{
    const EnglishTexts english;
    ASSERT_TRUE(english.loaded()) << "lsn_en.qm was not found";
    for (const QString& stored : {QStringLiteral("右下"), QStringLiteral("某处")}) {
        authoring::TLogoConfigForm form({QString(), stored, 128});
        auto* places = form.findChild<QComboBox*>(QStringLiteral("cbLogoLocation"));
        ASSERT_TRUE(places);
        EXPECT_EQ(form.values().location, stored);
        EXPECT_EQ(places->itemText(0), QStringLiteral("Top left"));
        places->setCurrentIndex(0);
        EXPECT_EQ(form.values().location, QStringLiteral("左上"));
    }
}

} // namespace
