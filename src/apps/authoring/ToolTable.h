#pragma once

#include "core/record/CanvasTools.h"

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
    {"actsbLine", "圆珠笔", PenKind::Ballpoint},
    {"actsbHardPen", "小", PenKind::SmallBrush},
    {"actsbBrushPen", "毛笔(中)", PenKind::MediumBrush},
    {"actsbGBPen", "钢笔", PenKind::FountainPen},
    {"actsbSprayGun", "喷枪", PenKind::SprayGun},
};

inline const char* const kLineTexts[] = {"虚线",   "直线",     "竖线",        "横线",
                                         "波浪线", "箭头直线", "双向箭头直线"};

struct ShapeRow
{
    const char* action;
    const char* text;
    ShapeKind kind;
};

inline const ShapeRow kShapes[] = {
    {"actRoundRect", "圆角矩形", ShapeKind::RoundedRectangle},
    {"actEllipse", "圆", ShapeKind::Circle},
    {"actSquare", "正方形", ShapeKind::Square},
    {"actPolygonN", "正多边形", ShapeKind::RegularPolygon},
    {"actPolyBezier1", "弧线", ShapeKind::Arc},
    {"actPolyBezier2", "贝塞尔曲线", ShapeKind::Bezier},
    {"actPolyBezier3", "折线", ShapeKind::Polyline},
    {"actPolyBezier4", "闭合图形", ShapeKind::ClosedFigure},
    {"actPolyBezier5", "平行四边形", ShapeKind::Parallelogram},
};

inline const char* const kFillTexts[] = {"实填充", "不填充", "水平线",     "垂直线",
                                         "右斜线", "左斜线", "十字交叉线", "交叉线"};

inline const char* const kSymbols[] = {"★", "☆", "▲", "△", "◆", "◇", "■",
                                       "▓", "○", "●", "*", "?", "+", "^"};

// The four colour buttons: red, blue, green, black.
inline const int kColorButtons[] = {16, 13, 11, 0};
inline const int kWidthButtons[] = {2, 3, 4, 8};

} // namespace lsn::authoring::tooltable
