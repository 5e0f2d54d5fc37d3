/*
 * Scatters random dots around a point and paints them on an image. SprayBurst() gets its dots from
 * sprayDots(), which draws its numbers from a RandomBelow made by systemRandom(), seededRandom()
 * or the caller. The order and number of draws are part of the result: changing them changes what
 * a seed reproduces.
 */
#include "core/raster/DeviceScale.h"
#include "core/raster/Strokes.h"

#include <QRandomGenerator>
#include <memory>

namespace lsn {
namespace {

int signedOffset(const RandomBelow& random, int reach)
{
    // Drawn before the offset, and even when the reach is 0, so each call takes two numbers.
    const bool negative = random(100) < 50;
    const int offset = random(reach);
    return negative ? -offset : offset;
}

} // namespace

RandomBelow systemRandom()
{
    return [](int bound) { return bound > 0 ? QRandomGenerator::global()->bounded(bound) : 0; };
}

RandomBelow seededRandom(quint64 seed)
{
    const quint32 words[] = {quint32(seed), quint32(seed >> 32)};
    // Shared so that copies of the returned function continue one sequence instead of each
    // restarting it.
    auto generator = std::make_shared<QRandomGenerator>(words, 2);
    return [generator](int bound) { return bound > 0 ? int(generator->bounded(bound)) : 0; };
}

std::vector<QPoint> sprayDots(QPoint centre, int size, const RandomBelow& random)
{
    std::vector<QPoint> dots;
    const int reach = nearest(size * 0.5);
    const qint64 radius = nearest(size * 0.65);
    for (qint64 i = 0; i <= size; ++i) {
        const int dx = signedOffset(random, reach);
        const int dy = signedOffset(random, reach);
        // For size 100 the reach is 50 and the radius 65: (30, 40) gives 2500 < 4225 and stays,
        // (49, 49) gives 4802 and is dropped.
        if (qint64(dx) * dx + qint64(dy) * dy >= radius * radius)
            continue;
        const qint64 x = qint64(centre.x()) + dx;
        const qint64 y = qint64(centre.y()) + dy;
        if (x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX)
            dots.emplace_back(int(x), int(y));
    }
    return dots;
}

void SprayBurst(QImage& surface, QPoint centre, int size, const QColor& colour, SprayMode mode,
                const RandomBelow& random)
{
    const std::vector<QPoint> dots = sprayDots(centre, size, random ? random : systemRandom());
    if (dots.empty() || surface.isNull())
        return;
    QPainter painter(&surface);
    painter.setCompositionMode(mode == SprayMode::Set ? QPainter::CompositionMode_Source
                                                      : QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(colour, 1));
    alignAliased(painter);
    painter.drawPoints(dots.data(), int(dots.size()));
}

} // namespace lsn
