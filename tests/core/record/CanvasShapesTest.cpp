#include "CanvasFixture.h"
#include "core/events/Palette.h"
#include "core/render/PageRenderer.h"
#include "support/Colors.h"

namespace lsn::test {
namespace {

// The kind can be overridden because one body layout may serve several kinds: LineFigure is also
// the body of rectangles and ellipses. The record's time is left at its default, so compare kind
// and body, not whole records.
template <typename Body> EventRecord recordOf(const Body& body, EventKind kind = Body::kKind)
{
    EventRecord record;
    record.kind = quint8(kind);
    // Must come before write(), which gets a bare pointer and fills the buffer in place.
    record.body.resize(Body::kSize);
    body.write(record.body.data());
    return record;
}

// Width 3 and colour 13 have to match what the drag test sets in the tools, or the bodies differ.
// Coordinates are cut to 16 bits, which the small test pages never exceed.
EventRecord lineRecord(EventKind kind, int style, QPoint a, QPoint b)
{
    LineFigure f;
    f.style = quint8(style);
    f.width = 3;
    f.color = 13;
    f.x1 = qint16(a.x()), f.y1 = qint16(a.y()), f.x2 = qint16(b.x()), f.y2 = qint16(b.y());
    return recordOf(f, kind);
}

// Width, colour and brush style again mirror the tools set in the drag test. The param stays 0
// except for the polygon, which carries its number of sides there.
EventRecord shapeRecord(int type, QPoint a, QPoint b, int param = 0)
{
    Figure f;
    f.figureType = quint8(type);
    f.param = param;
    f.width = 3;
    f.color = 13;
    f.brushStyle = 1;
    f.x1 = a.x(), f.y1 = a.y(), f.x2 = b.x(), f.y2 = b.y();
    return recordOf(f);
}

// Each drag ends in the one record the player draws the shape from, the end
// point constrained where the tool says so; the ink changes only then.
TEST_F(CanvasTest, DragsEndInOneShapeRecordAndTouchTheInkOnce)
{
    struct Case
    {
        const char* name;
        ToolCode tool;
        quint8 subKind;
        QPoint press;
        // The absolute point where the drag ends, not an offset from the press.
        QPoint drag;
        // True when a PointerMove to the press point precedes the figure; the rectangle and
        // ellipse tools write the figure alone.
        bool startsWithMove;
        // Holds the constrained end point. A vertical line dragged from (10,10) to (50,80) keeps x
        // and ends at (10,80). A circle dragged 40 across and 20 down takes the larger extent both
        // ways and ends at (50,50); the square, 20 by 50, ends at (60,60).
        EventRecord made;
    } cases[] = {
        {"vertical line",
         ToolCode::Line,
         2,
         {10, 10},
         {50, 80},
         true,
         lineRecord(EventKind::LineFigure, 2, {10, 10}, {10, 80})},
        {"horizontal line",
         ToolCode::Line,
         3,
         {10, 10},
         {50, 80},
         true,
         lineRecord(EventKind::LineFigure, 3, {10, 10}, {50, 10})},
        {"arrow",
         ToolCode::Line,
         5,
         {10, 10},
         {50, 80},
         true,
         lineRecord(EventKind::LineFigure, 5, {10, 10}, {50, 80})},
        {"rectangle",
         ToolCode::Rectangle,
         0,
         {20, 20},
         {60, 50},
         false,
         lineRecord(EventKind::RectFigure, 1, {20, 20}, {60, 50})},
        {"ellipse",
         ToolCode::Ellipse,
         0,
         {20, 20},
         {60, 50},
         false,
         lineRecord(EventKind::EllipseFigure, 1, {20, 20}, {60, 50})},
        {"circle kept square along x",
         ToolCode::Shape,
         2,
         {10, 10},
         {50, 30},
         true,
         shapeRecord(2, {10, 10}, {50, 50})},
        {"square kept square along y",
         ToolCode::Shape,
         3,
         {10, 10},
         {30, 60},
         true,
         shapeRecord(3, {10, 10}, {60, 60})},
        {"hexagon",
         ToolCode::Shape,
         4,
         {50, 50},
         {50, 80},
         true,
         shapeRecord(4, {50, 50}, {50, 80}, 6)},
    };
    for (const Case& c : cases) {
        canvas.setupPage(QSize(200, 150), 39);
        canvas.tools().toolCode = c.tool;
        canvas.tools().subKind = c.subKind;
        canvas.tools().penWidth = 3;
        canvas.tools().colorIndex = 13;
        canvas.tools().brushStyle = 1;
        canvas.tools().polygonSides = 6;
        // Taken after the page is set up and before the press, so any difference later comes from
        // this gesture.
        const QImage before = canvas.composite();
        canvas.mousePress(c.press, PointerButton::Left);
        // A stop halfway gives the preview an older end point that the next move has to replace.
        canvas.mouseMove((c.press + c.drag) / 2);
        canvas.mouseMove(c.drag);
        // Asserted, not expected, because the next line dereferences the preview.
        ASSERT_TRUE(canvas.shapePreview()) << c.name;
        // The preview already carries the very bytes that the release will record.
        EXPECT_EQ(canvas.shapePreview()->body, c.made.body) << c.name;
        EXPECT_TRUE(canvas.composite() == before) << c.name << ": the ink waits for the release";
        canvas.mouseRelease(c.drag, PointerButton::Left);
        EXPECT_FALSE(canvas.shapePreview()) << c.name;
        EXPECT_FALSE(canvas.composite() == before) << c.name;
        EXPECT_TRUE(replaysAsShown()) << c.name;

        const auto r = records();
        ASSERT_EQ(r.size(), c.startsWithMove ? 2u : 1u) << c.name;
        if (c.startsWithMove) {
            EXPECT_EQ(*r[0].as<PointerMove>(),
                      (PointerMove{qint16(c.press.x()), qint16(c.press.y()), 0}))
                << c.name;
        }
        EXPECT_EQ(r.back().kind, c.made.kind) << c.name;
        EXPECT_EQ(r.back().body, c.made.body) << c.name;
    }
}

// A mark needs no drag: a click lays strokes at fixed offsets from the press point. The tick has
// two, by (-12,-12) and (24,-24); the cross has four arms reaching 12 pixels each way.
TEST_F(CanvasTest, TickAndCrossAreStrokesFromThePressPoint)
{
    canvas.tools().toolCode = ToolCode::Mark;
    canvas.tools().penWidth = 2;
    canvas.tools().colorIndex = 13;
    canvas.tools().subKind = 1;
    canvas.mousePress(QPoint(50, 50), PointerButton::Left);
    canvas.mouseRelease(QPoint(50, 50), PointerButton::Left);
    canvas.tools().subKind = 2;
    canvas.mousePress(QPoint(100, 80), PointerButton::Left);
    canvas.mouseRelease(QPoint(100, 80), PointerButton::Left);

    const auto r = records();
    // Six strokes of two records each, a PointerMove back to the press point and a PenPoint at the
    // far end.
    ASSERT_EQ(r.size(), 12u);
    const QPoint ends[] = {{38, 38}, {74, 26}, {112, 92}, {88, 68}, {88, 92}, {112, 68}};
    for (int i = 0; i < 6; ++i) {
        // The first two strokes belong to the tick, the other four to the cross. For i = 3 the
        // pair is r[6], the move to (100,80), and r[7], the pen point at (88,68).
        const QPoint from = i < 2 ? QPoint(50, 50) : QPoint(100, 80);
        EXPECT_EQ(*r[size_t(2 * i)].as<PointerMove>(),
                  (PointerMove{qint16(from.x()), qint16(from.y()), 0}))
            << i;
        const PenPoint p = *r[size_t(2 * i + 1)].as<PenPoint>();
        EXPECT_EQ(QPoint(p.x, p.y), ends[i]) << i;
        EXPECT_EQ(p.width, 2) << i;
    }
    // Halfway along the tick's short stroke; the next pixel is halfway along the cross's first
    // arm.
    EXPECT_EQ(canvas.composite().pixel(44, 44), Palette::rgb(13));
    EXPECT_EQ(canvas.composite().pixel(106, 86), Palette::rgb(13));
    EXPECT_TRUE(replaysAsShown());
}

TEST_F(CanvasTest, SymbolPenStampsACharacterWidthApart)
{
    canvas.tools().choosePen(PenKind::SymbolPen);
    canvas.tools().colorIndex = 13;
    canvas.mousePress(QPoint(20, 20), PointerButton::Left);
    // Three pixels from the press is well under the font size of 16, so this move adds no stamp;
    // the next one, 37 pixels further on, does.
    canvas.mouseMove(QPoint(23, 22));
    canvas.mouseMove(QPoint(60, 22));
    canvas.mouseRelease(QPoint(60, 22), PointerButton::Left);

    const auto r = records();
    ASSERT_EQ(kindsOf(r), (std::vector<int>{17, 17}));
    const TextBlock stamp = *r[1].as<TextBlock>();
    EXPECT_EQ(QPoint(stamp.x, stamp.y), QPoint(60, 22));
    EXPECT_EQ(stamp.text, QStringLiteral("★"));
    EXPECT_EQ(stamp.fontSize, 16);
    EXPECT_EQ(stamp.fontColor, Palette::value(13));
    EXPECT_TRUE(stamp.fontName.isEmpty());
    const QImage shown = canvas.composite();
    // Counts inked pixels in a 30 by 30 box instead of comparing a glyph, whose exact shape
    // depends on the font in use. The box starts at x = 60, clear of the first stamp.
    int inked = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 60; x < 90; ++x)
            inked += shown.pixel(x, y) != kWhite;
    EXPECT_GT(inked, 10) << "the second stamp is drawn at its point";
    EXPECT_TRUE(replaysAsShown());
}

// While recording the frame being dragged is recorded too; before recording
// only the erasing is.
TEST_F(CanvasTest, AreaEraserClearsTheDraggedRectangle)
{
    for (const bool recording : {false, true}) {
        canvas.setupPage(QSize(200, 150), 39);
        if (recording)
            canvas.startRecording();
        canvas.tools().choosePen(PenKind::Ballpoint);
        canvas.tools().penWidth = 5;
        canvas.tools().colorIndex = 13;
        stroke({{10, 20}, {190, 20}});
        canvas.tools().toolCode = ToolCode::AreaEraser;
        canvas.mousePress(QPoint(40, 5), PointerButton::Left);
        canvas.mouseMove(QPoint(50, 30));
        canvas.mouseMove(QPoint(80, 40));
        canvas.mouseRelease(QPoint(80, 40), PointerButton::Left);

        const auto r = records();
        // Kinds 2 and 0 are the pen stroke, 12 is AreaClear. While recording, the two moves add a
        // frame record each before the one that erases.
        const std::vector<int> expected =
            recording ? std::vector<int>{2, 0, 12, 12, 12} : std::vector<int>{2, 0, 12};
        ASSERT_EQ(kindsOf(r), expected) << recording;
        const AreaClear done = *r.back().as<AreaClear>();
        // Op 1 erases the rectangle; clearing the whole screen uses the same record kind with op
        // 0.
        EXPECT_EQ(done.op, 1);
        EXPECT_EQ(QPoint(done.xa, done.ya), QPoint(40, 5));
        EXPECT_EQ(QPoint(done.xb, done.yb), QPoint(80, 40));
        const QImage shown = canvas.composite();
        // Inside the cleared span from x = 40 to 80; the next two points lie on the same stroke to
        // either side and must keep their ink.
        EXPECT_EQ(shown.pixel(60, 20), kWhite) << recording;
        EXPECT_EQ(shown.pixel(30, 20), Palette::rgb(13)) << recording;
        EXPECT_EQ(shown.pixel(120, 20), Palette::rgb(13)) << recording;
    }
}

} // namespace
} // namespace lsn::test

