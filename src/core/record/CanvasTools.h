#pragma once

#include <QString>
#include <QtGlobal>

// The drawing tool the teacher has chosen. The window's tool bars and menus
// set it; the canvas reads it for every gesture.
namespace lsn {

// Tool codes of the canvas.
enum class ToolCode : quint8 {
    Pen = 0,
    Eraser = 1,
    Line = 3,
    Rectangle = 5,
    Ellipse = 6,
    BasicShape = 11,
    AreaEraser = 12,
    Select = 15,
    Text = 17,
    AreaMove = 18,
    Shape = 21,
    Link = 22,
    Mark = 200,
    Emoticon = 201,
    // The laser pointer: the pointer's path only, pressed or not, never ink.
    Laser = 202,
    AreaCopy = 253,
    AlignSelect = 254,
    DefaultMouse = 255,
};

enum class PenKind : quint8 {
    Ballpoint = 0,   // 圆珠笔
    SmallBrush = 1,  // 小
    MediumBrush = 2, // 毛笔(中)
    FountainPen = 3, // 钢笔
    SprayGun = 4,    // 喷枪
    SymbolPen = 5,
};

// Sub-kinds of the shape tool.
enum class ShapeKind : quint8 {
    RoundedRectangle = 1, // 圆角矩形
    Circle = 2,           // 圆
    Square = 3,           // 正方形
    RegularPolygon = 4,
    BlendPad = 5,       // 朦板
    Arc = 6,            // 弧线
    Bezier = 7,         // 贝塞尔曲线
    Polyline = 8,       // 折线
    ClosedFigure = 9,   // 闭合图形
    Parallelogram = 10, // 平行四边形
};

// Tablet pressure is divided by this before it is used as a width.
int PressureDivisor(PenKind kind);

// Brushes follow the tablet's pressure point by point, in sub-steps.
constexpr bool isBrush(PenKind kind)
{
    return kind == PenKind::SmallBrush || kind == PenKind::MediumBrush;
}

struct ToolState
{
    ToolCode toolCode = ToolCode::DefaultMouse;
    PenKind penKind = PenKind::Ballpoint;
    quint8 subKind = 0;    // line style or shape kind of the tool
    quint8 penWidth = 1;   // pixels
    quint8 colorIndex = 0; // palette index
    quint8 brushStyle = 0; // 0 solid ... 7 diagonal cross
    int pressureWidth = 0; // last tablet pressure / PressureDivisor, added to the pen width
    QString symbolText = QStringLiteral("★");
    int polygonSides = 5; // 3..10

    ShapeKind shape() const { return static_cast<ShapeKind>(subKind); }
    bool isShape(ShapeKind kind) const { return toolCode == ToolCode::Shape && shape() == kind; }

    // Chooses the pen tool with `kind`. The brushes start at width 1 and the
    // fountain pen at 2; the other pens keep the width.
    void choosePen(PenKind kind);
};

} // namespace lsn
