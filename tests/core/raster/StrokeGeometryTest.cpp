#include "core/raster/Strokes.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace lsn {
namespace {

std::string str(QPoint p)
{
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

TEST(StrokeGeometry, NearestRoundsHalvesToEven)
{
    const struct
    {
        double value;
        int expected;
    } cases[] = {{0.5, 0}, {1.5, 2},  {2.5, 2},   {-0.5, 0},        {-1.5, -2},
                 {6.5, 6}, {2.51, 3}, {-4.2, -4}, {1e300, INT_MAX}, {-1e300, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(nearest(c.value), c.expected) << c.value;
}

// Every direction of the head-angle case table, with wings worked out by hand:
// 10 pixels back from the tip, 25 degrees to either side.
TEST(StrokeGeometry, ArrowWingsFollowTheAngleTable)
{
    const struct
    {
        QPoint tip, other;
        QPoint wing1, wing2;
    } cases[] = {
        {{100, 0}, {0, 0}, {91, -4}, {91, 4}},            // O left of T, same height: 0
        {{100, 0}, {0, 100}, {91, 3}, {97, 9}},           // O left and below: -h
        {{0, 0}, {0, 100}, {-4, 9}, {4, 9}},              // O straight below: 90
        {{0, 0}, {100, 100}, {3, 9}, {9, 3}},             // O right and below: 180 - h
        {{0, 100}, {100, 0}, {9, 97}, {3, 91}},           // O right and above: 180 - h
        {{0, 0}, {100, 0}, {9, 4}, {9, -4}},              // O right, same height: 180
        {{0, 100}, {0, 0}, {4, 91}, {-4, 91}},            // O straight above: 270
        {{100, 100}, {0, 0}, {97, 91}, {91, 97}},         // O left and above: 360 - h
        {{100, 0}, {-100, 0}, {91, -4}, {91, 4}},         // only the direction matters
        {{-20, -20}, {-20, 300}, {-24, -11}, {-16, -11}}, // negative coordinates
    };
    for (const auto& c : cases) {
        const auto wings = arrowWings(c.tip, c.other);
        EXPECT_EQ(wings[0], c.wing1) << str(c.tip) << " from " << str(c.other);
        EXPECT_EQ(wings[1], c.wing2) << str(c.tip) << " from " << str(c.other);
    }
}

TEST(StrokeGeometry, RegularPolygonCorners)
{
    const QPolygon square = RegularPolygon({100, 100}, {100, 150}, 4);
    EXPECT_EQ(square, QPolygon({{150, 100}, {100, 150}, {50, 100}, {100, 50}, {150, 100}}));

    // The first corner is the vertex point mirrored across the diagonal: the
    // arctangent takes dx first.
    const QPolygon triangle = RegularPolygon({0, 0}, {10, 0}, 3);
    EXPECT_EQ(triangle, QPolygon({{0, 10}, {-9, -5}, {9, -5}, {0, 10}}));

    const QPolygon hundred = RegularPolygon({0, 0}, {30, 40}, 100);
    ASSERT_EQ(hundred.size(), 101);
    EXPECT_EQ(hundred.first(), QPoint(40, 30));
    EXPECT_EQ(hundred.last(), hundred.first());
}

TEST(StrokeGeometry, RegularPolygonOutsideThreeToHundredCornersIsEmpty)
{
    for (int corners : {-1, 0, 2, 101, 1000})
        EXPECT_TRUE(RegularPolygon({100, 100}, {100, 150}, corners).isEmpty()) << corners;
}

TEST(StrokeGeometry, WavyLineRunsFromTheLeftPointAtItsHeight)
{
    const QPolygon wave = wavyLinePoints({100, 40}, {20, 90});
    ASSERT_GE(wave.size(), 2);
    EXPECT_EQ(wave.first(), QPoint(20, 90));
    EXPECT_EQ(wave.last().x(), 100);
    const QRect bounds = wave.boundingRect();
    EXPECT_EQ(bounds.left(), 20);
    EXPECT_EQ(bounds.right(), 100);
    // Amplitude 2 around y = 90, truncated: never below 88 nor above 92.
    EXPECT_EQ(bounds.top(), 88);
    EXPECT_LE(bounds.bottom(), 92);
    // The first trough (sin = 1) lies a quarter period, about 3.8 pixels, in.
    EXPECT_TRUE(wave.contains(QPoint(23, 88)));

    // Equal x: starts at a, and still takes its one step.
    const QPolygon dot = wavyLinePoints({5, 7}, {5, 30});
    EXPECT_EQ(dot, QPolygon({{5, 7}}));
}

TEST(StrokeGeometry, WavyLinePeriodIsAboutFifteenPixels)
{
    const QPolygon wave = wavyLinePoints({0, 100}, {200, 100});
    std::vector<int> troughs;
    for (int i = 1; i < wave.size(); ++i) {
        if (wave[i].y() == 98 && wave[i - 1].y() != 98)
            troughs.push_back(wave[i].x());
    }
    ASSERT_GE(troughs.size(), 10u);
    const double period = double(troughs.back() - troughs.front()) / double(troughs.size() - 1);
    EXPECT_NEAR(period, 15.08, 0.5);
}

TEST(StrokeGeometry, ArrowHeadSizeIsWidthPlusSixWithinOneToFifty)
{
    const struct
    {
        int width, size;
    } cases[] = {{1, 7}, {3, 9}, {44, 50}, {60, 50}, {-5, 1}, {-100, 1}, {INT_MAX, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(arrowHeadSize(c.width), c.size) << c.width;
}

TEST(StrokeGeometry, PenArrowHeadSitsOnTheTip)
{
    // Tip at the centre of pixel (100, 50), base 10 back, 10 wide.
    const QPolygonF head = penArrowHead({100, 50}, {0, 50}, 10);
    ASSERT_EQ(head.size(), 3);
    EXPECT_EQ(head[0], QPointF(100.5, 50.5));
    EXPECT_EQ(head[1], QPointF(90.5, 45.5));
    EXPECT_EQ(head[2], QPointF(90.5, 55.5));
    EXPECT_TRUE(penArrowHead({3, 3}, {3, 3}, 10).isEmpty());
}

TEST(StrokeGeometry, ThinLineLeavesOutItsLastPixel)
{
    const struct
    {
        QPoint from, to;
        QPolygon pixels;
    } cases[] = {
        {{2, 2}, {6, 2}, QPolygon({{2, 2}, {3, 2}, {4, 2}, {5, 2}})},
        {{6, 2}, {2, 2}, QPolygon({{6, 2}, {5, 2}, {4, 2}, {3, 2}})},
        {{0, 0}, {0, -3}, QPolygon({{0, 0}, {0, -1}, {0, -2}})},
        {{0, 0}, {4, 2}, QPolygon({{0, 0}, {1, 1}, {2, 1}, {3, 2}})}, // halves away from `from`
        {{4, 2}, {0, 0}, QPolygon({{4, 2}, {3, 1}, {2, 1}, {1, 0}})},
        {{0, 0}, {3, 3}, QPolygon({{0, 0}, {1, 1}, {2, 2}})},
        {{7, 7}, {7, 7}, QPolygon()},
        {{0, 0}, {1 << 25, 0}, QPolygon()}, // farther than any page: refused
    };
    for (const auto& c : cases)
        EXPECT_EQ(thinLinePixels(c.from, c.to), c.pixels) << str(c.from) << " to " << str(c.to);
}

// Plays back a fixed list of numbers, each reduced below the asked bound.
RandomBelow script(std::vector<int> values)
{
    auto next = std::make_shared<size_t>(0);
    return [values = std::move(values), next](int bound) {
        const int v = values[(*next)++ % values.size()];
        return bound > 0 ? v % bound : 0;
    };
}

TEST(StrokeGeometry, SprayDotsFollowTheDrawOrder)
{
    // sign x, dx, sign y, dy: 0 < 50 is negative, 99 is positive.
    const std::vector<QPoint> dots = sprayDots({50, 50}, 10, script({0, 3, 99, 2}));
    ASSERT_EQ(dots.size(), 11u);
    for (const QPoint& dot : dots)
        EXPECT_EQ(dot, QPoint(47, 52));
}

TEST(StrokeGeometry, SprayDotsStayInsideTheCircle)
{
    const struct
    {
        int size;
        int maxOffset;          // nearest(size / 2) - 1
        size_t dotsAtMaxOffset; // every try lands at (+max, +max), inside the circle or not
    } cases[] = {
        {10, 4, 11},  // 32 < 6^2
        {5, 1, 6},    // nearest(2.5) = 2
        {1, 0, 2},    // no room to move: every dot on the centre
        {0, 0, 0},    // radius nearest(0) = 0: nothing is inside
        {100, 49, 0}, // 49^2 + 49^2 > 65^2: the corners fall outside
    };
    for (const auto& c : cases) {
        const std::vector<QPoint> dots =
            sprayDots({0, 0}, c.size, [](int bound) { return bound > 0 ? bound - 1 : 0; });
        EXPECT_EQ(dots.size(), c.dotsAtMaxOffset) << c.size;
        for (const QPoint& dot : dots)
            EXPECT_EQ(dot, QPoint(c.maxOffset, c.maxOffset)) << c.size;
    }
    // A varied sequence: the 11 tries of size 10 all land within 4 pixels.
    std::mt19937 engine(7);
    const std::vector<QPoint> dots = sprayDots({20, 20}, 10, [&engine](int bound) {
        return bound > 0 ? std::uniform_int_distribution<int>(0, bound - 1)(engine) : 0;
    });
    EXPECT_EQ(dots.size(), 11u);
    for (const QPoint& dot : dots)
        EXPECT_TRUE(QRect(16, 16, 9, 9).contains(dot)) << str(dot);
}

} // namespace
} // namespace lsn
