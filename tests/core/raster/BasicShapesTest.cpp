/*
 * Paints shapes from a ShapeStyle into small pictures and reads the pixels back. The helpers
 * supply a style with distinct fill and border colours and measure the painted area as whatever
 * differs from the key. One test sweeps the type numbers in ascending order, one probes chosen
 * points in a 60 x 40 box, and two change style fields before drawing. Key, fill and border differ
 * from one another, so a single pixel tells background, inside and outline apart.
 */
#include "core/raster/BasicShapes.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

// Compared as a whole QRgb, alpha included, so a background pixel with any other alpha would count
// as painted.
constexpr QRgb kKey = 0xFFFF00FF;
const QColor kFill(0, 160, 0);
const QColor kBorder(0, 0, 200);

// Fields not set here keep their ShapeStyle defaults; tests that need others change the returned
// copy.
ShapeStyle styleOf(int type)
{
    ShapeStyle style;
    style.type = type;
    style.brushColor = kFill;
    style.penColor = kBorder;
    return style;
}

// Unites the 1 x 1 rectangles of the painted pixels; a picture holding nothing but the key gives
// an empty rectangle.
QRect shapeBounds(const QImage& picture)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != kKey)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Every type paints something inside its picture and keeps the key in the
// top-left corner, so each one comes out as a keyed object; no two adjacent
// types draw the same thing (a type falling through to the rectangle shows).
TEST(BasicShapes, EveryTypeDrawsItsOwnShapeOnTheKey)
{
    const QSize size(60, 40);
    QImage previous;
    for (int type = 0; type < kShapeTypeCount; ++type) {
        SCOPED_TRACE(type);
        const QImage picture = basicShapePicture(styleOf(type), size);
        ASSERT_EQ(picture.size(), size);
        EXPECT_EQ(picture.pixel(0, 0), kKey);
        const QRect bounds = shapeBounds(picture);
        EXPECT_FALSE(bounds.isEmpty());
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(bounds));
        // Shapes span their box, except those kept square in a wide box.
        if (type != jstSquare && type != jstRoundSquare && type != jstCircle) {
            // Two columns of slack: at least 58 of the 60 must be reached.
            EXPECT_GE(bounds.width(), size.width() - 2);
        }
        // The square is not compared with the type before it, but it still becomes `previous`, so
        // the type after it must differ from it.
        if (!previous.isNull() && type != jstSquare) {
            EXPECT_NE(picture, previous);
        }
        previous = picture;
    }
}

struct PixelCase
{
    int type;
    QPoint at;
    QRgb expected;
};

TEST(BasicShapes, PixelsOfChosenTypes)
{
    const QRgb fill = kFill.rgb(), border = kBorder.rgb();
    // Points are picked where neighbouring shapes disagree. A centred circle in this box is 40
    // across and covers x 10 to 49, so (5, 20) keeps the key. Both arrows are filled at (50, 20);
    // the corner beside the tip tells them apart.
    const PixelCase cases[] = {
        {jstRectangle, {30, 0}, border},  {jstRectangle, {59, 20}, border},
        {jstRectangle, {30, 20}, fill},   {jstEllipse, {2, 2}, kKey},
        {jstEllipse, {57, 37}, kKey},     {jstEllipse, {30, 20}, fill},
        {jstEllipse, {30, 0}, border},    {jstTriangleUp, {2, 2}, kKey},
        {jstTriangleUp, {57, 2}, kKey},   {jstTriangleUp, {30, 36}, fill},
        {jstTriangleDown, {5, 37}, kKey}, {jstTriangleDown, {30, 3}, fill},
        {jstStar5, {30, 22}, fill},       {jstStar5, {5, 37}, kKey},
        {jstDonut, {30, 20}, kKey},       {jstDonut, {30, 5}, fill},
        {jstFrame, {30, 20}, kKey},       {jstFrame, {3, 20}, fill},
        {jstUBarUp, {30, 5}, kKey},       {jstUBarUp, {30, 35}, fill},
        {jstUBarDown, {30, 35}, kKey},    {jstUBarDown, {30, 5}, fill},
        {jstCircle, {5, 20}, kKey},       {jstCircle, {30, 20}, fill},
        {jstArrowRight, {55, 5}, kKey},   {jstArrowRight, {50, 20}, fill},
        {jstArrowLeft, {50, 20}, fill},   {jstArrowLeft, {5, 5}, kKey},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " at " << c.at.x() << "," << c.at.y());
        const QImage picture = basicShapePicture(styleOf(c.type), QSize(60, 40));
        EXPECT_EQ(picture.pixel(c.at), c.expected);
    }
}

TEST(BasicShapes, FillStylePenWidthAndGradient)
{
    ShapeStyle style = styleOf(jstRectangle);
    style.brushStyle = 1; // no fill
    style.penWidth = 4;
    QImage picture = basicShapePicture(style, QSize(40, 40));
    EXPECT_EQ(picture.pixel(20, 20), kKey);
    EXPECT_EQ(picture.pixel(20, 3), kBorder.rgb()); // four pixels of border
    // The border takes rows 0 to 3, so row 4 is already the unfilled inside.
    EXPECT_EQ(picture.pixel(20, 4), kKey);
    EXPECT_EQ(picture.pixel(39, 20), kBorder.rgb());

    style = styleOf(jstRectangle);
    style.gradient = true;
    style.gradientColor = Qt::white;
    picture = basicShapePicture(style, QSize(40, 100));
    // Upwards: the brush colour at the bottom fading to the gradient colour.
    const QColor low = picture.pixelColor(20, 95), high = picture.pixelColor(20, 4);
    // Red runs from 0 in the brush colour to 255 in white: about 12 near the bottom and 245 near
    // the top, which leaves room for rounding.
    EXPECT_LT(low.red(), 30);
    EXPECT_GT(high.red(), 220);
    EXPECT_GT(high.green(), low.green());
}

TEST(BasicShapes, ShapeColouredLikeTheKeyStaysVisible)
{
    ShapeStyle style = styleOf(jstRectangle);
    style.brushColor = QColor::fromRgb(kKey);
    style.penColor = QColor::fromRgb(kKey);
    const QImage picture = basicShapePicture(style, QSize(20, 20));
    EXPECT_EQ(picture.pixel(0, 0), kKey);
    // The bounds reach row 0 and column 0 although the corner pixel keeps the key, because other
    // pixels on those edges are painted in a colour that differs from it.
    EXPECT_EQ(shapeBounds(picture), QRect(0, 0, 20, 20).adjusted(0, 0, 0, 0));
    EXPECT_NE(picture.pixel(10, 10), kKey);
}

} // namespace
} // namespace lsn
