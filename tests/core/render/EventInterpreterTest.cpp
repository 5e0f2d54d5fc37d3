#include "InterpreterFixture.h"
#include "core/events/Palette.h"
#include "core/raster/FigureRenderer.h"
#include "core/raster/PageSurface.h"
#include "support/Colors.h"

namespace lsn::test {
namespace {

constexpr QRgb kInkBlack = 0xFF010000; // palette index 0
constexpr QRgb kBlue = 0xFF0000FF;     // palette index 13

TEST_F(InterpreterTest, TimedSetupBuildsTheLayerStack)
{
    // The page holds no records, so what is checked is the work of setup alone. The logo placement
    // gives only a corner and an opacity; the 10 x 10 size expected below comes from the picture
    // itself.
    page->LogoStream->assign(pngBytes(filledImage(10, 10, kRed)));
    page->LogoPlacement.setLeft(20);
    page->LogoPlacement.setTop(30);
    page->LogoPlacement.setOpacity(128);
    playTimed();
    const PageLayers& l = interpreter.layers();
    // Bottom to top: the hidden scratch was sent to the back.
    const std::vector<const Layer*> expected = {l.shape,   l.ink,    l.cursor, l.notes,
                                                l.answers, l.region, l.logo};
    // Must stop the test on a mismatch: the loop indexes the expected list by the surface's own
    // layer count and would run past its end if there were more layers.
    ASSERT_EQ(surface.layerCount(), int(expected.size()));
    for (int i = 0; i < surface.layerCount(); ++i)
        EXPECT_EQ(surface.layerAt(i), expected[size_t(i)]) << i;
    EXPECT_EQ(l.ink->drawMode(), DrawMode::Blend);
    EXPECT_EQ(alphaAt(ink(), 5, 5), 0);
    EXPECT_FALSE(l.shape->isVisible());
    EXPECT_FALSE(l.region->isVisible());
    // This tag is one a damaged record can name; RecordsNeverTouchTheFixedLayersByTag relies on
    // the same value.
    EXPECT_EQ(l.region->tag(), -1);
    EXPECT_EQ(l.logo->masterAlpha(), 128);
    EXPECT_EQ(l.logo->location(), QRectF(20, 30, 10, 10));
    EXPECT_EQ(observer.shown, std::vector<bool>{false});
}

TEST_F(InterpreterTest, InstantSetupKeysTheInkOnThePageColour)
{
    // A page that is not white shows that the key follows the page colour: (100, 100) is untouched
    // and must come out blue, while (30, 10) lies halfway along the red stroke.
    newPage(kWidth, kHeight, 13);
    add(moveTo(10, 10));
    add(pen(50, 10, 3, 16));
    playInstant();
    const Layer* inkLayer = interpreter.layers().ink;
    EXPECT_EQ(inkLayer->drawMode(), DrawMode::Key);
    EXPECT_EQ(inkLayer->keyPixel(), kBlue);
    EXPECT_TRUE(inkLayer->isVisible());
    EXPECT_EQ(shownAt(100, 100), kBlue);
    EXPECT_EQ(shownAt(30, 10), kRed);
    // No objects and no page announcement in instant mode.
    EXPECT_TRUE(observer.shown.empty());
}

// Erasing writes the ink layer's erase colour, so the background comes back,
// and the square is clipped to the page.
TEST_F(InterpreterTest, ErasingShowsTheBackgroundAndStaysOnThePage)
{
    for (const SetupMode mode : {SetupMode::Timed, SetupMode::Instant}) {
        SCOPED_TRACE(int(mode));
        newPage();
        page->BackgroundStream->assign(pngBytes(filledImage(kWidth, kHeight, kRed)));
        add(moveTo(150, 5));
        add(pen(199, 5, 9, 13));
        // The square's left edge is x = 190, so column 189 is the last that must keep its ink and
        // 195 lies well inside. Its top is at the page edge, where the clipping matters.
        add(EraserPoint{190, 0, 0, 3});
        if (mode == SetupMode::Timed)
            playTimed();
        else
            playInstant();
        const QImage image = shown();
        EXPECT_EQ(image.pixel(195, 5), kRed);  // erased: the background again
        EXPECT_EQ(image.pixel(160, 5), kBlue); // left of the square: still ink
        EXPECT_EQ(image.pixel(189, 5), kBlue);
    }
}

TEST_F(InterpreterTest, PenPointsJoinFromTheCurrentPoint)
{
    add(moveTo(20, 40));
    add(pen(120, 40, 4, 0));
    // No move comes between the two points, so this segment must start where the last one ended.
    // Were the current point left at (20, 40), the stroke would run diagonally and miss (120, 70).
    add(pen(120, 100, 4, 0));
    playTimed();
    EXPECT_EQ(ink().pixel(70, 40), kInkBlack);
    EXPECT_EQ(ink().pixel(120, 70), kInkBlack);
    const QRect bounds = inkBounds(ink());
    // Half of the width 4 lies on either side of the path: 20 - 2 = 18 on the left and 100 + 2 =
    // 102 at the bottom. The tolerance of 1 allows for soft edges.
    EXPECT_NEAR(bounds.left(), 18, 1);
    EXPECT_NEAR(bounds.bottom(), 102, 1);
    EXPECT_EQ(interpreter.currentPoint(), QPoint(120, 100));
    EXPECT_EQ(interpreter.lineColour().rgb(), kInkBlack);
}

// A black (index 0) figure goes through the black-keyed scratch surface: it
// must arrive as ink, never as a hole.
TEST_F(InterpreterTest, BlackFiguresCompositeAsInk)
{
    add(figure(3, 10, 10, 60, 60, 0, 0));
    add(box(0, 70, 10, 120, 60, 0), 0, EventKind::RectFigure);
    add(box(0, 130, 10, 180, 60, 0), 0, EventKind::EllipseFigure);
    playTimed();
    EXPECT_EQ(shownAt(35, 35), kInkBlack);
    EXPECT_EQ(shownAt(95, 35), kInkBlack);
    EXPECT_EQ(shownAt(155, 35), kInkBlack);
    // Column 65 lies in the gap between the first figure, ending at 60, and the second, starting
    // at 70. White here shows that the scratch surface's black is not copied along with the
    // figures.
    EXPECT_EQ(shownAt(65, 35), kWhite);
}

TEST_F(InterpreterTest, BoxFiguresHonourTheirEdgesAndFillStyles)
{
    add(box(1, 10, 10, 50, 40, 16), 0, EventKind::RectFigure);
    playTimed();
    const QRect bounds = inkBounds(ink());
    // A QRect made from two points includes both, so the stored box 10..50 by 10..40 must ink
    // columns 10 to 49 and rows 10 to 39.
    EXPECT_EQ(bounds, QRect(QPoint(10, 10), QPoint(49, 39))); // right and bottom excluded
    EXPECT_EQ(alphaAt(ink(), 30, 25), 0);                     // style 1: no fill
}

// Format 3 stored brush styles plus one; only the player's timed replay of
// such a courseware shifts them back.
TEST_F(InterpreterTest, OldBrushStylesAreShiftedOnlyInTimedReplayOfFormat3)
{
    struct Case
    {
        int fileVersion;
        bool timed;
        bool filled;
    };
    // The box is stored with style 1. Format 3 in timed replay turns it into 1 - 1 = 0, which
    // fills; the other two cases each change one condition and must keep style 1, which leaves the
    // middle empty.
    for (const Case c : {Case{3, true, true}, Case{4, true, false}, Case{3, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.fileVersion << (c.timed ? " timed" : " instant"));
        newPage();
        fileVersion = c.fileVersion;
        add(box(1, 10, 10, 80, 80, 16), 0, EventKind::RectFigure);
        c.timed ? playTimed() : playInstant();
        EXPECT_EQ(shownAt(45, 45) == kRed, c.filled);
    }
}

TEST_F(InterpreterTest, EllipseOutlineIsSmoothOnlyWhereTheProfileAsks)
{
    // Counts the half-covered pixels of row 40, which crosses the sloping sides of the ellipse. A
    // smooth outline leaves alphas between 1 and 254 there; hard edges, or a row without ink,
    // count as 0.
    const auto edgeShades = [this]() {
        int partial = 0;
        for (int x = 0; x < kWidth; ++x) {
            const int a = alphaAt(ink(), x, 40);
            partial += a > 0 && a < 255;
        }
        return partial;
    };
    add(box(1, 20, 20, 180, 120, 16), 0, EventKind::EllipseFigure);
    playTimed();
    EXPECT_GT(edgeShades(), 0);
    rebuildAsEditor(); // style 1: no outline
    EXPECT_EQ(edgeShades(), 0);
}

TEST_F(InterpreterTest, PicturesFollowTheirLayerOperations)
{
    addResource(7, pngBytes(filledImage(4, 4, kRed)));
    add(imageOp(0, 7, 10, 10, 40, 40));
    add(imageOp(2, 9, 100, 100, 10, 10)); // no layer 9: nothing happens
    // The new box replaces both position and size: the 4 x 4 picture now covers 60..80 by 20..50,
    // which holds (70, 40), and leaves (20, 20), which its first place covered.
    add(imageOp(2, 7, 60, 20, 20, 30));
    playTimed();
    const Layer* picture = surface.findByTag(7);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->location(), QRectF(60, 20, 20, 30));
    EXPECT_EQ(shownAt(70, 40), kRed);
    EXPECT_EQ(shownAt(20, 20), kWhite);
    // Above the picture: the ink, then the student's layers.
    EXPECT_GT(stackIndex(interpreter.layers().ink), stackIndex(picture));
    EXPECT_GT(stackIndex(interpreter.layers().notes), stackIndex(interpreter.layers().ink));
    // Setup stacks the answers above the notes; after a picture operation the two stand the other
    // way round, so code must not count on a fixed order between them.
    EXPECT_GT(stackIndex(interpreter.layers().notes), stackIndex(interpreter.layers().answers));
}

TEST_F(InterpreterTest, SecondInsertWithATagIsFoundBelowTheFirst)
{
    addResource(7, pngBytes(filledImage(4, 4, kRed)));
    addResource(8, pngBytes(filledImage(4, 4, kBlue)));
    add(imageOp(0, 7, 10, 10, 20, 20));
    add(imageOp(0, 7, 50, 10, 20, 20));
    // Both layers carry tag 7 and the search starts from the bottom, so the picture at (10, 10)
    // goes and the one at (50, 10) stays.
    add(imageOp(1, 7)); // deletes the lower (first) one
    playTimed(true);
    EXPECT_EQ(shownAt(15, 15), kWhite);
    EXPECT_EQ(shownAt(55, 15), kRed);
}

TEST_F(InterpreterTest, KeyedPictureLosesItsTopLeftColour)
{
    QImage picture = filledImage(20, 20, kWhite);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the picture is encoded below.
    QPainter(&picture).fillRect(5, 5, 10, 10, kBlue);
    // The page is red because on a white one a keyed-out white border would look the same as one
    // still drawn.
    newPage(kWidth, kHeight, 16);
    addResource(3, pngBytes(picture));
    add(imageOp(6, 3, 0, 0, 20, 20));
    playTimed();
    EXPECT_EQ(shownAt(1, 1), kRed); // white was the key: the red page shows
    EXPECT_EQ(shownAt(10, 10), kBlue);
}

TEST_F(InterpreterTest, BrokenOrMissingPicturesLeaveAnEmptyTaggedLayer)
{
    // Begins like a PNG but breaks off from the signature at its fifth byte, so it cannot be
    // decoded. The length 11 counts the first escaped byte as one.
    addResource(4, QByteArray("\x89PNG broken", 11));
    add(imageOp(0, 4, 0, 0, 50, 50));
    add(imageOp(0, 5, 60, 0, 50, 50)); // no such resource
    add(pen(20, 20, 3, 16));
    playTimed();
    ASSERT_NE(surface.findByTag(4), nullptr);
    ASSERT_NE(surface.findByTag(5), nullptr);
    EXPECT_TRUE(surface.findByTag(4)->image().isNull());
    EXPECT_EQ(shownAt(80, 20), kWhite);
    // No move precedes the pen point, so its stroke starts at the page origin and passes (10, 10)
    // on its way to (20, 20).
    EXPECT_EQ(ink().pixel(10, 10), kRed); // the records after them still draw
}

TEST_F(InterpreterTest, BackgroundOperationOnlyWhereTheProfileLoadsBackgrounds)
{
    addResource(2, pngBytes(filledImage(kWidth, kHeight, kBlue)));
    add(imageOp(3, 2));
    playTimed();
    EXPECT_EQ(shownAt(50, 50), kBlue);
    EXPECT_EQ(pacer.pumps, std::vector<int>{10});
    rebuildAsEditor();
    EXPECT_EQ(shownAt(50, 50), kWhite);
}

// A damaged record can name the tag of a fixed layer (0 is the ink's); it
// must never delete or move that layer.
TEST_F(InterpreterTest, RecordsNeverTouchTheFixedLayersByTag)
{
    add(pen(30, 30, 3, 16));
    add(imageOp(1, 0));
    Figure drop = figure(5, 0, 0, 10, 10);
    drop.op = 1;
    drop.param = -1; // the region layer's tag
    add(drop);
    add(pen(60, 30, 3, 16));
    playTimed();
    // Lies between the pen points drawn before and after the damaged records, so the ink layer
    // must have survived and still be the one drawn on.
    EXPECT_EQ(ink().pixel(45, 30), kRed);
    EXPECT_GE(stackIndex(interpreter.layers().region), 0);
}

TEST_F(InterpreterTest, HighlightSentBackLeavesTheLogoLowest)
{
    page->LogoStream->assign(pngBytes(filledImage(10, 10, kRed)));
    Figure create = figure(5, 10, 10, 90, 60, 26);
    create.param = -11;
    add(create);
    Figure back = create;
    back.op = 5;
    add(back);
    playTimed();
    const PageLayers& l = interpreter.layers();
    const Layer* highlight = surface.findByTag(-11);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->masterAlpha(), 100);
    // Setup had put the logo on top. Sending the highlight back moves the logo to the bottom, yet
    // the highlight itself stays above the ink and the student's layers.
    EXPECT_EQ(stackIndex(l.logo), 0);
    for (const Layer* fixed : {l.ink, l.cursor, l.notes, l.answers})
        EXPECT_GT(stackIndex(highlight), stackIndex(fixed));
    // Translucent: the page shows through.
    const QRgb mixed = shownAt(50, 30);
    EXPECT_NE(mixed, kWhite);
    // At alpha 100 the white page still contributes 255 - 100 = 155 to each channel, whatever the
    // highlight's colour; 150 leaves room for rounding.
    EXPECT_GT(qBlue(mixed), 150);
}

TEST_F(InterpreterTest, HighlightMoveTakesTheBoxAsStored)
{
    Figure create = figure(5, 10, 10, 50, 50, 16);
    create.param = -12;
    add(create);
    Figure move = figure(5, 150, 100, 100, 60, 16); // inverted as stored: shows nothing
    move.param = -12;
    move.op = 2;
    add(move);
    playTimed();
    // Built from two points without normalizing, this rectangle has width -50 and height -40. Had
    // the corners been swapped into order, the highlight would cover (120, 80) and show red there.
    EXPECT_EQ(surface.findByTag(-12)->location(), QRectF(QPointF(150, 100), QPointF(100, 60)));
    EXPECT_EQ(shownAt(120, 80), kWhite);
    EXPECT_EQ(shownAt(20, 20), kWhite);
}

TEST_F(InterpreterTest, RegionIsLiftedMovedAndDropped)
{
    add(moveTo(10, 10));
    add(pen(30, 10, 5, 16));
    RegionMove lift;
    lift.left = 0, lift.top = 0, lift.right = 40, lift.bottom = 20, lift.op = 0;
    add(lift);
    // The drop box has the size of the lifted one, 100 further right and down, so ink from (20,
    // 10) lands on (120, 110), and the empty (5, 2) on (105, 102).
    RegionMove drop = lift;
    drop.left = 100, drop.top = 100, drop.right = 140, drop.bottom = 120, drop.op = 2;
    add(drop);
    playTimed();
    EXPECT_EQ(alphaAt(ink(), 20, 10), 0);
    EXPECT_EQ(ink().pixel(120, 110), kRed);
    EXPECT_EQ(alphaAt(ink(), 105, 102), 0); // what was not ink stays out
    EXPECT_FALSE(interpreter.layers().region->isVisible());
}

TEST_F(InterpreterTest, AreaClearClearsErasesAndFrames)
{
    add(moveTo(10, 50));
    add(pen(190, 50, 6, 16));
    AreaClear erase;
    erase.op = 1;
    // Sorted, the corners give 80..120 by 40..60. Column 79 is just outside on the left, and
    // column 120 keeps its ink because the right edge is excluded.
    erase.xa = 120, erase.ya = 60, erase.xb = 80, erase.yb = 40; // corners in either order
    add(erase);
    AreaClear frame;
    frame.op = 2;
    frame.xa = 150, frame.ya = 140, frame.xb = 100, frame.yb = 100;
    add(frame);
    playTimed();
    EXPECT_EQ(alphaAt(ink(), 100, 50), 0);
    EXPECT_EQ(ink().pixel(79, 50), kRed);
    EXPECT_EQ(ink().pixel(120, 50), kRed);
    EXPECT_TRUE(interpreter.areaFrame().visible);
    EXPECT_EQ(interpreter.areaFrame().bounds, QRect(100, 100, 50, 40));
    EXPECT_NE(shownAt(100, 120), kWhite); // the dotted frame is drawn
    // Left at its default values, the record clears the whole ink layer, so no bounds remain once
    // the page has been played again with it at the end.
    AreaClear all;
    add(all);
    playTimed();
    EXPECT_EQ(inkBounds(ink()), QRect());
}

// A record that fails is skipped and reported with its offset and kind; the
// records after it still play.
TEST(InterpreterDiagnostics, AFailingRecordIsReportedAndTheRestPlays)
{
    struct FailingObserver : RecordingObserver
    {
        void drawingAt(QPoint point) override
        {
            // Throws before the base class records the point, so (66, 10) is missing from the
            // reports compared at the end.
            if (point.x() == 66)
                throw std::runtime_error("the window refused");
            RecordingObserver::drawingAt(point);
        }
    } observer;
    auto page = std::make_shared<TStreamZLibListV3>();
    // The streams must exist before records are appended, since the event stream is dereferenced
    // directly.
    page->ensureStreams();
    page->Entry.setWidth(100);
    page->Entry.setHeight(50);
    page->Entry.setColorIndex(39);
    AppendRecord(*page->EventStream, 0, moveTo(10, 10)); // bytes 0..9
    AppendRecord(*page->EventStream, 0, pen(50, 10));    // 10..23
    AppendRecord(*page->EventStream, 0, pen(66, 10));    // 24..37, fails
    AppendRecord(*page->EventStream, 0, pen(90, 10));    // 38..51
    PageSurface surface;
    RecordingPacer pacer;
    EventInterpreter interpreter(surface, pacer, observer, PlaybackProfile::timedPlayer(4));
    std::vector<Diagnostic> faults;
    interpreter.setDiagnostics([&](const Diagnostic& fault) { faults.push_back(fault); });
    PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
    setup.withObjects = false;
    interpreter.setupPage(page, setup);
    // A failing record must still count as applied; otherwise this loop would end at byte 24 and
    // the point at (90, 10) would never be reported.
    while (interpreter.applyRecord(false)) {
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].source, DiagnosticSource::Interpreter);
    EXPECT_EQ(faults[0].offset, 24);
    EXPECT_EQ(faults[0].kind, EventKind::PenPoint);
    EXPECT_EQ(faults[0].toString(),
              QStringLiteral("record PenPoint at byte 24: the window refused"));
    EXPECT_EQ(observer.reports, (std::vector<QPoint>{{50, 10}, {90, 10}}));
}

