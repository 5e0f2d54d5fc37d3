/*
 * Checks the lookup from a point on the page to the second in which its mark was made, first on an
 * index filled by hand, then on the one the interpreter keeps during a replay.
 */
#include "core/render/StrokeIndex.h"

#include "InterpreterFixture.h"

namespace lsn::test {
namespace {

TEST(StrokeIndexTest, NewestMarkAtAPointWins)
{
    StrokeIndex index(QSize(300, 200));
    // Width 4 reaches 2 pixels from the line, so y = 12 still hits and y = 14 misses.
    index.addSegment({10, 10}, {200, 10}, 4, 3);
    index.addSegment({100, 0}, {100, 100}, 2, 7);
    index.addArea(QRect(150, 50, 40, 40), 9);
    const std::pair<QPoint, std::optional<qint16>> cases[] = {
        {{50, 10}, 3},  {{50, 12}, 3},  {{50, 14}, std::nullopt}, // half width 2
        {{100, 10}, 7}, {{160, 60}, 9}, {{250, 150}, std::nullopt}, {{-5, 10}, std::nullopt},
    };
    for (const auto& [point, second] : cases)
        EXPECT_EQ(index.secondAt(point), second) << point.x() << "," << point.y();
    // Covers x from 40 to 59, so the same stroke is still found at x = 70.
    index.addErasure(QRect(40, 0, 20, 20), 11);
    EXPECT_EQ(index.secondAt({50, 10}), std::nullopt);
    EXPECT_EQ(index.secondAt({70, 10}), 3);
}

TEST_F(InterpreterTest, ReplayKeepsTheStrokeIndex)
{
    add(moveTo(10, 20), 0);
    add(pen(100, 20, 3, 16), 2);
    add(moveTo(50, 0), 4);
    add(pen(50, 100, 3, 16), 5);
    add(EraserPoint{140, 140, 0, 3}, 6);
    playTimed();
    EXPECT_EQ(interpreter.strokeIndex().secondAt({30, 20}), 2);
    // Both strokes cross here and the later one answers. The second is that of the pen record, not
    // of the move before it.
    EXPECT_EQ(interpreter.strokeIndex().secondAt({50, 20}), 5);
    EXPECT_EQ(interpreter.strokeIndex().secondAt({150, 150}), std::nullopt);
    AreaClear clear;
    add(clear, 7);
    playTimed();
    EXPECT_EQ(interpreter.strokeIndex().secondAt({30, 20}), std::nullopt);
}

} // namespace
} // namespace lsn::test
