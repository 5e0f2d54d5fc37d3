/*
 * Draws strokes into small images and reads pixels back to check what the stroke functions paint:
 * extents, solid or partial coverage, blending and clipping. Most cases start from a cleared
 * image, so any nonzero pixel counts as ink and the ink bounds give the exact reach of a stroke.
 * Pen segments, spray and eraser take the image directly, while the other strokes go through a
 * QPainter that is ended before the pixels are read. Thin-line expectations come from
 * thinLinePixels, so those tests check that painting agrees with that geometry and not the
 * geometry itself.
 */
#include "PixelProbe.h"
#include "core/raster/Strokes.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

using test::alphaAt;
using test::inkBounds;
using test::transparentImage;

// Raw pixel value for exact comparison. At full alpha the premultiplied and plain forms are the
// same, so it can be compared directly with what a premultiplied image returns.
const QRgb opaqueRed = 0xFFFF0000;

TEST(PenSegmentPixels, ZeroLengthWidthOneIsOnlyTheAntialiasedDot)
{
    QImage image = transparentImage(20, 20);
    PenSegment(image, {10, 10}, {10, 10}, Qt::red, 1);
    EXPECT_EQ(inkBounds(image), QRect(10, 10, 1, 1));
    // Partly covered: the dot is antialiased, and the one-pixel line (which
    // would paint it solid) leaves out its only pixel.
    EXPECT_GT(alphaAt(image, 10, 10), 0);
    EXPECT_LT(alphaAt(image, 10, 10), 255);
}

TEST(PenSegmentPixels, ThickSegmentHasRoundEndsAroundItsPoints)
{
    QImage image = transparentImage(80, 60);
    PenSegment(image, {20, 30}, {60, 30}, QColor(255, 0, 0, 80), 5);
    // Half the width (2.5) beyond each pixel centre, in every direction.
    EXPECT_EQ(inkBounds(image), QRect(18, 28, 45, 5));
    // Full opacity whatever the colour's alpha.
    EXPECT_EQ(image.pixel(40, 30), opaqueRed);
    // The stroke spans 30.5 - 2.5 = 28 to 30.5 + 2.5 = 33, exactly on pixel edges, so even the
    // outermost row 32 is fully covered.
    EXPECT_EQ(image.pixel(40, 32), opaqueRed);
    // Round, not square: the corner of the end's bounding square is left out.
    EXPECT_LT(alphaAt(image, 18, 28), 64);
}

TEST(PenSegmentPixels, ThinWidthsGetASolidOnePixelLine)
{
    for (int width : {0, 1, 2}) {
        QImage image = transparentImage(40, 40);
        PenSegment(image, {5, 5}, {30, 17}, Qt::red, width);
        for (const QPoint& p : thinLinePixels({5, 5}, {30, 17}))
            EXPECT_EQ(image.pixel(p), opaqueRed)
                << "width " << width << " at " << p.x() << "," << p.y();
        // Width 0 is that line alone, and its end point belongs to the next
        // segment's line.
        if (width == 0) {
            // The 25 steps from x = 5 stop at x = 29, where y is 5 + 24 * 12 / 25 = 16.52, rounded
            // to 17. That gives 25 columns and rows 5 to 17.
            EXPECT_EQ(inkBounds(image), QRect(5, 5, 25, 13));
            EXPECT_EQ(alphaAt(image, 30, 17), 0);
        }
    }
    // From width 3 on there is no such line: a diagonal shows partial pixels.
    QImage wide = transparentImage(40, 40);
    PenSegment(wide, {5, 5}, {30, 17}, Qt::red, 3);
    const QRect bounds = inkBounds(wide);
    int partial = 0;
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            partial += alphaAt(wide, x, y) > 0 && alphaAt(wide, x, y) < 255;
    }
    // Each of the roughly 25 columns has a slanted edge above and below, so an antialiased stroke
    // leaves many partly covered pixels; a solid aliased one would leave none.
    EXPECT_GT(partial, 20);
}

