#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace lsn {

// Which second drew what lies at a point of the page. Kept while records are
// applied: every pen segment and line is remembered as a capsule (the
// segment and its half width), every other drawn record (figure, text,
// picture) by its box, and erasures by theirs, each with the record's second.
// A point query walks only the marks of one grid cell, newest first, so it
// costs microseconds however long the page is.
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

    qsizetype markCount() const { return qsizetype(marks_.size()); }

private:
    enum Type : quint8 { Segment, Area, Erasure };
    void add(const Mark& mark, const QRect& reach);
    static bool covers(const Mark& mark, QPoint point);

    QSize page_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Mark> marks_;
    std::vector<std::vector<quint32>> cells_;
};

} // namespace lsn
