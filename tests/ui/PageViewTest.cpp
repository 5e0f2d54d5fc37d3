#include "ui/PageView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace lsn {
namespace {

class PageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage page(2000, 1500, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        view = new PageView;
        view->setImage(page);
        area.setWidget(view);
        area.resize(420, 320);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    int horizontal() const { return area.horizontalScrollBar()->value(); }
    int vertical() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
    PageView* view = nullptr;
};

TEST_F(PageViewTest, ShowsThePictureAtItsOwnSize)
{
    EXPECT_EQ(view->size(), QSize(2000, 1500));
    EXPECT_EQ(view->scrollArea(), &area);
    QImage small(30, 20, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::red);
    view->setImage(small);
    EXPECT_EQ(view->size(), QSize(30, 20));
}

TEST_F(PageViewTest, ScrollsOnlyForPointsOutsideTheVisiblePartAndCentresThem)
{
    const QSize visible = area.viewport()->size();
    EXPECT_FALSE(view->scrollToCentre(QPoint(100, 100)));
    EXPECT_EQ(horizontal(), 0);
    EXPECT_EQ(vertical(), 0);

    EXPECT_TRUE(view->scrollToCentre(QPoint(1200, 900)));
    EXPECT_EQ(horizontal(), 1200 - visible.width() / 2);
    EXPECT_EQ(vertical(), 900 - visible.height() / 2);

    // Still visible after that: nothing moves.
    EXPECT_FALSE(view->scrollToCentre(QPoint(1200 + 20, 900 - 20)));
    EXPECT_EQ(horizontal(), 1200 - visible.width() / 2);

    // Near the edge the scroll bars stop at their ends.
    EXPECT_TRUE(view->scrollToCentre(QPoint(10, 1490)));
    EXPECT_EQ(horizontal(), 0);
    EXPECT_EQ(vertical(), area.verticalScrollBar()->maximum());
}

TEST_F(PageViewTest, WheelScrollsOneLinePerNotch)
{
    QScrollBar* bar = area.verticalScrollBar();
    bar->setSingleStep(8);
    bar->setValue(400);
    const auto turn = [this](int delta) {
        const QPointF inside(50, 50);
        QWheelEvent wheel(inside, view->mapToGlobal(inside), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    };
    turn(-120); // one notch towards the user: down
    EXPECT_EQ(bar->value(), 408);
    turn(240);
    EXPECT_EQ(bar->value(), 392);
    // Half notches (touch pads) add up to one.
    turn(-60);
    EXPECT_EQ(bar->value(), 392);
    turn(-60);
    EXPECT_EQ(bar->value(), 400);
    EXPECT_EQ(horizontal(), 0);
}

} // namespace
} // namespace lsn
