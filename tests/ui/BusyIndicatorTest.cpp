/*
 * Checks the busy indicator through its Scope objects: entering the outermost one shows the window
 * and sets the wait cursor, and leaving it undoes both. One test counts the signals over nested
 * scopes, the other looks at the window's flags, place and animation.
 */
#include "ui/BusyIndicator.h"

#include "WidgetShots.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// The override cursor is a null pointer while none is set, so that is tested before its shape.
bool busyCursor()
{
    return QApplication::overrideCursor() &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST(BusyIndicator, NestedScopesShowItOnceWithTheBusyCursor)
{
    QWidget owner;
    // The owner is the parent and deletes the indicator, which is why there is no delete here.
    auto* indicator = new BusyIndicator(&owner);
    int shown = 0;
    int hidden = 0;
    QObject::connect(indicator, &BusyIndicator::shownForWork, [&] { ++shown; });
    QObject::connect(indicator, &BusyIndicator::hiddenAfterWork, [&] { ++hidden; });
    EXPECT_FALSE(indicator->isVisible());
    {
        const BusyIndicator::Scope outer(indicator);
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_TRUE(busyCursor());
        {
            const BusyIndicator::Scope inner(indicator);
            EXPECT_EQ(indicator->depth(), 2);
        }
        // Leaving the inner scope lowers the depth from 2 to 1, so the window and cursor must
        // stay.
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_TRUE(busyCursor());
    }
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);

    // Without an indicator only the cursor changes.
    {
        const BusyIndicator::Scope cursorOnly(nullptr);
        EXPECT_TRUE(busyCursor());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A small window of its own, on top of the others and without a frame, in
// the middle of the screen; the picture turns while the work lets events
// through.
TEST(BusyIndicator, SmallFramelessWindowInTheMiddleThatTurns)
{
    QWidget owner;
    auto* indicator = new BusyIndicator(&owner);
    // Declared after the owner, so the scope ends while the indicator still exists.
    const BusyIndicator::Scope busy(indicator);
    EXPECT_TRUE(indicator->isWindow());
    EXPECT_TRUE(indicator->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(indicator->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_LE(indicator->width(), 100);
    EXPECT_EQ(indicator->geometry().center(), owner.screen()->geometry().center());

    const QImage first = test::renderWidget(*indicator, QStringLiteral("busy-indicator"));
    // qWaitFor runs the event loop, which lets the frame number advance while the scope is still
    // open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator->frame() >= 3; }));
    EXPECT_NE(test::renderWidget(*indicator, QStringLiteral("busy-indicator-later")), first);
}

} // namespace
} // namespace lsn
