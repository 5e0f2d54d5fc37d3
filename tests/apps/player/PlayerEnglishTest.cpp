#include "../../ui/InterfaceTexts.h"
#include "PlayerWindowSupport.h"
#include "support/CoursewareBuilder.h"

#include <QMenu>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::test;

namespace {

void expectNoChinese(const QStringList& found)
{
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The player in English: nothing it shows is left in Chinese, before and
// after a lesson is open, except the lesson's own section titles and its
// file name.
TEST(PlayerEnglish, NoTextOfTheWindowIsLeftInChinese)
{
    const EnglishTexts english;
    ASSERT_TRUE(english.loaded()) << "lsn_en.qm was not found";
    PlayerFixture f;
    f.window->show();
    expectNoChinese(chineseTexts(f.window.get(), {}));

    const QStringList titles = {QStringLiteral("第一节 认识汉字"), QStringLiteral("第二节 拼音")};
    const QString name = QStringLiteral("课文");
    CoursewareBuilder builder;
    for (const QString& title : titles)
        builder.page(title).events(penEvents(12, 30)).audio(voice(2)).duration(2);
    const QString path = f.dir.file(name + QStringLiteral(".lsn"));
    ASSERT_TRUE(builder.save(path));
    f.window->openCourseware(path);
    ASSERT_EQ(f.window->sectionCount(), 2);
    EXPECT_TRUE(f.messageTexts().isEmpty())
        << f.messageTexts().join(QLatin1Char('\n')).toStdString();
    expectNoChinese(chineseTexts(f.window.get(), titles + QStringList{name}));

    // A text put together at run time: the count goes into the English one.
    auto* sections = f.window->findChild<QMenu*>(QStringLiteral("menuSections"));
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->title(), QStringLiteral("Sections (2)"));
    EXPECT_TRUE(f.window->windowTitle().contains(QStringLiteral("Lumo Lesson Player")))
        << f.window->windowTitle().toStdString();
}

} // namespace