TEST(PenSegmentPixels, ArrowHeadOnlyWhereAsked)
{
    // Width 4: head size 10, so its base 10 px before the tip is 10 px wide,
    // while the body is 4 wide.
    const struct
    {
        // Same order as the last two arguments of PenSegment: the head at the second point comes
        // first.
        bool atEnd, atStart;
        bool inkNearEnd, inkNearStart;
    } cases[] = {{false, false, false, false},
                 {true, false, true, false},
                 {false, true, false, true},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        QImage image = transparentImage(100, 100);
        PenSegment(image, {20, 50}, {80, 50}, Qt::red, 4, c.atEnd, c.atStart);
        // The end head runs from its tip at x = 80.5 back to 70.5, and near x = 71 it is still
        // about 9 pixels tall, covering most of rows 46 and 54. The body covers only 48.5 to 52.5,
        // so ink in both rows can only come from a head.
        const bool nearEnd = alphaAt(image, 71, 46) > 128 && alphaAt(image, 71, 54) > 128;
        const bool nearStart = alphaAt(image, 29, 46) > 128 && alphaAt(image, 29, 54) > 128;
        EXPECT_EQ(nearEnd, c.inkNearEnd) << c.atEnd << c.atStart;
        EXPECT_EQ(nearStart, c.inkNearStart) << c.atEnd << c.atStart;
        EXPECT_EQ(alphaAt(image, 50, 46), 0) << "the body stays 4 wide";
        // A head ends in its tip; a round end reaches 2 pixels past the point.
        const QRect bounds = inkBounds(image);
        // The tip at 80.5 lies in pixel 80, while a round end reaches 80.5 + 2 = 82.5, in pixel
        // 82. The start mirrors this with 20 and 18.
        EXPECT_EQ(bounds.right(), c.atEnd ? 80 : 82);
        EXPECT_EQ(bounds.left(), c.atStart ? 20 : 18);
    }
}

// Far-off ends are cut away before drawing; what shows must not change.
TEST(PenSegmentPixels, FarEndsLeaveTheVisiblePixelsAsTheyWere)
{
    const struct
    {
        // Both starts lie on the same line through `to` and off the 120 by 100 image, so the
        // visible part of the stroke is the same.
        QPoint farFrom, nearFrom, to;
        int width;
    } cases[] = {
        {{-1000000, 50}, {-30, 50}, {50, 50}, 9},
        {{-1000000, -1000000}, {-60, -60}, {70, 70}, 5},
        {{90, 2000000}, {90, 200}, {90, 20}, 40},
    };
    for (const auto& c : cases) {
        QImage far = transparentImage(120, 100);
        QImage near = transparentImage(120, 100);
        // Only the far stroke asks for a head at its start. That head belongs off the image, so
        // one drawn at the cut point and reaching into view would show up as a difference.
        PenSegment(far, c.farFrom, c.to, Qt::red, c.width, true, true);
        PenSegment(near, c.nearFrom, c.to, Qt::red, c.width, true, false);
        int worst = 0;
        for (int y = 0; y < far.height(); ++y) {
            for (int x = 0; x < far.width(); ++x)
                worst = std::max(worst, std::abs(alphaAt(far, x, y) - alphaAt(near, x, y)));
        }
        // A small tolerance allows for coverage rounding when the same edge is computed from
        // different end points.
        EXPECT_LE(worst, 2) << "from " << c.farFrom.x() << "," << c.farFrom.y();
        // Two blank images would also match, so the far stroke must have left some ink.
        EXPECT_FALSE(inkBounds(far).isEmpty());
    }
}

TEST(SystemPenPixels, AliasedInTheGivenColour)
{
    QImage image = transparentImage(60, 60);
    QPainter painter(&image);
    SystemPenSegment(painter, {10, 10}, {50, 40}, 5, QColor(0, 0, 255));
    SystemPenSegment(painter, {10, 50}, {10, 50}, 4, QColor(0, 0, 255));
    painter.end();
    int inked = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const QRgb p = image.pixel(x, y);
            EXPECT_TRUE(p == 0 || p == 0xFF0000FF) << x << "," << y;
            inked += p != 0;
        }
    }
    // The segment is 50 pixels long (40 across, 30 down) and 5 wide, about 250 pixels before the
    // round-off of its edges.
    EXPECT_GT(inked, 200);
    EXPECT_EQ(image.pixel(30, 25), 0xFF0000FF);
    EXPECT_EQ(image.pixel(10, 50), 0xFF0000FF) << "a tap of a wide pen leaves a dot";
}

