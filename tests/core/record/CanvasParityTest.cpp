// Every tool of the canvas, saved through the courseware containers and
// rendered again by the renderer behind `lsn render`: the player must show
// exactly what the teacher saw.
#include "CanvasFixture.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/render/PageRenderer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <functional>

namespace lsn::test {
namespace {

// The page as saved in a courseware file and read back.
std::shared_ptr<TStreamZLibListV3> savedAndLoaded(const DrawCanvas& canvas, const QString& path)
{
    // The header is filled in by hand from the canvas: its size from the surface, and colour index
    // 39 as the tests pass it to setupPage().
    TStreamZLibListV3ListV3 courseware;
    const QSize size = canvas.surface().size();
    courseware.Header.setCanvasWidth(quint16(size.width()));
    courseware.Header.setCanvasHeight(quint16(size.height()));
    courseware.Header.setCanvasColorIndex(39);
    // AddPage() reports success as 0 and SaveToFile() as true. A failure gives a null page, which
    // the caller asserts on.
    if (courseware.AddPage(canvas.page()) != 0 || !courseware.SaveToFile(path))
        return nullptr;
    // A second courseware object does the reading, so the page returned holds only what went
    // through the file.
    TStreamZLibListV3ListV3 loaded;
    // Here success is 1 for loading and 0 for parsing. The order matters: the check for no pages
    // guards the access to the first one, and the page must be parsed before it is rendered.
    if (loaded.LoadFromFile(path) != 1 || loaded.Pages.empty() || loaded.Pages[0]->ParseBlob() != 0)
        return nullptr;
    return loaded.Pages[0];
}

// Where two pictures of one size first differ, or an empty text.
QString firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    // Both go to one format, so that only pixel values are compared and not how each image stores
    // them.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QString first;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row) && count++ == 0)
                first = QStringLiteral("(%1, %2): %3 vs %4")
                            .arg(col)
                            .arg(row)
                            .arg(x.pixel(col, row), 8, 16)
                            .arg(y.pixel(col, row), 8, 16);
    return count == 0 ? QString() : QStringLiteral("%1 pixels, first at %2").arg(count).arg(first);
}

// Turns short gestures into the mouse and tablet calls of the canvas and advances the clock
// between them, so that recorded strokes have a duration.
class ParityTest : public CanvasTest
{
protected:
    void choose(ToolCode tool, int subKind = 0)
    {
        // Leaving out subKind sets it back to 0, so that a shape or line style chosen earlier
        // doesn't carry over to the next tool.
        canvas.tools().toolCode = tool;
        canvas.tools().subKind = quint8(subKind);
    }
    void click(QPoint at, PointerButton button = PointerButton::Left)
    {
        clock.advance(30);
        canvas.mouseMove(at);
        canvas.mousePress(at, button);
        canvas.mouseRelease(at, button);
    }
    void drag(QPoint from, QPoint to)
    {
        clock.advance(30);
        canvas.mousePress(from, PointerButton::Left);
        // Four moves at the quarter points, the last one on the end point. From (20, 140) to (220,
        // 140) they fall at x = 70, 120, 170 and 220. A drag takes 90 ms in all.
        for (int i = 1; i <= 4; ++i) {
            clock.advance(15);
            canvas.mouseMove(from + (to - from) * i / 4);
        }
        canvas.mouseRelease(to, PointerButton::Left);
    }
    // A brush stroke driven by the tablet, the pressure swelling and easing.
    void tabletStroke(QPoint from, QPoint to)
    {
        const int pressures[] = {200, 500, 900, 700, 300};
        // Five packets, starting on the first point and ending on the last, each with its own
        // pressure. One more with zero pressure then ends the stroke at the same place.
        for (int i = 0; i < 5; ++i) {
            clock.advance(5);
            canvas.tabletPacket(from + (to - from) * i / 4, pressures[i], true);
        }
        canvas.tabletPacket(to, 0, false);
        canvas.restoreDrawingHandlers();
    }
    void someInk()
    {
        // Lays a wide line across the page for the erasers, the pad and the area move to work on.
        // It selects the ballpoint pen, so a case must choose its own tool after calling it.
        canvas.tools().choosePen(PenKind::Ballpoint);
        canvas.tools().penWidth = 6;
        stroke({{10, 60}, {120, 70}, {230, 60}});
    }
};

TEST_F(ParityTest, EveryToolReplaysPixelForPixel)
{
    // The drawing runs twice, without and with recording, and the tools are reset before each run.
    // It must therefore set all it needs itself and not rely on an earlier case.
    struct Case
    {
        const char* name;
        std::function<void()> draw;
    };
    const auto lineKind = [this](int style) {
        // The style is captured by value, because the inner function runs long after this call has
        // returned.
        return [this, style] {
            choose(ToolCode::Line, style);
            canvas.tools().penWidth = 3;
            drag({30, 40}, {200, 130});
        };
    };
    const auto boxes = [this](ToolCode tool) {
        return [this, tool] {
            for (int style = 0; style < 8; ++style) {
                choose(tool);
                canvas.tools().brushStyle = quint8(style);
                canvas.tools().penWidth = quint8(1 + style % 3);
                // Lays the eight styles out in two rows of four. Style 5 starts at (66, 95) with a
                // pen width of 3. The step of 58 leaves a gap between boxes 50 wide, and the last
                // one ends at (232, 165), inside the 240 x 180 page.
                const QPoint at(8 + (style % 4) * 58, 10 + (style / 4) * 85);
                drag(at, at + QPoint(50, 70));
            }
        };
    };
    const auto singleDrag = [this](ShapeKind kind) {
        return [this, kind] {
            choose(ToolCode::Shape, int(kind));
            canvas.tools().brushStyle = 4;
            canvas.tools().polygonSides = 7;
            drag({110, 90}, {170, 150});
        };
    };
    const Case cases[] = {
        {"ballpoint with pressure",
         [this] {
             canvas.tools().choosePen(PenKind::Ballpoint);
             canvas.tabletPacket({5, 5}, 4094, false);
             stroke({{20, 20}, {80, 90}, {200, 40}, {150, 160}});
         }},
        {"small brush from the tablet",
         [this] {
             canvas.tools().choosePen(PenKind::SmallBrush);
             tabletStroke({20, 30}, {220, 150});
         }},
        {"medium brush from the tablet",
         [this] {
             canvas.tools().choosePen(PenKind::MediumBrush);
             tabletStroke({20, 150}, {220, 20});
         }},
        {"brush with the mouse",
         [this] {
             canvas.tools().choosePen(PenKind::MediumBrush);
             canvas.tools().penWidth = 5;
             stroke({{20, 20}, {100, 100}, {220, 40}});
         }},
        {"fountain pen",
         [this] {
             canvas.tools().choosePen(PenKind::FountainPen);
             canvas.tabletPacket({5, 5}, 3000, true);
             stroke({{30, 150}, {120, 20}, {220, 150}});
         }},
        {"spray gun",
         [this] {
             canvas.tools().choosePen(PenKind::SprayGun);
             stroke({{20, 20}, {40, 30}, {60, 45}, {90, 80}, {130, 120}, {180, 150}}, 10);
         }},
        {"symbol pen",
         [this] {
             canvas.tools().choosePen(PenKind::SymbolPen);
             canvas.tools().symbolText = QStringLiteral("▲");
             stroke({{20, 40}, {60, 40}, {100, 60}, {160, 90}});
         }},
        {"eraser",
         [this] {
             someInk();
             choose(ToolCode::Eraser);
             stroke({{50, 50}, {70, 55}, {120, 62}});
         }},
        {"dashed line", lineKind(0)},
        {"straight line", lineKind(1)},
        {"vertical line", lineKind(2)},
        {"horizontal line", lineKind(3)},
        {"wavy line", lineKind(4)},
        {"arrow", lineKind(5)},
        {"double arrow", lineKind(6)},
        {"rectangles in every brush style", boxes(ToolCode::Rectangle)},
        {"ellipses in every brush style", boxes(ToolCode::Ellipse)},
        {"rounded rectangle", singleDrag(ShapeKind::RoundedRectangle)},
        {"circle", singleDrag(ShapeKind::Circle)},
        {"square", singleDrag(ShapeKind::Square)},
        {"regular polygon", singleDrag(ShapeKind::RegularPolygon)},
        {"blend pad over ink",
         [this] {
             someInk();
             choose(ToolCode::Shape, int(ShapeKind::BlendPad));
             drag({40, 30}, {150, 120});
         }},
        {"arc",
         [this] {
             choose(ToolCode::Shape, int(ShapeKind::Arc));
             // The drag gives the two ends, and the click that follows supplies the third point of
             // the arc.
             drag({20, 140}, {220, 140});
             click({120, 20});
         }},
        {"Bezier curve",
         [this] {
             choose(ToolCode::Shape, int(ShapeKind::Bezier));
             drag({20, 100}, {220, 100});
             click({60, 20});
             click({180, 170});
         }},
        {"polyline",
         [this] {
             choose(ToolCode::Shape, int(ShapeKind::Polyline));
             canvas.tools().penWidth = 4;
             for (const QPoint at : {QPoint(20, 20), QPoint(120, 30), QPoint(60, 150)})
                 click(at);
             // The last point is given with the right button, unlike the ones before it.
             click({220, 100}, PointerButton::Right);
         }},
        {"closed figure",
         [this] {
             choose(ToolCode::Shape, int(ShapeKind::ClosedFigure));
             canvas.tools().brushStyle = 6;
             drag({30, 30}, {200, 40});
             click({180, 150});
             click({40, 120}, PointerButton::Right);
         }},
        {"parallelogram",
         [this] {
             choose(ToolCode::Shape, int(ShapeKind::Parallelogram));
             canvas.tools().brushStyle = 0;
             drag({30, 30}, {150, 30});
             click({200, 140});
         }},
        {"tick and cross",
         [this] {
             canvas.tools().penWidth = 3;
             choose(ToolCode::Mark, 1);
             click({60, 80});
             choose(ToolCode::Mark, 2);
             click({160, 80});
         }},
        {"area eraser",
         [this] {
             someInk();
             choose(ToolCode::AreaEraser);
             drag({60, 40}, {140, 100});
         }},
        {"area move",
         [this] {
             someInk();
             choose(ToolCode::AreaMove);
             drag({60, 40}, {140, 100});
             // The dragged area is 80 x 60, so this moves it by (30, 50) without scaling. It
             // floats until the pending edits are committed.
             canvas.moveFloatingRegion(QRect(90, 90, 80, 60));
             canvas.commitPendingEdits();
         }},
        {"text box",
         [this] {
             choose(ToolCode::Text);
             canvas.mousePress({30, 40}, PointerButton::Left);
             canvas.setTextBoxFont(QStringLiteral("宋体"), 14, true, true, true);
             // The empty line in the middle and the characters outside ASCII must survive both the
             // file and the layout in the player.
             canvas.setTextBoxText(QStringLiteral("勾股定理\n\na² + b² = c²"));
             canvas.commitTextBox();
         }},
        {"clear screen then a stroke",
         [this] {
             someInk();
             // Clearing asks for confirmation, and the scripted answer is yes. The stroke
             // afterwards shows that drawing goes on correctly over a cleared page.
             ScriptedPrompter yes;
             yes.yesNoAnswers = {true};
             canvas.clearScreen(yes);
             canvas.tools().choosePen(PenKind::Ballpoint);
             stroke({{30, 30}, {200, 150}});
         }},
    };
    TempDir dir;
    // Counts the runs, not the cases. It gives each run its own file name and moves the colour
    // index on through 5 to 34, so the two runs of a case differ in colour.
    int n = 0;
    for (const Case& c : cases) {
        for (const bool recording : {false, true}) {
            canvas.setupPage(QSize(240, 180), 39);
            canvas.tools() = ToolState();
            canvas.tools().colorIndex = quint8(5 + n % 30);
            canvas.tools().penWidth = 2;
            if (recording)
                canvas.startRecording();
            c.draw();
            // Commits before the recording stops, so that a text box, figure or floating area
            // still open becomes part of the records and not only of the picture on screen.
            canvas.commitPendingEdits();
            canvas.stopRecording();
            // Without this, a case that drew nothing could pass by comparing two blank pages. It
            // also requires records from the run that never started a recording.
            ASSERT_FALSE(canvas.eventStream().size() == 0) << c.name;
            const auto page = savedAndLoaded(canvas, dir.file(QStringLiteral("%1.lsn").arg(n++)));
            ASSERT_TRUE(page) << c.name;
            // The canvas side is the live picture, and the other is rendered from the page read
            // back from disk, so a loss in recording, saving, loading or rendering shows up here.
            const QString difference = firstDifference(canvas.composite(), renderPage(page, {}));
            EXPECT_TRUE(difference.isEmpty())
                << difference.toStdString() << ": " << c.name
                << (recording ? " while recording" : " before recording");
        }
    }
}

} // namespace
} // namespace lsn::test
