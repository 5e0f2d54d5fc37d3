#pragma once

#include "LessonScript.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QVector>

namespace lsn::samples {

// Chinese characters as stroke medians (points in a 1024 x 1024 box, y up),
// written into a lesson at a hand's pace: a pointer move to the start of
// each stroke, then a pen point every 15 ms at about 300 pixels per second.
class Handwriting
{
public:
    using Stroke = QVector<QPointF>;

    // Loads a JSON object mapping characters to their strokes; false when the
    // file is missing or not in that shape.
    bool load(const QString& path);
    bool has(QChar c) const { return strokes_.contains(c); }
    int characterCount() const { return static_cast<int>(strokes_.size()); }
    QList<QChar> characters() const { return strokes_.keys(); }

    struct Pen
    {
        quint8 width = 3;
        quint8 color = 0;
        quint8 penType = 0;
    };

    // Writes `c` with its box's top-left corner at `origin`, `size` pixels
    // wide: all its strokes, or `count` of them from stroke `first` (in
    // writing order) so that a lesson can name each stroke as it is drawn.
    // Returns the number of pen points written.
    int write(LessonScript& script, QChar c, QPointF origin, double size, const Pen& pen,
              int first = 0, int count = -1) const;

private:
    QHash<QChar, QVector<Stroke>> strokes_;
};

} // namespace lsn::samples
