#include "ui/PageView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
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
        // The scroll area takes ownership of the view, so the fixture never deletes it.
        area.setWidget(view);
        area.resize(420, 320);
        area.show();
        // The viewport has its final size only once the window is shown, and the tests calculate
        // with that size.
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

    // The point should land in the middle of the viewport, so each bar stands at the coordinate
    // minus half the visible length. A viewport 400 wide, for example, would give 1200 - 200 =
    // 1000.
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
    // A step of 8 makes the sums easy to follow: one notch is a delta of 120, so 400 becomes 408,
    // and two notches back give 392.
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

TEST_F(PageViewTest, FitScalesThePageIntoTheViewportCentredAndSmooth)
{
    QImage page(2000, 1500, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    // Paints the bottom right 197 x 197 pixels red. This gives a position to look for after
    // scaling and a sharp edge that smoothing has to soften.
    for (int y = 1303; y < 1500; ++y)
        for (int x = 1803; x < 2000; ++x)
            page.setPixel(x, y, qRgb(255, 0, 0));
    view->setImage(page);
    area.setAlignment(Qt::AlignCenter);
    QSignalSpy scaled(view, &PageView::scaleChanged);

    // The shapes differ so that either side can be the limit: 900 x 400 is bound by its height,
    // 300 x 700 by its width.
    for (const QSize window : {QSize(420, 320), QSize(900, 400), QSize(300, 700)}) {
        SCOPED_TRACE(window.width());
        area.resize(window);
        view->setFitToWindow(true);
        // Lets pending resize and layout events run before the geometry is read.
        QApplication::processEvents();
        const QRect room = area.viewport()->rect();
        // The smaller ratio wins, as the larger would push the other side out of view. For a room
        // of 300 x 700 it is min(0.15, 0.467) = 0.15.
        const double expected = std::min(room.width() / 2000.0, room.height() / 1500.0);
        EXPECT_NEAR(view->scale(), expected, 1e-9);
        EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area.verticalScrollBar()->isVisible());
        // One side fills the room, the page keeps its aspect, and it is
        // centred.
        const QRect shown = view->geometry();
        EXPECT_TRUE(room.contains(shown));
        EXPECT_TRUE(std::abs(shown.width() - room.width()) <= 1 ||
                    std::abs(shown.height() - room.height()) <= 1);
        EXPECT_NEAR(double(shown.width()) / shown.height(), 2000.0 / 1500, 0.02);
        EXPECT_LE(std::abs(shown.center().x() - room.center().x()), 1);
        EXPECT_LE(std::abs(shown.center().y() - room.center().y()), 1);

        // Page points map both ways; nothing scrolls while all is in view.
        for (const QPoint p : {QPoint(0, 0), QPoint(1000, 750), QPoint(1999, 1499)})
            EXPECT_LE((view->toPage(view->fromPage(p)) - p).manhattanLength(), 2 / expected);
        EXPECT_FALSE(view->scrollToCentre(QPoint(1990, 1490)));

        // The red corner lands on the scaled page, its edge smoothed.
        const QImage grabbed = view->grab().toImage();
        EXPECT_EQ(grabbed.pixel(view->fromPage(QPoint(1950, 1450))), qRgb(255, 0, 0));
        EXPECT_EQ(grabbed.pixel(view->fromPage(QPoint(1500, 1450))), qRgb(255, 255, 255));
        // Green is 255 in white and 0 in red, so a value well between them can only come from
        // mixing the two at the edge.
        bool blended = false;
        const int row = view->fromPage(QPoint(0, 1450)).y();
        for (int x = 0; x < grabbed.width(); ++x) {
            const QRgb c = grabbed.pixel(x, row);
            blended |= qGreen(c) > 10 && qGreen(c) < 245;
        }
        EXPECT_TRUE(blended);
    }
    // Three windows give three different scales, so at least one signal is due for each.
    EXPECT_GE(scaled.count(), 3);

    // Leaving fit mode returns to the picture's own size, not to the last fitted scale.
    view->setFitToWindow(false);
    EXPECT_EQ(view->scale(), 1.0);
    EXPECT_EQ(view->size(), QSize(2000, 1500));
}

// Zoomed, the widget covers every page pixel (rounded up), each widget
// point maps to the page pixel under it, and zoomed in page rectangles map
// out and back unchanged; fitting ends with a zoom.
TEST_F(PageViewTest, ZoomMapsWidgetPointsToThePagePixelUnderThem)
{
    const struct
    {
        double zoom;
        QSize size;
        QPointF widget;
        QPoint page;
    } cases[] = {
        {2.0, {4000, 3000}, {203.0, 99.9}, {101, 49}},
        {0.5, {1000, 750}, {50.5, 10.0}, {101, 20}},
        {1.0 / 3, {667, 500}, {33.0, 0.0}, {99, 0}},
        {1.5, {3000, 2250}, {151.5, 1.4}, {101, 0}},
    };
    view->setFitToWindow(true);
    for (const auto& c : cases) {
        view->setZoom(c.zoom);
        EXPECT_FALSE(view->fitToWindow());
        EXPECT_EQ(view->size(), c.size) << c.zoom;
        EXPECT_EQ(view->toPage(c.widget), c.page) << c.zoom;
        const QRect rect(101, 37, 40, 9);
        // Zoomed out a widget pixel spans several page pixels: only zoomed
        // in does every page rectangle come back as it was.
        if (c.zoom >= 1) {
            EXPECT_EQ(view->rectToPage(view->rectFromPage(rect)), rect) << c.zoom;
        }
        EXPECT_TRUE(view->fromPage(rect).contains(view->rectFromPage(rect.adjusted(-1, -1, 1, 1))))
            << "a repaint reaches the neighbours smoothing blends in, at " << c.zoom;
    }
}

TEST_F(PageViewTest, APictureOfAHigherPixelRatioKeepsThePageSize)
{
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    // With a ratio of 2, 400 x 300 device pixels make a page of 200 x 150. Page points use that
    // smaller size, so at scale 1 they equal the widget points.
    page.setDevicePixelRatio(2.0);
    view->setImage(page);
    EXPECT_EQ(view->pageSize(), QSize(200, 150));
    EXPECT_EQ(view->size(), QSize(200, 150));
    EXPECT_EQ(view->fromPage(QPoint(120, 80)), QPoint(120, 80));
}

} // namespace
} // namespace lsn
