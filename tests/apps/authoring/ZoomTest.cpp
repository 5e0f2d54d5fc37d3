// The editor's zoom and pan, and the laser pointer: what the teacher draws
// at any zoom lands on the page pixel under the pointer and is recorded as
// at 100 %; the laser's path is recorded as the pointer's and replayed so.
#include "EditorTestSupport.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/MediaWindow.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/record/DrawCanvas.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"
#include "core/render/PlaybackProfile.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::CanvasView;

// A mouse event at a widget point between pixels too, as a tablet's are.
void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void wheel(QWidget* widget, QPointF at, QPoint delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Collects what the view repaints.
struct PaintWatch : QObject
{
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class ZoomTest : public ::testing::Test, public EditorFixture
{
protected:
    DrawCanvas& canvas() { return window->canvas(); }
    CanvasView* view() { return window->canvasView(); }
    QScrollArea* scroll() { return window->findChild<QScrollArea*>(QStringLiteral("DockPanel")); }
    QAction* item(const char* name) { return window->action(QLatin1String(name)); }

    // A drag along page points, sent where the view shows them.
    void dragOnPage(const std::vector<QPoint>& page)
    {
        auto at = [this](QPoint p) { return QPointF(p) * view()->scale(); };
        mouse(view(), QEvent::MouseButtonPress, at(page.front()), Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i < page.size(); ++i)
            mouse(view(), QEvent::MouseMove, at(page[i]), Qt::NoButton, Qt::LeftButton);
        mouse(view(), QEvent::MouseButtonRelease, at(page.back()), Qt::LeftButton, Qt::NoButton);
    }
    void hoverOnPage(QPoint page)
    {
        mouse(view(), QEvent::MouseMove, QPointF(page) * view()->scale(), Qt::NoButton,
              Qt::NoButton);
    }
    // The page point the viewport shows at `inViewport`.
    QPointF pageUnder(QPoint inViewport)
    {
        return QPointF(view()->mapFrom(scroll()->viewport(), inViewport)) / view()->scale();
    }
};

// A pen stroke, the pointer's path between strokes and a straight line, the
// same page path at each zoom: the records are those made at 100 %, and the
// ink lies on the page pixels of the path.
TEST_F(ZoomTest, DrawingAtAnyZoomRecordsThePagePathAsAt100Percent)
{
    const std::vector<QPoint> stroke = {{101, 81}, {133, 95}, {161, 121}, {167, 122}};
    const std::vector<QPoint> line = {{41, 201}, {97, 215}, {151, 241}};
    auto drawAt = [&](double zoom) {
        canvas().clearRecording();
        view()->zoomTo(zoom);
        view()->refresh();
        window->record();
        item("actsbLine")->trigger();
        dragOnPage(stroke);
        hoverOnPage({171, 131});
        hoverOnPage({47, 199});
        item("actStraightLine1")->trigger();
        dragOnPage(line);
        window->stop();
        return recordsOf(canvas().eventStream());
    };
    const std::vector<EventRecord> at100 = drawAt(1.0);
    ASSERT_GE(at100.size(), 8u);
    for (double zoom : {2.0, 0.5, 1.5, 1.0 / 3, 4.0}) {
        const std::vector<EventRecord> zoomed = drawAt(zoom);
        ASSERT_EQ(kindsOf(zoomed), kindsOf(at100)) << zoom;
        for (size_t i = 0; i < zoomed.size(); ++i) {
            EXPECT_EQ(zoomed[i].body, at100[i].body) << "zoom " << zoom << ", record " << i;
            EXPECT_EQ(zoomed[i].time, at100[i].time) << "zoom " << zoom << ", record " << i;
        }
        const QImage page = canvas().composite();
        for (QPoint p : {stroke[1], stroke[2], line.front(), line.back()})
            EXPECT_NE(page.pixel(p) & 0xFFFFFF, 0xFFFFFFu)
                << "zoom " << zoom << " at " << p.x() << "," << p.y();
    }
}

TEST_F(ZoomTest, StepsCtrlZeroAndFit)
{
    window->resize(700, 500);
    QCoreApplication::processEvents();
    const QSize page = view()->pageSize();
    ASSERT_GT(page.width(), 0);

    item("actZoomIn")->trigger();
    item("actZoomIn")->trigger();
    EXPECT_DOUBLE_EQ(view()->scale(), 1.5);
    EXPECT_EQ(view()->size(), page * 1.5);
    item("actZoomOut")->trigger();
    EXPECT_DOUBLE_EQ(view()->scale(), 1.25);

    // Ctrl+wheel zooms about the pointer: the page point under it stays.
    const QPoint pointer(200, 150);
    const QPointF before = pageUnder(pointer);
    wheel(view(), view()->mapFrom(scroll()->viewport(), pointer), {0, 120}, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view()->scale(), 1.5);
    const QPointF after = pageUnder(pointer);
    EXPECT_NEAR(after.x(), before.x(), 1.0);
    EXPECT_NEAR(after.y(), before.y(), 1.0);

    QTest::keyClick(view(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view()->scale(), 1.0);
    EXPECT_EQ(view()->size(), page);

    // Fitted, the whole page shows and one side fills the viewport; the
    // fit follows the window.
    item("actZoomFit")->trigger();
    auto fits = [this] {
        const QSize room = scroll()->viewport()->size();
        const QSize shown = view()->size();
        return shown.width() <= room.width() && shown.height() <= room.height() &&
               (room.width() - shown.width() <= 1 || room.height() - shown.height() <= 1);
    };
    EXPECT_TRUE(fits()) << view()->size().width() << "x" << view()->size().height();
    const double fitted = view()->scale();
    window->resize(1000, 800);
    ASSERT_TRUE(waitUntil([&] { return view()->scale() != fitted; }));
    EXPECT_TRUE(fits());
    // A step goes on from the fitted scale, and fitting ends.
    const double refitted = view()->scale();
    item("actZoomIn")->trigger();
    EXPECT_GT(view()->scale(), refitted);
    EXPECT_DOUBLE_EQ(view()->scale(), CanvasView::steppedZoom(refitted, 1));
    EXPECT_FALSE(view()->fitToWindow());
}

// Plain wheel scrolls a line down, Shift+wheel a line sideways, the middle
// button and Space with the left one drag the page; none of it draws.
TEST_F(ZoomTest, WheelAndDragsPanWithoutDrawing)
{
    window->resize(500, 400);
    view()->zoomTo(2.0);
    QCoreApplication::processEvents();
    QScrollBar* down = scroll()->verticalScrollBar();
    QScrollBar* side = scroll()->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 100);
    ASSERT_GT(side->maximum(), 100);
    item("actsbLine")->trigger();
    down->setValue(0);
    side->setValue(0);

    wheel(view(), {50, 50}, {0, -120}, Qt::NoModifier);
    EXPECT_EQ(down->value(), down->singleStep());
    EXPECT_EQ(side->value(), 0);
    wheel(view(), {50, 50}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(side->value(), side->singleStep());

    const struct
    {
        Qt::MouseButton button;
        bool space;
    } pans[] = {{Qt::MiddleButton, false}, {Qt::LeftButton, true}};
    for (const auto& pan : pans) {
        down->setValue(50);
        side->setValue(50);
        if (pan.space)
            QTest::keyPress(view(), Qt::Key_Space);
        const QPoint from(200, 200);
        mouse(view(), QEvent::MouseButtonPress, from, pan.button, pan.button);
        // The view moves under the pointer as it scrolls: the drag is
        // measured on the screen.
        QMouseEvent move(QEvent::MouseMove, QPointF(from),
                         view()->mapToGlobal(QPointF(from)) + QPointF(-30, -20), Qt::NoButton,
                         pan.button, Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
        mouse(view(), QEvent::MouseButtonRelease, from, pan.button, Qt::NoButton);
        if (pan.space)
            QTest::keyRelease(view(), Qt::Key_Space);
        EXPECT_EQ(side->value(), 80) << pan.space;
        EXPECT_EQ(down->value(), 70) << pan.space;
    }
    EXPECT_EQ(canvas().eventStream().size(), 0) << "panning drew";
    EXPECT_FALSE(view()->isPanning());
}

// Zoomed in, a stroke repaints the view's pixels under it, and they show
// the ink.
TEST_F(ZoomTest, StrokeRepaintsItsPixelsWhenZoomed)
{
    window->resize(900, 700);
    view()->zoomTo(3.0);
    scroll()->horizontalScrollBar()->setValue(0);
    scroll()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    PaintWatch watch;
    view()->installEventFilter(&watch);
    item("actsbLine")->trigger();
    canvas().tools().penWidth = 3;
    const std::vector<QPoint> stroke = {{20, 30}, {60, 45}, {90, 50}};
    const QImage before = view()->grab().toImage();
    dragOnPage(stroke);
    const QRect under = view()->rectFromPage(QRect(QPoint(60, 45), QSize(1, 1)));
    ASSERT_TRUE(waitUntil([&] { return watch.painted.contains(under); }))
        << "the view did not repaint under the stroke";
    view()->removeEventFilter(&watch);
    const QImage after = view()->grab().toImage();
    const QPoint centre = under.center();
    EXPECT_NE(after.pixel(centre), before.pixel(centre));
    EXPECT_EQ(after.pixel(centre) & 0xFFFFFF, canvas().composite().pixel(60, 45) & 0xFFFFFF);
}

// The text box and the object windows stand where the view shows their
// page places; a window dragged while zoomed goes to the page point under it.
TEST_F(ZoomTest, TextBoxAndObjectWindowsFollowTheZoom)
{
    const QString file = dir.file(QStringLiteral("a.wav"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("RIFF");
    }
    authoring::PageObjectWindows& objects = *window->objectWindows();
    ASSERT_TRUE(objects.insertMediaAt(file, {100, 80}));
    QWidget* media = objects.mediaWindows()[0];
    const QPoint at = objects.objects().media()[0].position;
    view()->zoomTo(2.0);
    EXPECT_EQ(media->pos(), at * 2);
    window->chooseTool(ToolCode::DefaultMouse);
    drag(media, {{3, 3}, {23, 13}});
    const QPoint moved = at + QPoint(10, 5);
    EXPECT_EQ(objects.objects().media()[0].position, moved);
    view()->zoomTo(0.5);
    EXPECT_EQ(media->pos(), view()->fromPage(moved));

    view()->zoomTo(2.0);
    item("actsbFont")->trigger();
    mouse(view(), QEvent::MouseButtonPress, QPointF(101, 121), Qt::LeftButton, Qt::LeftButton);
    mouse(view(), QEvent::MouseButtonRelease, QPointF(101, 121), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(canvas().textBox().visible);
    EXPECT_EQ(canvas().textBox().at, QPoint(50, 60));
    EXPECT_EQ(view()->textEditor()->pos(), QPoint(100, 120));
    view()->zoomTo(1.0);
    EXPECT_EQ(view()->textEditor()->pos(), QPoint(50, 60));
}

// What the player's timed replay asks of the clock, and where its pointer
// stood after each record.
struct PointerTrace : PlaybackPacer
{
    bool voicePassed(qint16) override { return false; }
    void recordRead(qint16 second) override { seconds.push_back(second); }
    void wait(quint16, quint8, qint16) override {}
    void pump(int) override {}
    void lessonPause(const QString&, qint16) override {}
    std::vector<qint16> seconds;
};

// The laser records the pointer's path, pressed or not, and no ink; the
// player shows its pointer along that path at the seconds it was recorded.
TEST_F(ZoomTest, LaserPointerRecordsThePointerPathAndThePlayerShowsIt)
{
    view()->zoomTo(2.0);
    window->record(); // takes up a pen
    QTest::keyClick(view(), Qt::Key_6);
    ASSERT_EQ(canvas().tools().toolCode, ToolCode::Laser);
    EXPECT_TRUE(item("actLaserPointer")->isChecked());
    const QImage inkBefore = canvas().composite();

    hoverOnPage({40, 50});
    dragOnPage({{60, 70}, {90, 75}, {120, 110}});
    EXPECT_GT(view()->laserTrailLength(), 1) << "the trail follows the pointer";
    const QImage dot = view()->grab().toImage();
    const QRgb atDot = dot.pixel(view()->fromPage(QPoint(120, 110)) + QPoint(3, 0));
    EXPECT_GT(qRed(atDot), 200);
    EXPECT_LT(qGreen(atDot), 120) << "no red dot where the pointer is";
    canvas().audioPacketArrived(QByteArray(1625, '\0'));
    clock.advance(1000);
    hoverOnPage({150, 130});
    window->stop();

    std::vector<QPoint> path;
    std::vector<qint16> seconds;
    for (const EventRecord& r : recordsOf(canvas().eventStream())) {
        if (r.kind == static_cast<int>(EventKind::SecondMark))
            continue;
        ASSERT_EQ(r.kind, static_cast<int>(EventKind::PointerMove)) << "the laser drew";
        const auto move = r.as<PointerMove>();
        path.emplace_back(move->x, move->y);
        seconds.push_back(r.time);
    }
    const std::vector<QPoint> expected = {{40, 50}, {60, 70}, {90, 75}, {120, 110}, {150, 130}};
    EXPECT_EQ(path, expected);
    EXPECT_EQ(seconds.back(), seconds.front() + 1);
    EXPECT_EQ(canvas().composite(), inkBefore) << "the laser left ink";
    item("ButtonDefaultMouse")->trigger();
    EXPECT_EQ(view()->laserTrailLength(), 0) << "the dot stays with another tool";

    // The player's timed replay of the page.
    PageSurface surface;
    PointerTrace pacer;
    InterpreterObserver observer;
    EventInterpreter player(surface, pacer, observer);
    player.setProfile(PlaybackProfile::timedPlayer(4));
    player.setupPage(canvas().page(), PageSetup::of(*canvas().page(), 0, 4, SetupMode::Timed));
    const QPoint unmoved = player.layers().cursor->location().topLeft().toPoint();
    std::vector<QPoint> shown;
    while (player.applyRecord(false)) {
        const QPoint at = player.layers().cursor->location().topLeft().toPoint();
        if (at != unmoved && (shown.empty() || shown.back() != at))
            shown.push_back(at);
    }
    EXPECT_EQ(shown, expected);
}

} // namespace
} // namespace lsn::test