// The editor appends records while the page is drawn: the interpreter reads
// them as they come, even when the stream's bytes move to grow.
TEST_F(InterpreterTest, RecordsAppendedWhileDrawingAreRead)
{
    add(moveTo(10, 10));
    interpreter.setProfile(PlaybackProfile::timedPlayer(fileVersion));
    interpreter.setupPage(page, PageSetup::of(*page, 0, fileVersion, SetupMode::Timed));
    ASSERT_TRUE(interpreter.applyRecord(false));
    // Reaching the end is not final: the records added below must make applyRecord succeed again.
    EXPECT_TRUE(interpreter.atEnd());
    for (int x = 20; x < 190; x += 10) {
        add(pen(x, 40, 2, 16));
        add(moveTo(x, 40));
        // Done between appending and reading, so each pass meets moved bytes; a pointer kept from
        // an earlier record would no longer be valid.
        page->EventStream->reserve(page->EventStream->size() * 2 + 4096); // the bytes move
        ASSERT_TRUE(interpreter.applyRecord(false)) << x;
        ASSERT_TRUE(interpreter.applyRecord(false)) << x;
    }
    EXPECT_TRUE(interpreter.atEnd());
    // x runs from 20 to 180 in steps of 10, which makes 17 pen points; the moves between them are
    // not reported.
    EXPECT_EQ(observer.reports.size(), 17u);
    EXPECT_EQ(ink().pixel(175, 40), kRed);
}

} // namespace
} // namespace lsn::test