namespace lsn::test {
namespace {

// For shapes built in steps: a drag or first click starts them and later clicks supply the
// remaining points.
class CurveTest : public CanvasTest
{
protected:
    // Call it before each shape, as finishing one can put the tool back to DefaultMouse.
    void choose(ShapeKind kind)
    {
        canvas.tools().toolCode = ToolCode::Shape;
        canvas.tools().subKind = quint8(kind);
        canvas.tools().colorIndex = 13;
        canvas.tools().penWidth = 2;
    }
    // Moves to the point first, as a real mouse would, so an open shape follows the pointer before
    // the press fixes its next point.
    void click(QPoint at, PointerButton button = PointerButton::Left)
    {
        canvas.mouseMove(at);
        canvas.mousePress(at, button);
        canvas.mouseRelease(at, button);
    }
    void drag(QPoint from, QPoint to)
    {
        canvas.mousePress(from, PointerButton::Left);
        canvas.mouseMove((from + to) / 2);
        canvas.mouseMove(to);
        canvas.mouseRelease(to, PointerButton::Left);
    }
    // Keeps stream order and skips other kinds, for which as<Figure>() comes back empty.
    std::vector<Figure> figures()
    {
        std::vector<Figure> found;
        for (const EventRecord& r : records())
            if (const auto f = r.as<Figure>())
                found.push_back(*f);
        return found;
    }
    // Gives the points in stored order; for arcs and curves the middle two are control points, not
    // corners.
    static std::vector<QPoint> corners(const Figure& f)
    {
        return {{f.x1, f.y1}, {f.x2, f.y2}, {f.x3, f.y3}, {f.x4, f.y4}};
    }
};

TEST_F(CurveTest, PolylineOfFourClicksEndedByARightClick)
{
    choose(ShapeKind::Polyline);
    for (const QPoint at : {QPoint(10, 10), QPoint(60, 10), QPoint(60, 60), QPoint(100, 60)})
        click(at);
    // Here mouseDown means that the gesture is still open, even though the button was released
    // after each click.
    EXPECT_TRUE(canvas.gesture().mouseDown) << "the polyline stays open";
    click(QPoint(100, 120), PointerButton::Right);
    EXPECT_FALSE(canvas.gesture().mouseDown);
    EXPECT_EQ(canvas.tools().toolCode, ToolCode::DefaultMouse);

    const auto r = records();
    // The first click writes the PointerMove and each later one a PenPoint. The right click counts
    // too: it adds the vertex (100,120) before ending the line.
    ASSERT_EQ(kindsOf(r), (std::vector<int>{2, 0, 0, 0, 0}));
    EXPECT_EQ(QPoint(r[4].as<PenPoint>()->x, r[4].as<PenPoint>()->y), QPoint(100, 120));
    EXPECT_EQ(canvas.composite().pixel(60, 35), Palette::rgb(13));
    EXPECT_TRUE(replaysAsShown());
}

TEST_F(CurveTest, ClosedFigureFansTrianglesFromItsFirstVertex)
{
    choose(ShapeKind::ClosedFigure);
    drag(QPoint(20, 20), QPoint(120, 20));
    click(QPoint(120, 100));
    click(QPoint(60, 130));
    click(QPoint(20, 100));
    const auto f = figures();
    ASSERT_EQ(f.size(), 3u);
    // Each click after the drag writes one triangle as a four-point figure: first vertex, previous
    // vertex twice, new vertex. The drag alone writes none, so three clicks give three figures.
    const std::vector<QPoint> expected[] = {
        {{20, 20}, {120, 20}, {120, 20}, {120, 100}},
        {{20, 20}, {120, 100}, {120, 100}, {60, 130}},
        {{20, 20}, {60, 130}, {60, 130}, {20, 100}},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f[i].figureType, 9) << i;
        EXPECT_EQ(corners(f[i]), expected[i]) << i;
    }
    EXPECT_TRUE(canvas.gesture().mouseDown);
    click(QPoint(20, 100), PointerButton::Right);
    EXPECT_FALSE(canvas.gesture().mouseDown);
    EXPECT_TRUE(replaysAsShown());
}

TEST_F(CurveTest, ParallelogramIsStoredAsAClosedFigureOfItsFourCorners)
{
    choose(ShapeKind::Parallelogram);
    drag(QPoint(20, 20), QPoint(100, 20));
    click(QPoint(130, 80));
    const auto f = figures();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].figureType, 9);
    // The fourth corner is first + third - second: (20 + 130 - 100, 20 + 80 - 20) = (50,80). The
    // third point completes the shape without a right click.
    EXPECT_EQ(corners(f[0]), (std::vector<QPoint>{{20, 20}, {100, 20}, {130, 80}, {50, 80}}));
    // The centre of the figure, away from its edges, so ink here means that it is filled.
    EXPECT_EQ(canvas.composite().pixel(75, 50), Palette::rgb(13));
    EXPECT_TRUE(replaysAsShown());
}

