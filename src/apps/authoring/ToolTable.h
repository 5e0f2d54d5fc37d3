#pragma once

#include "core/record/CanvasTools.h"

#include <QtGlobal>

// The tool bar entries of the editor window: one row per button or menu
// item, shared by the actions, the tool bars and the pressed-tool display.
namespace lsn::authoring::tooltable {

struct PenRow
{
    const char* action;
    const char* text;
    PenKind kind;
};

inline const PenRow kPens[] = {
    {"actsbLine", QT_TRANSLATE_NOOP("ToolTable", "圆珠笔"), PenKind::Ballpoint},
    {"actsbHardPen", QT_TRANSLATE_NOOP("ToolTable", "小"), PenKind::SmallBrush},
    {"actsbBrushPen", QT_TRANSLATE_NOOP("ToolTable", "毛笔(中)"), PenKind::MediumBrush},
    {"actsbGBPen", QT_TRANSLATE_NOOP("ToolTable", "钢笔"), PenKind::FountainPen},
    {"actsbSprayGun", QT_TRANSLATE_NOOP("ToolTable", "喷枪"), PenKind::SprayGun},
};

inline const char* const kLineTexts[] = {
    QT_TRANSLATE_NOOP("ToolTable", "虚线"),        QT_TRANSLATE_NOOP("ToolTable", "直线"),
    QT_TRANSLATE_NOOP("ToolTable", "竖线"),        QT_TRANSLATE_NOOP("ToolTable", "横线"),
    QT_TRANSLATE_NOOP("ToolTable", "波浪线"),      QT_TRANSLATE_NOOP("ToolTable", "箭头直线"),
    QT_TRANSLATE_NOOP("ToolTable", "双向箭头直线")};

struct ShapeRow
{
    const char* action;
    const char* text;
    ShapeKind kind;
};

inline const ShapeRow kShapes[] = {
    {"actRoundRect", QT_TRANSLATE_NOOP("ToolTable", "圆角矩形"), ShapeKind::RoundedRectangle},
    {"actEllipse", QT_TRANSLATE_NOOP("ToolTable", "圆"), ShapeKind::Circle},
    {"actSquare", QT_TRANSLATE_NOOP("ToolTable", "正方形"), ShapeKind::Square},
    {"actPolygonN", QT_TRANSLATE_NOOP("ToolTable", "正多边形"), ShapeKind::RegularPolygon},
    {"actPolyBezier1", QT_TRANSLATE_NOOP("ToolTable", "弧线"), ShapeKind::Arc},
    {"actPolyBezier2", QT_TRANSLATE_NOOP("ToolTable", "贝塞尔曲线"), ShapeKind::Bezier},
    {"actPolyBezier3", QT_TRANSLATE_NOOP("ToolTable", "折线"), ShapeKind::Polyline},
    {"actPolyBezier4", QT_TRANSLATE_NOOP("ToolTable", "闭合图形"), ShapeKind::ClosedFigure},
    {"actPolyBezier5", QT_TRANSLATE_NOOP("ToolTable", "平行四边形"), ShapeKind::Parallelogram},
};

inline const char* const kFillTexts[] = {
    QT_TRANSLATE_NOOP("ToolTable", "实填充"),     QT_TRANSLATE_NOOP("ToolTable", "不填充"),
    QT_TRANSLATE_NOOP("ToolTable", "水平线"),     QT_TRANSLATE_NOOP("ToolTable", "垂直线"),
    QT_TRANSLATE_NOOP("ToolTable", "右斜线"),     QT_TRANSLATE_NOOP("ToolTable", "左斜线"),
    QT_TRANSLATE_NOOP("ToolTable", "十字交叉线"), QT_TRANSLATE_NOOP("ToolTable", "交叉线")};

inline const char* const kSymbols[] = {"★", "☆", "▲", "△", "◆", "◇", "■",
                                       "▓", "○", "●", "*", "?", "+", "^"};

// The four colour buttons: red, blue, green, black.
inline const int kColorButtons[] = {16, 13, 11, 0};
inline const int kWidthButtons[] = {2, 3, 4, 8};

} // namespace lsn::authoring::tooltable
