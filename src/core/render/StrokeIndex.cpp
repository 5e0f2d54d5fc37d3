/*
 * Remembers what was drawn where, so that a point can be traced back to its second. The add
 * methods drop what lies off the page and append the rest to the blocks; secondAt first lets
 * catchUp file the pending marks into the grid, then searches one cell from its end. Marks are
 * filed in the order they were added, which keeps each cell's list in drawing order. Although
 * secondAt is const, it changes the grid.
 */
#include "core/render/StrokeIndex.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
    // Rounds up so that a partly filled last cell counts: a width of 100 gives (100 + 63) >> 6 = 2
    // columns.
    columns_ = (page_.width() + (1 << kCellShift) - 1) >> kCellShift;
    rows_ = (page_.height() + (1 << kCellShift) - 1) >> kCellShift;
    // The blocks stay for the next page.
    count_ = 0;
    // Must fall back together with count_, or catchUp would pass over the new page's first marks.
    gridded_ = 0;
    cells_.assign(size_t(columns_) * size_t(rows_), {});
}

// The blocks come from aligned_alloc, so they go back through free and not delete[].
void StrokeIndex::FreeBlock::operator()(Mark* block) const
{
    std::free(block);
}

void StrokeIndex::add(const Mark& mark)
{
    // kBlockMarks divides by a literal 12, and blocks are freed without running destructors; both
    // depend on this.
    static_assert(sizeof(Mark) == 12 && std::is_trivially_copyable_v<Mark>);
    const size_t slot = count_ % kBlockMarks;
    const size_t block = count_ / kBlockMarks;
    if (block == blocks_.size()) {
        void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
        // count_ has not moved yet, so the stored marks stay contiguous.
        if (memory == nullptr)
            return; // out of memory: the rest goes unindexed
#if defined(MADV_HUGEPAGE)
        madvise(memory, kBlockBytes, MADV_HUGEPAGE);
#endif
        blocks_.emplace_back(static_cast<Mark*>(memory));
    }
    blocks_[block][slot] = mark;
    ++count_;
}

QRect StrokeIndex::reachOf(const Mark& m)
{
    if (m.type != Segment)
        return QRect(QPoint(m.x1, m.y1), QPoint(m.x2, m.y2));
    const int half = m.halfWidth;
    return QRect(QPoint(m.x1, m.y1), QPoint(m.x2, m.y2))
        .normalized()
        .adjusted(-half, -half, half, half);
}

void StrokeIndex::catchUp() const
{
    const QRect page(QPoint(0, 0), page_);
    for (; gridded_ < count_; ++gridded_) {
        // Clipping to the page keeps the rows and columns below inside cells_. A mark goes into
        // each cell its box touches: x from 60 to 130 reaches columns 0 to 2.
        const QRect area = reachOf(markAt(gridded_)) & page;
        if (area.isEmpty())
            continue;
        for (int row = area.top() >> kCellShift; row <= area.bottom() >> kCellShift; ++row) {
            for (int column = area.left() >> kCellShift; column <= area.right() >> kCellShift;
                 ++column)
                cells_[size_t(row) * size_t(columns_) + size_t(column)].push_back(
                    quint32(gridded_));
        }
    }
}

void StrokeIndex::addSegment(QPoint from, QPoint to, int width, qint16 second)
{
    // Rounded up and kept within 1 to 255 to fit the quint8: width 5 gives 3, width 0 still gives
    // 1.
    const int half = std::clamp((width + 1) / 2, 1, 255);
    // Off the page it can never be clicked.
    if (std::max(from.x(), to.x()) < -half || std::max(from.y(), to.y()) < -half ||
        qint64(std::min(from.x(), to.x())) - half >= page_.width() ||
        qint64(std::min(from.y(), to.y())) - half >= page_.height())
        return;
    add({clamp16(from.x()), clamp16(from.y()), clamp16(to.x()), clamp16(to.y()), quint8(half),
         Segment, second});
}

void StrokeIndex::addArea(const QRect& area, qint16 second)
{
    const QRect a = area.normalized() & QRect(QPoint(0, 0), page_);
    if (!a.isEmpty())
        add({clamp16(a.left()), clamp16(a.top()), clamp16(a.right()), clamp16(a.bottom()), 0, Area,
             second});
}

void StrokeIndex::addErasure(const QRect& area, qint16 second)
{
    // Older marks are not removed; the erasure hides them by being newer.
    const QRect a = area.normalized() & QRect(QPoint(0, 0), page_);
    if (!a.isEmpty())
        add({clamp16(a.left()), clamp16(a.top()), clamp16(a.right()), clamp16(a.bottom()), 0,
             Erasure, second});
}

bool StrokeIndex::covers(const Mark& m, QPoint p)
{
    if (m.type != Segment)
        return p.x() >= m.x1 && p.x() <= m.x2 && p.y() >= m.y1 && p.y() <= m.y2;
    // Distance from the point to the segment, against the half width.
    const double ax = m.x1, ay = m.y1, dx = m.x2 - ax, dy = m.y2 - ay;
    const double px = p.x() - ax, py = p.y() - ay;
    const double length2 = dx * dx + dy * dy;
    // Position of the nearest point along the segment, held between its ends. For (0,0) to (10,0)
    // and the point (5,2), t is 0.5 and the distance 2, which a halfWidth of 2 covers. A segment
    // of no length gets t = 0 and acts as a round dot.
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx, ey = py - t * dy;
    const double reach = m.halfWidth + 0.5;
    return ex * ex + ey * ey <= reach * reach;
}

std::optional<qint16> StrokeIndex::secondAt(QPoint point) const
{
    // Also guards the cell lookup below, which has no bounds check.
    if (!QRect(QPoint(0, 0), page_).contains(point))
        return std::nullopt;
    catchUp();
    const auto& cell = cells_[size_t(point.y() >> kCellShift) * size_t(columns_) +
                              size_t(point.x() >> kCellShift)];
    for (auto it = cell.rbegin(); it != cell.rend(); ++it) {
        const Mark& mark = markAt(*it);
        if (!covers(mark, point))
            continue;
        if (mark.type == Erasure)
            return std::nullopt;
        return mark.second;
    }
    return std::nullopt;
}

} // namespace lsn