TEST_F(CurveTest, ArcAndCurveTakeTheirControlPointsFromLaterClicks)
{
    choose(ShapeKind::Arc);
    drag(QPoint(20, 100), QPoint(180, 100));
    click(QPoint(100, 20));
    choose(ShapeKind::Bezier);
    drag(QPoint(20, 140), QPoint(180, 140));
    click(QPoint(60, 110));  // fixes the control point near the end
    click(QPoint(140, 130)); // and the other one
    const auto f = figures();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].figureType, 6);
    // The ends of the drag go to the first and last slots, and the single control point fills both
    // middle ones.
    EXPECT_EQ(corners(f[0]), (std::vector<QPoint>{{20, 100}, {100, 20}, {100, 20}, {180, 100}}));
    EXPECT_EQ(f[1].figureType, 7);
    // The clicks fill the middle slots in reverse: the first click lands in the third slot, the
    // second click in the second.
    EXPECT_EQ(corners(f[1]), (std::vector<QPoint>{{20, 140}, {140, 130}, {60, 110}, {180, 140}}));
}

TEST_F(CurveTest, BlendPadBecomesAnObjectWithTheNextId)
{
    choose(ShapeKind::BlendPad);
    drag(QPoint(30, 30), QPoint(80, 60));
    const auto f = figures();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].figureType, 5);
    // The pad's id travels in param and is also the tag under which the surface finds it below.
    EXPECT_EQ(f[0].param, -11);
    EXPECT_EQ(QRect(QPoint(f[0].x1, f[0].y1), QPoint(f[0].x2, f[0].y2)),
              QRect(QPoint(30, 30), QPoint(80, 60)));
    EXPECT_TRUE(replaysAsShown());
    // The lookup by tag reads the surface under its lock, which is held until the test ends.
    const PageSurface::Guard guard = canvas.surface().lock();
    EXPECT_NE(canvas.surface().findByTag(-11), nullptr);
    EXPECT_EQ(canvas.tools().toolCode, ToolCode::DefaultMouse);
}

} // namespace
} // namespace lsn::test

