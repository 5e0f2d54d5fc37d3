#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace lsn {

// Which second drew what lies at a point of the page. Kept while records are
// applied: every pen segment and line is remembered as a capsule (the
// segment and its half width), every other drawn record (figure, text,
// picture) by its box, and erasures by theirs, each with the record's second.
// A point query walks only the marks of one grid cell, newest first, so it
// costs microseconds however long the page is.
//
// Adding a mark only appends it: a page replayed at once adds millions, and
// queries come from clicks. The grid takes in the marks added since the last
// query when the next one comes. Not thread-safe, queries included.
class StrokeIndex
{
public:
    struct Mark
    {
        qint16 x1, y1, x2, y2; // a segment, or the corners of a box (inclusive)
        quint8 halfWidth;      // segments only
        quint8 type;
        qint16 second;
    };

    explicit StrokeIndex(QSize page = {});

    // Forgets every mark; the grid covers a page of `page` pixels.
    void reset(QSize page);
    // Everything drawn so far was wiped (a page clear).
    void clear() { reset(page_); }

    void addSegment(QPoint from, QPoint to, int width, qint16 second);
    void addArea(const QRect& area, qint16 second);
    void addErasure(const QRect& area, qint16 second);

    // The second of the newest mark that covers `point`; nothing when no mark
    // does or the newest one there is an erasure.
    std::optional<qint16> secondAt(QPoint point) const;

    qsizetype markCount() const { return qsizetype(count_); }

private:
    enum Type : quint8 { Segment, Area, Erasure };
    // Marks are kept in blocks of 2 MiB, each asked of the system as one huge
    // page where it offers them: a page replayed at once adds millions of
    // marks, and taking fresh memory page by page costs more than adding.
    static constexpr size_t kBlockBytes = size_t(2) << 20;
    static constexpr size_t kBlockMarks = kBlockBytes / 12;
    struct FreeBlock
    {
        void operator()(Mark* block) const;
    };
    using Block = std::unique_ptr<Mark[], FreeBlock>;
    void add(const Mark& mark);
    const Mark& markAt(size_t index) const
    {
        return blocks_[index / kBlockMarks][index % kBlockMarks];
    }
    void catchUp() const;
    static QRect reachOf(const Mark& mark);
    static bool covers(const Mark& mark, QPoint point);

    QSize page_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Block> blocks_;
    size_t count_ = 0;
    mutable size_t gridded_ = 0; // marks [0, gridded_) are in the grid
    mutable std::vector<std::vector<quint32>> cells_;
};

} // namespace lsn
