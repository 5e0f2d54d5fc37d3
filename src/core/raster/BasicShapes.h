#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>

// The basic shapes of the shape box: 69 outlines the teacher drags onto the
// page, painted with a pen, a fill style and an optional gradient, and then
// kept as a picture object. Pure painting: nothing here knows records.
namespace lsn {

enum ShapeType : int {
    jstRectangle = 0,
    jstSquare,
    jstRoundRect,
    jstRoundSquare,
    jstEllipse,
    jstCircle,
    jstValve, // two triangles meeting at their tips, side by side
    jstValveUp,
    jstHouse,
    jstTriangleRight,
    jstTriangleUp,
    jstTriangleLeft,
    jstTriangleDown,
    jstArrowRight,
    jstArrowUp,
    jstArrowLeft,
    jstArrowDown,
    jstDiamond,
    jstOctagon,
    jstHexagon,
    jstHexagonFlat,
    jstUBarUp, // a U open upwards
    jstUBarLeft,
    jstUBarDown,
    jstUBarRight,
    jstChairLeft, // an L with its foot to the left
    jstChairRight,
    jstBowlLeft, // a half disc, round side to the left
    jstBowlRight,
    jstPentagon,
    jstParallelogram,
    jstTrapezoid,
    jstRightTriangle,
    jstPlus,
    jstStar4,
    jstStar5,
    jstStar6,
    jstStar8,
    jstStar16,
    jstStar24,
    jstStar32,
    jstArrowLeftRight,
    jstArrowUpDown,
    jstChevron,
    jstHomePlate,
    jstHeart,
    jstMoon,
    jstCloud,
    jstLightning,
    jstTeardrop,
    jstCalloutRect,
    jstCalloutRoundRect,
    jstCalloutEllipse,
    jstCalloutCloud,
    jstFlowTerminator,
    jstFlowDocument,
    jstFlowPredefined,
    jstFlowManualInput,
    jstFlowManualOperation,
    jstFlowOffPage,
    jstFlowCard,
    jstFlowDelay,
    jstFlowDisplay,
    jstFlowStoredData,
    jstCan,
    jstCube,
    jstDonut,
    jstFrame,
    jstFoldedCorner,
};

constexpr int kShapeTypeCount = 69;

// Where the gradient runs from the brush colour to the gradient colour.
enum GradientDirection : int {
    jgdUp = 0, // brush colour at the bottom, gradient colour at the top
    jgdDown,
    jgdLeft,
    jgdRight,
    jgdUpDown,    // gradient colour in the middle, brush colour at top and bottom
    jgdLeftRight, // the same across
};

struct ShapeStyle
{
    int type = jstRectangle;
    QColor brushColor = Qt::white;
    QColor penColor = Qt::black;
    int penWidth = 1;
    int brushStyle = 0; // 0 solid, 1 none, 2..7 hatches (see fillBrush)
    bool gradient = false;
    QColor gradientColor = Qt::white;
    GradientDirection direction = jgdUp;
};

// The shape of `type` fitted into `box`: `fill` is the closed outline that
// takes the brush and the pen; `detail` holds inner lines drawn with the
// pen only (the rim of a can, the edges of a cube). Unknown types give the
// rectangle.
struct ShapeOutline
{
    QPainterPath fill;
    QPainterPath detail;
};
ShapeOutline basicShapeOutline(int type, const QRectF& box);

// Paints the shape in `box` (right and bottom exclusive), aliased, as the
// shape box and the canvas show it.
void paintBasicShape(QPainter& painter, const ShapeStyle& style, const QRect& box);

// The shape painted on a picture of `size` whose background is a key
// colour that no pixel of the shape has; the picture's top-left pixel
// always holds the key, so a layer keyed by that pixel shows the shape
// alone.
QImage basicShapePicture(const ShapeStyle& style, QSize size);

} // namespace lsn
