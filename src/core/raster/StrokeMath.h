#pragma once

#include <QLineF>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <climits>
#include <cmath>

// Small helpers of the stroke primitives. Coordinates may come from damaged
// files, so every conversion to int is clamped instead of overflowing.
namespace lsn::strokes {

// Widths above this are drawn at this width; records hold at most 255, and
// nothing wider than a page means anything.
constexpr int maxPenWidth = 1024;

inline int clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

// Drops the fraction towards zero.
inline int truncateToInt(double value)
{
    return clampToInt(std::trunc(value));
}

// Antialiased shapes are placed on pixel centres, so that a line through
// whole-pixel points lies on pixels instead of straddling two.
inline QPointF pixelCentre(QPoint point)
{
    return {point.x() + 0.5, point.y() + 0.5};
}

// The part of the painter's logical plane that lands on its device.
QRectF paintableArea(const QPainter& painter);

// Cuts the line to the rectangle; false when none of it lies inside.
bool clipLine(QLineF& line, const QRectF& area);

} // namespace lsn::strokes