TEST(SystemPenPixels, WidthOneIsTheThinLine)
{
    QImage image = transparentImage(40, 40);
    QPainter painter(&image);
    SystemPenSegment(painter, {30, 3}, {4, 20}, 1, Qt::red);
    painter.end();
    const QPolygon line = thinLinePixels({30, 3}, {4, 20});
    // Both rectangles include their outermost pixels, so they compare directly. The end point (4,
    // 20) is not in the line, which makes x = 5 the left edge.
    EXPECT_EQ(inkBounds(image), line.boundingRect());
    for (const QPoint& p : line)
        EXPECT_EQ(image.pixel(p), opaqueRed);
}

TEST(ThinLinePixels, ClipsLinesReachingFarOffTheSurface)
{
    QImage image = transparentImage(10, 10);
    QPainter painter(&image);
    drawThinLine(painter, {-1000000, 5}, {1000000, 5}, Qt::red);
    painter.end();
    EXPECT_EQ(inkBounds(image), QRect(0, 5, 10, 1));
}

TEST(DashedPenPixels, DashesThreeWidthsOnOneOff)
{
    QImage image = transparentImage(40, 10);
    QPainter painter(&image);
    painter.setPen(DashedPen(2, Qt::red));
    painter.drawLine(QPointF(0, 5), QPointF(40, 5));
    painter.end();
    QString row;
    for (int x = 0; x < 16; ++x)
        row += alphaAt(image, x, 5) ? '#' : '.';
    // Dash lengths count in pen widths: 3 * 2 = 6 pixels on, 2 off. The flat cap matters here,
    // since square caps would add 1 pixel to both ends of a dash and close the gap.
    EXPECT_EQ(row, QStringLiteral("######..######.."));
}

TEST(DashedPenPixels, BlackBecomesColourValueOne)
{
    // Only exact black is replaced; the nearly black colour on the next line stays as it is.
    EXPECT_EQ(DashedPen(3, Qt::black).color(), QColor(1, 0, 0));
    EXPECT_EQ(DashedPen(3, QColor(0, 0, 5)).color(), QColor(0, 0, 5));
    EXPECT_EQ(DashedPen(3, Qt::black).capStyle(), Qt::FlatCap);
    EXPECT_EQ(DashedPen(0, Qt::red).width(), 1);
}

TEST(ArrowLinePixels, FilledHeadsAtTheWingPoints)
{
    QImage image = transparentImage(60, 30);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::red);
    ArrowLine(painter, {10, 10}, {50, 10}, true, false);
    painter.end();
    // The wings lie 9 pixels back from the tip and 4 to either side: 50 - 9 = 41, and 10 - 4 = 6
    // or 10 + 4 = 14.
    EXPECT_EQ(image.pixel(41, 6), opaqueRed);
    EXPECT_EQ(image.pixel(41, 14), opaqueRed);
    EXPECT_EQ(image.pixel(45, 12), opaqueRed) << "the head is filled";
    EXPECT_EQ(image.pixel(30, 10), opaqueRed);
    EXPECT_EQ(inkBounds(image), QRect(10, 6, 41, 9));
}

TEST(ArrowLinePixels, CoincidingEndsDrawNothing)
{
    QImage image = transparentImage(30, 30);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 3));
    painter.setBrush(Qt::red);
    ArrowLine(painter, {15, 15}, {15, 15}, true, true);
    // With equal x, wavyLinePoints gives a single point, and that must not leave a dot.
    WavyLine(painter, {15, 15}, {15, 15});
    painter.end();
    EXPECT_TRUE(inkBounds(image).isEmpty());
}

