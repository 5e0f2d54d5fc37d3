#include "../../ui/InterfaceTexts.h"
#include "EditorTestSupport.h"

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

} // namespace
