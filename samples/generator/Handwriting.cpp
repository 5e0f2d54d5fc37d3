/*
 * Keeps each character's strokes from a JSON file and replays them as timed pen records. load()
 * has to run before write() can find anything. write() maps stroke points to page pixels, cuts the
 * lines into short steps and records each step, which moves the script's clock forward as it
 * draws.
 */
#include "Handwriting.h"

#include "core/events/EventBodies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <algorithm>
#include <cmath>

namespace lsn::samples {

namespace {

constexpr double kPixelsPerSecond = 300.0;
constexpr int kPointIntervalMs = 15;
constexpr int kPauseBetweenStrokesMs = 220;

qint16 clampCoordinate(double v)
{
    // Coordinates are stored as signed 16-bit values, so a point far off the page sticks at the
    // limit instead of wrapping to the other side.
    return static_cast<qint16>(std::clamp(std::lround(v), -32768L, 32767L));
}

} // namespace

bool Handwriting::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return false;
    const QJsonObject all = doc.object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        // The size counts UTF-16 units, so a key must fit in a single QChar; a character that
        // needs a surrogate pair makes the load fail.
        if (it.key().size() != 1 || !it.value().isArray())
            return false;
        QVector<Stroke> strokes;
        for (const QJsonValue& strokeValue : it.value().toArray()) {
            Stroke stroke;
            for (const QJsonValue& point : strokeValue.toArray()) {
                const QJsonArray xy = point.toArray();
                if (xy.size() == 2)
                    stroke << QPointF(xy[0].toDouble(), xy[1].toDouble());
            }
            // A stroke needs two points to form a line. write() relies on this when it takes the
            // first point without checking.
            if (stroke.size() >= 2)
                strokes << stroke;
        }
        strokes_.insert(it.key().at(0), strokes);
    }
    return !strokes_.isEmpty();
}

int Handwriting::write(LessonScript& script, QChar c, QPointF origin, double size, const Pen& pen,
                       int first, int count) const
{
    const auto found = strokes_.constFind(c);
    if (found == strokes_.constEnd())
        return 0;
    const double scale = size / 1024.0;
    const auto toPage = [&](QPointF p) {
        // Turns the y axis over, with y = 900 at the top of the box. At size 256 the scale is
        // 0.25, so (512, 388) lands 128 pixels right of and 128 below the origin.
        return QPointF(origin.x() + p.x() * scale, origin.y() + (900.0 - p.y()) * scale);
    };
    // 300 pixels per second at 15 ms per point gives at most 4.5 pixels between points.
    const double stepPixels = kPixelsPerSecond * kPointIntervalMs / 1000.0;
    int points = 0;
    const qsizetype begin = std::clamp<qsizetype>(first, 0, found->size());
    // A negative count means up to the last stroke. With five strokes, first 2 and count 1 draw
    // only the stroke at index 2.
    const qsizetype end =
        count < 0 ? found->size() : std::min<qsizetype>(found->size(), begin + count);
    for (qsizetype s = begin; s < end; ++s) {
        const Stroke& stroke = (*found)[s];
        const QPointF start = toPage(stroke.first());
        script.record(PointerMove{clampCoordinate(start.x()), clampCoordinate(start.y())},
                      kPauseBetweenStrokesMs);
        for (qsizetype i = 1; i < stroke.size(); ++i) {
            const QLineF segment(toPage(stroke[i - 1]), toPage(stroke[i]));
            // Rounding up keeps the pace at or below the limit: 10 pixels become 3 steps of about
            // 3.3. Two equal points still give one step, which avoids a division by zero.
            const int steps =
                std::max(1, static_cast<int>(std::ceil(segment.length() / stepPixels)));
            for (int step = 1; step <= steps; ++step) {
                const QPointF p = segment.pointAt(static_cast<double>(step) / steps);
                PenPoint point;
                point.x = clampCoordinate(p.x());
                point.y = clampCoordinate(p.y());
                point.width = pen.width;
                point.color = pen.color;
                point.penType = pen.penType;
                script.record(point, kPointIntervalMs);
                ++points;
            }
        }
    }
    return points;
}

} // namespace lsn::samples
