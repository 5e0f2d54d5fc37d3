#include "core/render/StrokeIndex.h"

#include <algorithm>

namespace lsn {
namespace {

constexpr int kCellShift = 6; // cells of 64 x 64 pixels

qint16 clamp16(int v)
{
    return qint16(std::clamp(v, -32768, 32767));
}

} // namespace

StrokeIndex::StrokeIndex(QSize page)
{
    reset(page);
}

void StrokeIndex::reset(QSize page)
{
    page_ = QSize(std::max(0, page.width()), std::max(0, page.height()));
    columns_ = (page_.width() + (1 << kCellShift) - 1) >> kCellShift;
    rows_ = (page_.height() + (1 << kCellShift) - 1) >> kCellShift;
    marks_.clear();
    cells_.assign(size_t(columns_) * size_t(rows_), {});
}

void StrokeIndex::add(const Mark& mark, const QRect& reach)
{
    const QRect area = reach & QRect(QPoint(0, 0), page_);
    if (area.isEmpty())
        return;
    const auto index = quint32(marks_.size());
    marks_.push_back(mark);
    for (int row = area.top() >> kCellShift; row <= area.bottom() >> kCellShift; ++row) {
        for (int column = area.left() >> kCellShift; column <= area.right() >> kCellShift; ++column)
            cells_[size_t(row) * size_t(columns_) + size_t(column)].push_back(index);
    }
}

void StrokeIndex::addSegment(QPoint from, QPoint to, int width, qint16 second)
{
    const int half = std::clamp((width + 1) / 2, 1, 255);
    const QRect reach = QRect(from, to).normalized().adjusted(-half, -half, half, half);
    add({clamp16(from.x()), clamp16(from.y()), clamp16(to.x()), clamp16(to.y()), quint8(half),
         Segment, second},
        reach);
}

void StrokeIndex::addArea(const QRect& area, qint16 second)
{
    const QRect a = area.normalized() & QRect(QPoint(0, 0), page_);
    if (!a.isEmpty())
        add({clamp16(a.left()), clamp16(a.top()), clamp16(a.right()), clamp16(a.bottom()), 0, Area,
             second},
            a);
}

void StrokeIndex::addErasure(const QRect& area, qint16 second)
{
    const QRect a = area.normalized() & QRect(QPoint(0, 0), page_);
    if (!a.isEmpty())
        add({clamp16(a.left()), clamp16(a.top()), clamp16(a.right()), clamp16(a.bottom()), 0,
             Erasure, second},
            a);
}

bool StrokeIndex::covers(const Mark& m, QPoint p)
{
    if (m.type != Segment)
        return p.x() >= m.x1 && p.x() <= m.x2 && p.y() >= m.y1 && p.y() <= m.y2;
    // Distance from the point to the segment, against the half width.
    const double ax = m.x1, ay = m.y1, dx = m.x2 - ax, dy = m.y2 - ay;
    const double px = p.x() - ax, py = p.y() - ay;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx, ey = py - t * dy;
    const double reach = m.halfWidth + 0.5;
    return ex * ex + ey * ey <= reach * reach;
}

std::optional<qint16> StrokeIndex::secondAt(QPoint point) const
{
    if (!QRect(QPoint(0, 0), page_).contains(point))
        return std::nullopt;
    const auto& cell = cells_[size_t(point.y() >> kCellShift) * size_t(columns_) +
                              size_t(point.x() >> kCellShift)];
    for (auto it = cell.rbegin(); it != cell.rend(); ++it) {
        const Mark& mark = marks_[*it];
        if (!covers(mark, point))
            continue;
        if (mark.type == Erasure)
            return std::nullopt;
        return mark.second;
    }
    return std::nullopt;
}

} // namespace lsn