namespace lsn::test {
namespace {

TEST_F(CanvasTest, TextBoxRecordsItsLinesOnlyWhenItHoldsText)
{
    canvas.tools().toolCode = ToolCode::Text;
    canvas.mousePress(QPoint(30, 40), PointerButton::Left);
    ASSERT_TRUE(canvas.textBox().visible);
    EXPECT_EQ(canvas.textBox().size, QSize(50, 30));
    canvas.setTextBoxText(QStringLiteral("   "));
    canvas.commitTextBox();
    EXPECT_FALSE(canvas.textBox().visible);
    EXPECT_TRUE(records().empty()) << "a box of spaces makes nothing";

    canvas.mousePress(QPoint(30, 40), PointerButton::Left);
    canvas.setTextBoxText(QStringLiteral("ab"));
    // Measured with the short text in place, so the longer text must widen the box beyond what
    // "ab" needed.
    const int narrow = canvas.textBox().size.width();
    canvas.setTextBoxText(QStringLiteral("甲乙丙丁戊\n\nab"));
    EXPECT_GT(canvas.textBox().size.width(), narrow);
    EXPECT_GT(canvas.textBox().size.height(), 30);
    canvas.mousePress(QPoint(150, 100), PointerButton::Right); // commits too

    const auto r = records();
    // A single record shows that the box of spaces left nothing and that the right press elsewhere
    // committed this box without starting another.
    ASSERT_EQ(kindsOf(r), std::vector<int>{17});
    const TextBlock block = *r[0].as<TextBlock>();
    EXPECT_EQ(QPoint(block.x, block.y), QPoint(30, 40));
    // Line breaks are stored as CR LF, and the empty middle line is kept.
    EXPECT_EQ(block.text, QStringLiteral("甲乙丙丁戊\r\n\r\nab"));
    EXPECT_EQ(block.fontName, QStringLiteral("宋体"));
    EXPECT_EQ(block.fontSize, 11);
    EXPECT_EQ(block.charset, 134);
    EXPECT_EQ(block.fontColor, 1u) << "black on a white page, stored as 1";
    EXPECT_FALSE(canvas.textBox().visible);
    EXPECT_TRUE(replaysAsShown());
}

// The lifted region floats, moves and is dropped by the records that the
// player replays to the same picture.
TEST_F(CanvasTest, AreaMoveLiftsMovesAndDropsTheInk)
{
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().penWidth = 5;
    canvas.tools().colorIndex = 13;
    stroke({{10, 20}, {190, 20}});
    canvas.tools().toolCode = ToolCode::AreaMove;
    canvas.mousePress(QPoint(60, 60), PointerButton::Left);
    canvas.mouseRelease(QPoint(60, 60), PointerButton::Left);
    EXPECT_FALSE(canvas.floatingRegion()) << "a frame of no size lifts nothing";

    canvas.tools().toolCode = ToolCode::AreaMove;
    canvas.mousePress(QPoint(80, 40), PointerButton::Left);
    canvas.mouseMove(QPoint(40, 5));
    canvas.mouseRelease(QPoint(40, 5), PointerButton::Left);
    // Dragged from bottom right to top left, the frame comes out normalised. Its size is the plain
    // difference, 80 - 40 = 40 by 40 - 5 = 35; QRect built from two corner points would be one
    // larger each way.
    ASSERT_EQ(canvas.floatingRegion(), QRect(40, 5, 40, 35));
    EXPECT_EQ(canvas.tools().toolCode, ToolCode::DefaultMouse);
    EXPECT_EQ(canvas.composite().pixel(60, 20), Palette::rgb(13)) << "lifted, still shown";

    canvas.moveFloatingRegion(QRect(40, 60, 40, 35));
    canvas.commitPendingEdits();
    EXPECT_FALSE(canvas.floatingRegion());
    const auto r = records();
    // After the stroke's two records come three RegionMoves: op 0 lifts, 1 moves, 2 drops. The
    // empty frame before them left no record.
    ASSERT_EQ(kindsOf(r), (std::vector<int>{2, 0, 18, 18, 18}));
    const std::vector<int> ops = {0, 1, 2};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(r[2 + i].as<RegionMove>()->op, ops[i]);
    EXPECT_EQ(r[4].as<RegionMove>()->top, 60);
    // The bottom edge is exclusive: 60 + 35 = 95.
    EXPECT_EQ(r[4].as<RegionMove>()->bottom, 95);

    const QImage shown = canvas.composite();
    EXPECT_EQ(shown.pixel(60, 20), 0xFFFFFFFF);
    // The region went down by 55, from top 5 to 60, taking the stroke from y = 20 to 75. The ink
    // at x = 30 was outside the frame and stays.
    EXPECT_EQ(shown.pixel(60, 75), Palette::rgb(13));
    EXPECT_EQ(shown.pixel(30, 20), Palette::rgb(13));
    EXPECT_TRUE(replaysAsShown());
}

} // namespace
} // namespace lsn::test
