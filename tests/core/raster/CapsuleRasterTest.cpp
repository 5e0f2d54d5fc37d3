/*
 * Draws the same segments through the two PenSegment overloads, one writing into a QImage and one
 * going through a QPainter, and compares the alpha of the results. Bounds, the worst single pixel
 * and the summed alpha are checked separately, since a shape can agree in one and be off in
 * another.
 */
#include "PixelProbe.h"
#include "core/raster/Strokes.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

// Pen segments drawn straight into a bitmap must look like QPainter's
// antialiased round-capped line: the same extent, nearly the same coverage
// at every pixel, the same ink in total.
TEST(CapsuleRasterTest, PenSegmentsMatchThePainterReference)
{
    struct Case
    {
        QPoint from, to;
        int width;
    };
    // Covers dots (equal end points), level, upright and slanted lines, one drawn from right to
    // left, and one that starts left of the 70 x 70 image and ends below it, so clipping is
    // compared too.
    const Case cases[] = {
        {{10, 10}, {10, 10}, 1},  {{10, 10}, {50, 10}, 2}, {{10, 10}, {10, 50}, 3},
        {{10, 10}, {47, 33}, 4},  {{60, 5}, {12, 58}, 9},  {{30, 30}, {30, 30}, 20},
        {{-20, 30}, {40, 75}, 5}, {{15, 40}, {22, 44}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y() << " -> " << c.to.x()
                                        << "," << c.to.y() << " width " << c.width);
        QImage fast = transparentImage(70, 70);
        PenSegment(fast, c.from, c.to, Qt::red, c.width);
        QImage reference = transparentImage(70, 70);
        {
            // The painter's scope ends before the image is read, so that its drawing is finished
            // by then.
            QPainter painter(&reference);
            PenSegment(painter, c.from, c.to, Qt::red, c.width);
        }
        const QRect fastBounds = inkBounds(fast);
        const QRect referenceBounds = inkBounds(reference);
        EXPECT_LE(std::abs(fastBounds.left() - referenceBounds.left()), 1);
        EXPECT_LE(std::abs(fastBounds.right() - referenceBounds.right()), 1);
        EXPECT_LE(std::abs(fastBounds.top() - referenceBounds.top()), 1);
        EXPECT_LE(std::abs(fastBounds.bottom() - referenceBounds.bottom()), 1);
        qint64 fastInk = 0, referenceInk = 0;
        int worst = 0;
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 70; ++x) {
                const int a = alphaAt(fast, x, y);
                const int b = alphaAt(reference, x, y);
                fastInk += a;
                referenceInk += b;
                worst = std::max(worst, std::abs(a - b));
            }
        }
        EXPECT_LE(worst, 96);
        // The added 255 is one opaque pixel's worth, which keeps the limit usable for tiny dots: a
        // reference total of 10000 allows a difference of 855.
        EXPECT_NEAR(double(fastInk), double(referenceInk), 0.06 * double(referenceInk) + 255);
    }
}

} // namespace
} // namespace lsn::test
