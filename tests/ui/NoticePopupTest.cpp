/*
 * Drives the notice popup with real windows and checks how many are open, where they stand and how
 * they go away. Two tests set the lifetime to 0 and rely on the notices staying until the stack is
 * full or they are clicked; the last one uses a short lifetime and waits for the notice to leave.
 */
#include "ui/NoticePopup.h"

#include "WidgetShots.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// Notices stack up to four; the fifth closes the stack and starts a new
// one, and so on.
TEST(NoticePopup, ClosesTheStackAfterFourNotices)
{
    QWidget owner;
    NoticePopup popup(QStringLiteral("Lumo课件播放器"), &owner);
    popup.setLifetimeMs(0);
    const struct
    {
        int shown;
        int open;
    } steps[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {8, 4}, {9, 1}};
    int shown = 0;
    for (const auto& step : steps) {
        while (shown < step.shown)
            popup.showNotice(QStringLiteral("通知 %1").arg(++shown));
        QApplication::processEvents(); // closed notices are deleted later
        SCOPED_TRACE(shown);
        const std::vector<NoticeWindow*> open = popup.openNotices();
        ASSERT_EQ(int(open.size()), step.open);
        EXPECT_EQ(popup.count(), step.open);
        // The newest notice is last in the list, so its text carries the latest number.
        EXPECT_EQ(open.back()->text(), QStringLiteral("通知 %1").arg(shown));
    }
}

TEST(NoticePopup, StacksUpwardFromTheBottomRightCorner)
{
    QWidget owner;
    NoticePopup popup(QStringLiteral("Lumo课件播放器"), &owner);
    popup.setLifetimeMs(0);
    for (int i = 0; i < 3; ++i)
        popup.showNotice(QStringLiteral("此功能尚未提供：直播课堂"));
    // The available area leaves out panels and task bars, so notices must not cover them.
    const QRect screen = owner.screen()->availableGeometry();
    const std::vector<NoticeWindow*> open = popup.openNotices();
    ASSERT_EQ(open.size(), 3u);
    EXPECT_TRUE(screen.contains(open[0]->geometry()));
    EXPECT_LT(screen.bottom() - open[0]->geometry().bottom(), 20);
    EXPECT_LT(screen.right() - open[0]->geometry().right(), 20);
    for (size_t i = 1; i < open.size(); ++i) {
        EXPECT_EQ(open[i]->x(), open[0]->x());
        // A later notice has to end above the top of the one before it; equal values would mean
        // overlap.
        EXPECT_LT(open[i]->geometry().bottom(), open[i - 1]->geometry().top());
    }
    EXPECT_TRUE(open[0]->windowFlags() & Qt::WindowStaysOnTopHint);
    const auto* title = open[0]->findChild<QLabel*>(QStringLiteral("noticeTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Lumo课件播放器"));
    test::renderWidget(*open[0], QStringLiteral("notice"));

    // Once the student closed them all, the next starts at the bottom again.
    const QRect bottom = open[0]->geometry();
    for (NoticeWindow* notice : open)
        QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_TRUE(popup.openNotices().empty());
    popup.showNotice(QStringLiteral("再来一条"));
    ASSERT_EQ(popup.openNotices().size(), 1u);
    EXPECT_EQ(popup.openNotices()[0]->geometry(), bottom);
    EXPECT_EQ(popup.count(), 1);
}

TEST(NoticePopup, NoticesGoByThemselves)
{
    QWidget owner;
    NoticePopup popup(QStringLiteral("Lumo课件播放器"), &owner);
    popup.setLifetimeMs(50);
    popup.showNotice(QStringLiteral("一会儿就走"));
    EXPECT_EQ(popup.openTexts(), QStringList{QStringLiteral("一会儿就走")});
    // Waiting runs the event loop, without which the 50 ms lifetime could not run out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.openNotices().empty(); }));
}

} // namespace
} // namespace lsn
