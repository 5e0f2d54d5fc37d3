#include "core/raster/WorkBudget.h"

namespace lsn {

qint64 WorkBudget::clippedSegment(QPoint from, QPoint to, int width, QSize page)
{
    const qint64 w = std::clamp(width, 1, 1024);
    // Liang-Barsky against the page grown by the pen's reach.
    const double m = double(w) / 2 + 2;
    const double x0 = from.x(), y0 = from.y();
    const double dx = double(to.x()) - x0, dy = double(to.y()) - y0;
    double t0 = 0, t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(-dx, x0 + m) || !edge(dx, page.width() + m - x0) || !edge(-dy, y0 + m) ||
        !edge(dy, page.height() + m - y0))
        return kRecordPixels;
    const auto cx = qint64(std::ceil(std::abs(dx) * (t1 - t0)));
    const auto cy = qint64(std::ceil(std::abs(dy) * (t1 - t0)));
    return (std::max(cx, cy) + std::min(cx, cy) / 2 + w) * w + kRecordPixels;
}

} // namespace lsn
