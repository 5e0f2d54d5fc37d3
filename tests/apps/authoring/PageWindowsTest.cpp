// The page windows themselves, offscreen: what their buttons and fields
// give back to the page commands.
#include "apps/authoring/pages/PageConfigForm.h"
#include "apps/authoring/pages/PageMergeForm.h"
#include "apps/authoring/pages/PageNameForm.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using namespace authoring;

// "确定" on a blank name warns and keeps the window open; a name closes it.
// The batch tab counts 0..255 from 1.
TEST(PageWindows, NameFormRefusesABlankName)
{
    ScriptedPrompter prompter;
    TPageNameForm form({QStringLiteral("新建"), QStringLiteral("第 3 节"), true, false}, prompter);
    EXPECT_EQ(form.tabs()->tabText(0), QStringLiteral("小节标题(新建)"));
    EXPECT_EQ(form.nameEdit()->text(), QStringLiteral("第 3 节"));
    EXPECT_EQ(form.nameEdit()->maxLength(), 25);
    form.nameEdit()->setText(QStringLiteral("   "));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Rejected) << "still open";
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("对不起，请输入小节标题。"));
    form.nameEdit()->setText(QStringLiteral(" 函数 "));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.answer().batch);
    EXPECT_EQ(form.answer().name, QStringLiteral(" 函数 "));

    TPageNameForm batch({QStringLiteral("新建"), QStringLiteral("第 3 节"), true, true}, prompter);
    EXPECT_EQ(batch.tabs()->currentIndex(), 1);
    EXPECT_EQ(batch.countBox()->value(), 1);
    batch.countBox()->setValue(300);
    batch.nameEdit()->clear(); // the name tab is not the one confirmed
    batch.accept();
    EXPECT_EQ(batch.result(), QDialog::Accepted);
    EXPECT_TRUE(batch.answer().batch);
    EXPECT_EQ(batch.answer().count, 255);
}

// The reference list fills width and height; "适应屏幕尺寸" takes the
// drawing area's size.
TEST(PageWindows, CanvasFormSizeList)
{
    PageCanvasRequest request;
    request.size = QSize(900, 600);
    request.colorIndex = 13;
    request.fitSize = QSize(1014, 634);
    request.sizeEntries = {"1920 x 1080", "800 x 600", "适应屏幕尺寸"};
    TPageConfigForm form(request);
    auto* sizes = form.findChild<QComboBox*>(QStringLiteral("cbSizes"));
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("800 x 600"));
    EXPECT_EQ(form.answer().width, QStringLiteral("900")) << "the page's own size first";
    form.sizeChosen(0);
    EXPECT_EQ(form.answer().width, QStringLiteral("1920"));
    EXPECT_EQ(form.answer().height, QStringLiteral("1080"));
    form.sizeChosen(2);
    EXPECT_EQ(form.answer().width, QStringLiteral("1014"));
    EXPECT_EQ(form.answer().height, QStringLiteral("634"));
    EXPECT_EQ(form.answer().colorIndex, 13);
}

TEST(PageWindows, ImportFormTicks)
{
    TPageMergeForm form({"一", "二", "三"});
    EXPECT_TRUE(form.ticked().empty());
    form.selectAll();
    EXPECT_EQ(form.ticked(), (std::vector<int>{0, 1, 2}));
    form.invert();
    EXPECT_TRUE(form.ticked().empty());
}

} // namespace
} // namespace lsn::test
