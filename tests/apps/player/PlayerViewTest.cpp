#include "PlayerWindowSupport.h"
#include "apps/player/notes/NoteToolBar.h"
#include "core/audio/NullAudioOutput.h"
#include "support/CoursewareBuilder.h"
#include "ui/PageView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

QString bigLesson(const TempDir& dir)
{
    CoursewareBuilder builder;
    builder.page(QStringLiteral("大"), 1600, 1200)
        .events(penEvents(12, 30))
        .audio(voice(2))
        .duration(2);
    const QString path = dir.file(QStringLiteral("big.lsn"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

QAction* menuItem(QMainWindow& window, const QString& menu, const QString& text)
{
    for (QAction* title : window.menuBar()->actions()) {
        if (title->menu() && title->text() == menu) {
            for (QAction* item : title->menu()->actions())
                if (item->text() == text)
                    return item;
        }
    }
    return nullptr;
}

} // namespace

// F (or "适应窗口" in the play menu) fits the page into the window, centred,
// is remembered for the next window, and stays while a note tool draws. F11 toggles full screen as
// the menu item does.
TEST(PlayerView, FitToWindowByKeyIsRememberedAndKeptForNoteTools)
{
    PlayerFixture f;
    f.window->resize(800, 600);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->openCourseware(bigLesson(f.dir));
    auto* view = f.window->findChild<PageView*>(QStringLiteral("pageView"));
    auto* scroll = f.window->findChild<QScrollArea*>(QStringLiteral("pageScrollBox"));
    ASSERT_TRUE(view && scroll);
    ASSERT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
    QAction* fit = menuItem(*f.window, QStringLiteral("播放"), QStringLiteral("适应窗口"));
    ASSERT_TRUE(fit);
    EXPECT_FALSE(fit->isChecked());
    EXPECT_EQ(view->size(), QSize(1600, 1200));

    QTest::keyClick(f.window.get(), Qt::Key_F);
    EXPECT_TRUE(fit->isChecked());
    EXPECT_TRUE(f.window->settings().fitToWindow());
    QApplication::processEvents();
    const QRect room = scroll->viewport()->rect();
    EXPECT_NEAR(view->scale(), std::min(room.width() / 1600.0, room.height() / 1200.0), 1e-9);
    EXPECT_LE(std::abs(view->geometry().center().x() - room.center().x()), 1);
    EXPECT_LE(std::abs(view->geometry().center().y() - room.center().y()), 1);

    // A note tool keeps the page fitted and draws where the pen is on the
    // fitted page.
    const double fitted = view->scale();
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPencil")));
    f.window->noteTools().chooseColor(16); // red
    EXPECT_EQ(view->scale(), fitted);
    EXPECT_TRUE(fit->isChecked());
    EXPECT_TRUE(f.window->settings().fitToWindow());
    const QPoint from(100, 150), to(300, 150); // widget pixels
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i) {
        const QPoint at = from + (to - from) * i / 10;
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    const auto red = [&](QPoint pagePoint) {
        const QRgb p = f.window->shownPage().pixel(pagePoint);
        return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    };
    const QPoint middle = view->toPage(QPoint(200, 150));
    ASSERT_GT(middle.x(), 220); // far from where 1:1 would have put it
    EXPECT_TRUE(waitUntil([&] { return red(middle); }));
    EXPECT_FALSE(red(QPoint(200, 150)));
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPointer")));
    EXPECT_EQ(view->scale(), fitted);

    EXPECT_FALSE(f.window->isFullScreen());
    QTest::keyClick(f.window.get(), Qt::Key_F11);
    EXPECT_TRUE(f.window->isFullScreen());
    QTest::keyClick(f.window.get(), Qt::Key_F11);
    EXPECT_FALSE(f.window->isFullScreen());

    // The next window starts fitted.
    PlayerEnvironment environment;
    environment.prompter = &f.prompter;
    environment.files = &f.files;
    environment.makeOutput = [](Prompter&) {
        return std::unique_ptr<AudioOutput>(std::make_unique<NullAudioOutput>());
    };
    environment.listenForCommands = false;
    f.window = std::make_unique<TPlay2Form>(environment);
    QAction* fitAgain = menuItem(*f.window, QStringLiteral("播放"), QStringLiteral("适应窗口"));
    ASSERT_TRUE(fitAgain);
    EXPECT_TRUE(fitAgain->isChecked());
    EXPECT_TRUE(f.window->findChild<PageView*>(QStringLiteral("pageView"))->fitToWindow());
}

// On a screen of ratio 2 (QT_SCALE_FACTOR=2; elsewhere the ratio is forced
// on the surface as such a screen sets it) the view shows a picture of
// twice the pixels a side at ratio 2, the page keeps its size, and what the
// window reads back is in page pixels.
TEST(PlayerView, ThePageIsDrawnAtTheScreensRatio)
{
    PlayerFixture f;
    f.window->resize(800, 600);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    if (std::lround(f.window->devicePixelRatioF()) < 2)
        f.window->session().surface().setScale(2);
    f.window->openCourseware(bigLesson(f.dir));
    auto* view = f.window->findChild<PageView*>(QStringLiteral("pageView"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
    EXPECT_EQ(view->image().size(), QSize(3200, 2400));
    EXPECT_EQ(view->image().devicePixelRatio(), 2.0);
    EXPECT_EQ(view->size(), QSize(1600, 1200));
    EXPECT_EQ(f.window->session().surface().size(), QSize(1600, 1200));
    EXPECT_EQ(f.window->session().composite().size(), QSize(1600, 1200));
}
