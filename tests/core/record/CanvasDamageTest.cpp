// The window repaints only what the canvas says changed: a view kept up to
// date that way must always show the page as a whole composite shows it.
#include "CanvasFixture.h"
#include "support/ScriptedPrompter.h"

namespace lsn::test {
namespace {

class DamageTest : public CanvasTest
{
protected:
    DamageTest()
    {
        canvas.setupPage(QSize(320, 240), 39);
        repaint();
    }

    // What the window does after each event.
    QRect repaint()
    {
        const QRect dirty = canvas.takeDirtyRect();
        canvas.composeInto(view, dirty);
        return dirty;
    }
    // The view, repainted where the canvas said, against the whole page.
    void expectViewUpToDate(const char* step)
    {
        repaint();
        EXPECT_TRUE(view == canvas.composite()) << step;
    }

    void press(QPoint at, PointerButton button = PointerButton::Left)
    {
        canvas.mousePress(at, button);
        expectViewUpToDate("press");
    }
    void move(QPoint at)
    {
        clock.advance(10);
        canvas.mouseMove(at);
        expectViewUpToDate("move");
    }
    void release(QPoint at, PointerButton button = PointerButton::Left)
    {
        canvas.mouseRelease(at, button);
        expectViewUpToDate("release");
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        for (int i = 1; i <= 3; ++i)
            move(from + (to - from) * i / 3);
        release(to);
    }
    void click(QPoint at, PointerButton button = PointerButton::Left)
    {
        move(at);
        press(at, button);
        release(at, button);
    }
    void tablet(QPoint at, int pressure, bool tipDown)
    {
        clock.advance(5);
        canvas.tabletPacket(at, pressure, tipDown);
        expectViewUpToDate("tablet packet");
    }

    QImage view;
};

// One session with every tool that draws; after every event the view is
// repainted only where the canvas says and still shows the whole page.
TEST_F(DamageTest, RepaintingTheDirtyRectsKeepsTheViewWhole)
{
    canvas.startRecording();
    auto& tools = canvas.tools();
    tools.colorIndex = 13;
    tools.choosePen(PenKind::Ballpoint);
    tools.penWidth = 7;
    drag({20, 20}, {300, 40});
    tools.choosePen(PenKind::MediumBrush);
    for (int i = 0; i < 5; ++i)
        tablet(QPoint(30 + 40 * i, 200 - 20 * i), 300 + 200 * i, true);
    tablet({230, 100}, 0, false);
    canvas.restoreDrawingHandlers();
    tools.choosePen(PenKind::SprayGun);
    drag({200, 200}, {260, 220});
    tools.choosePen(PenKind::SymbolPen);
    drag({30, 100}, {140, 120});
    tools.toolCode = ToolCode::Eraser;
    drag({100, 20}, {160, 30});
    for (const int style : {0, 4, 6}) {
        tools.toolCode = ToolCode::Line;
        tools.subKind = quint8(style);
        drag({40, 60}, {280, 150});
    }
    tools.toolCode = ToolCode::Ellipse;
    tools.brushStyle = 7;
    drag({60, 60}, {180, 160});
    tools.toolCode = ToolCode::Shape;
    tools.subKind = quint8(ShapeKind::RegularPolygon);
    drag({250, 170}, {250, 220});
    tools.toolCode = ToolCode::Shape;
    tools.subKind = quint8(ShapeKind::BlendPad);
    drag({10, 150}, {120, 230});
    tools.toolCode = ToolCode::Shape;
    tools.subKind = quint8(ShapeKind::Bezier);
    drag({20, 100}, {300, 100});
    click({100, 10});
    click({220, 230});
    tools.toolCode = ToolCode::Shape;
    tools.subKind = quint8(ShapeKind::ClosedFigure);
    drag({150, 150}, {300, 160});
    click({280, 230});
    click({160, 220}, PointerButton::Right);
    tools.toolCode = ToolCode::Mark;
    tools.subKind = 2;
    click({40, 40});
    tools.toolCode = ToolCode::AreaEraser;
    drag({250, 10}, {310, 60});
    tools.toolCode = ToolCode::AreaMove;
    drag({10, 10}, {200, 90});
    canvas.moveFloatingRegion(QRect(100, 130, 190, 80));
    expectViewUpToDate("region moved");
    canvas.commitPendingEdits();
    expectViewUpToDate("region dropped");
    tools.toolCode = ToolCode::Text;
    press({60, 60});
    canvas.setTextBoxFont(QStringLiteral("宋体"), 28, true, true, true);
    canvas.setTextBoxText(QStringLiteral("斜体 italic W"));
    canvas.commitTextBox();
    expectViewUpToDate("text committed");
    ScriptedPrompter prompter;
    canvas.clearScreen(prompter);
    expectViewUpToDate("screen cleared");
    canvas.stopRecording();

    // Opening a page is a whole new picture.
    canvas.loadPage(canvas.page());
    EXPECT_EQ(repaint(), QRect(0, 0, 320, 240));
}

// A pen move repaints about the segment it drew, not the page; a rubber
// band repaints where it was and where it is, and the ink only at the end.
TEST_F(DamageTest, DirtyRectsStayNearWhatChanged)
{
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().penWidth = 3;
    press({100, 100});
    clock.advance(5);
    canvas.mouseMove({110, 104});
    const QRect moved = repaint();
    EXPECT_TRUE(moved.contains(QRect(QPoint(100, 100), QPoint(110, 104)))) << "the segment";
    EXPECT_LE(moved.width(), 20);
    EXPECT_LE(moved.height(), 20);
    release({110, 104});
    canvas.mouseMove({150, 150});
    EXPECT_TRUE(repaint().isEmpty()) << "a hover move draws nothing";

    canvas.tools().toolCode = ToolCode::Rectangle;
    press({20, 20});
    canvas.mouseMove({200, 150});
    EXPECT_TRUE(repaint().contains(QRect(QPoint(20, 20), QPoint(200, 150))));
    canvas.mouseMove({60, 50});
    EXPECT_TRUE(repaint().contains(QRect(QPoint(20, 20), QPoint(200, 150))))
        << "the band's old place is repainted";
    EXPECT_TRUE(repaint().isEmpty());
    release({60, 50});

    canvas.tools().toolCode = ToolCode::AreaMove;
    drag({100, 100}, {140, 130});
    ASSERT_TRUE(canvas.floatingRegion());
    canvas.moveFloatingRegion(QRect(250, 200, 40, 30));
    const QRect regionMoved = repaint();
    EXPECT_TRUE(regionMoved.contains(QRect(100, 100, 40, 30)));
    EXPECT_TRUE(regionMoved.contains(QRect(250, 200, 40, 30)));
    EXPECT_TRUE(view == canvas.composite());
}

} // namespace
} // namespace lsn::test