TEST(WavyLinePixels, DrawnWithTheCanvasPen)
{
    QImage image = transparentImage(120, 120);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 1));
    WavyLine(painter, {100, 40}, {20, 90});
    painter.end();
    // Heights are truncated, so values between 88 and just under 92 fill rows 88 to 91, four in
    // all.
    EXPECT_EQ(inkBounds(image), QRect(20, 88, 81, 4));
}

TEST(SprayPixels, DotsSetOrBlendAndSkipTheOutside)
{
    const auto largest = [](int bound) {
        return bound > 0 ? bound - 1 : 0;
    };                                           // every dot at (+4, +4)
    const auto smallest = [](int) { return 0; }; // every dot on the centre
    const QColor halfRed(255, 0, 0, 128);
    const QRgb halfRedPixel = qPremultiply(halfRed.rgba());

    QImage set = transparentImage(20, 20);
    set.fill(0xFF00FF00);
    SprayBurst(set, {5, 5}, 10, halfRed, SprayMode::Set, largest);
    // All the dots land on this one pixel, yet it holds the colour's own premultiplied value: Set
    // replaces the pixel, alpha included, and repeated dots do not build up.
    EXPECT_EQ(set.pixel(9, 9), halfRedPixel);
    EXPECT_EQ(inkBounds(set, 0xFF00FF00), QRect(9, 9, 1, 1));

    // Size 1: two dots, both on the centre; each blends once more.
    QImage blend = transparentImage(20, 20);
    blend.fill(0xFF00FF00);
    SprayBurst(blend, {5, 5}, 1, halfRed, SprayMode::Blend, largest);
    EXPECT_EQ(alphaAt(blend, 5, 5), 255);
    // Each dot at about half alpha moves the pixel halfway to red: red goes 0, 128, 192 and green
    // 255, 127, 63.
    EXPECT_NEAR(qRed(blend.pixel(5, 5)), 192, 2);
    EXPECT_NEAR(qGreen(blend.pixel(5, 5)), 63, 2);

    QImage edge = transparentImage(4, 4);
    SprayBurst(edge, {-1, -1}, 10, Qt::red, SprayMode::Set, smallest);
    // The dots fall at (104, 6), past the right and bottom edges; the burst before it covers
    // negative coordinates.
    SprayBurst(edge, {100, 2}, 10, Qt::red, SprayMode::Set, largest);
    EXPECT_TRUE(inkBounds(edge).isEmpty());
}

TEST(EraserSquarePixels, ClearsTheClippedSquare)
{
    const struct
    {
        // Top left corner of a 24 pixel square. From (-10, -20) it reaches to 14 and 4, and from x
        // = -24 it ends exactly at the left edge, so nothing is erased. The INT_MAX rows check
        // that adding 24 does not wrap around into the image.
        QPoint point;
        QRect erased;
    } cases[] = {
        {{30, 40}, QRect(30, 40, 24, 24)},
        {{90, 50}, QRect(90, 50, 10, 24)}, // 10 pixels from the right edge
        {{-10, -20}, QRect(0, 0, 14, 4)},
        {{95, 95}, QRect(95, 95, 5, 5)},
        {{100, 0}, QRect()},
        {{-24, 10}, QRect()},
        {{INT_MAX, INT_MAX}, QRect()},
        {{INT_MIN, INT_MIN}, QRect()},
    };
    const QRgb ink = 0xFF102030;
    const QRgb erase = 0x00000000;
    for (const auto& c : cases) {
        QImage image = transparentImage(100, 100);
        image.fill(ink);
        EraserSquare(image, c.point, erase);
        // With the ink as background, the bounds enclose what was erased, and they stay empty when
        // the square misses the image.
        EXPECT_EQ(inkBounds(image, ink), c.erased) << c.point.x() << "," << c.point.y();
        if (!c.erased.isEmpty()) {
            EXPECT_EQ(image.pixel(c.erased.bottomRight()), erase);
        }
    }
}

} // namespace
} // namespace lsn
