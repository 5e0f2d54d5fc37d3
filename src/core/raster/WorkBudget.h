#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lsn {

// What drawing one page may cost, counted in the pixels its records touch.
// Every replay of a page (rendering, the thumbnail, exports, the player, the
// editor's open, a student's notes) draws against one: a small hostile file
// can ask for any amount of drawing, and past the budget the page stops
// drawing there while the rest of the program goes on.
//
// Costs are page pixels; on a bitmap of device scale s each of them is s * s
// pixels of work, which the budget counts (setScale). The estimates below
// are cheap enough for every pen point and never much below what the raster
// really touches for the same record.
class WorkBudget
{
public:
    // Generous enough that no real lesson page meets it: the hour-long
    // benchmark page costs 56 million, the costliest page of the demo
    // lesson 0.2 million (bench_budget). At the raster's slowest rate per
    // counted pixel (wide pen segments, about 9 ns on a busy machine) this
    // is four or five seconds of drawing.
    static constexpr qint64 kPagePixels = qint64(500) * 1000 * 1000;
    // The thumbnailer runs while a file manager waits: under a second of
    // drawing, still more than the hour-long page.
    static constexpr qint64 kThumbnailPixels = qint64(100) * 1000 * 1000;
    // Queued pen segments are drawn out at least this often, so a replay
    // stops within a fraction of a second of its budget or its stop token.
    static constexpr qint64 kSettlePixels = qint64(16) * 1000 * 1000;
    // What any record costs however little it draws: reading it, finding its
    // kind, taking the surface's lock.
    static constexpr qint64 kRecordPixels = 16;
    // A burst of spray is a painter made and a few dozen dots set: measured
    // against a pen segment, it costs what a segment over this many pixels
    // does.
    static constexpr qint64 kSprayPixels = 8192;

    explicit WorkBudget(qint64 limit = kPagePixels) : limit_(limit) {}

    // Counts `pixels` of drawing; false once the budget is spent (and from
    // then on).
    bool charge(qint64 pixels)
    {
        used_ += pixels * weight_;
        return used_ <= limit_;
    }
    bool spent() const { return used_ > limit_; }
    qint64 used() const { return used_; }
    qint64 limit() const { return limit_; }
    void setLimit(qint64 limit) { limit_ = limit; }
    // Device pixels per page pixel a side of the bitmaps drawn on.
    void setScale(int scale)
    {
        weight_ = qint64(std::clamp(scale, 1, 4)) * std::clamp(scale, 1, 4);
    }
    // A new page starts with the whole budget.
    void reset() { used_ = 0; }

    // A pen segment of `width`: about (length + width) * width, of the part
    // of the segment that lies on a page of `page` (and its margin).
    static qint64 segment(QPoint from, QPoint to, int width, QSize page)
    {
        const auto inside = [&](QPoint p) {
            return unsigned(p.x()) < unsigned(page.width()) &&
                   unsigned(p.y()) < unsigned(page.height());
        };
        if (!inside(from) || !inside(to)) [[unlikely]]
            return clippedSegment(from, to, width, page);
        const qint64 w = std::clamp(width, 1, 1024);
        const qint64 dx = std::abs(to.x() - from.x());
        const qint64 dy = std::abs(to.y() - from.y());
        // Within 12 % of the true length, above it, without a square root.
        return (std::max(dx, dy) + std::min(dx, dy) / 2 + w) * w + kRecordPixels;
    }

    // A rectangle of pixels as far as it lies on the page.
    static qint64 area(const QRect& rect, QSize page)
    {
        const QRect on = rect.normalized() & QRect(QPoint(0, 0), page);
        return qint64(on.width()) * on.height() + kRecordPixels;
    }

    // A figure whose outline reaches `reach`: what it paints on the page,
    // plus the path work of the whole outline, which is flattened before it
    // is clipped.
    static qint64 figure(const QRect& reach, QSize page)
    {
        const QRect r = reach.normalized();
        return area(r, page) + 2 * (qint64(r.width()) + r.height());
    }

    // "16 billion pixels": a count of pixels as a person reads it.
    static QString describe(qint64 pixels)
    {
        const auto scaled = [](double v, const char* unit) {
            return QStringLiteral("%1 %2 pixels")
                .arg(QString::number(v, 'g', 3), QLatin1String(unit));
        };
        if (pixels >= qint64(1000) * 1000 * 1000)
            return scaled(double(pixels) / 1e9, "billion");
        if (pixels >= 1000 * 1000)
            return scaled(double(pixels) / 1e6, "million");
        return QStringLiteral("%1 pixels").arg(pixels);
    }

    // What a replay reports when a page meets its budget: "page 3 stopped
    // after 16 billion pixels of drawing work" (`pageIndex` counted from 0).
    QString stoppedText(int pageIndex) const
    {
        return QStringLiteral("page %1 stopped after %2 of drawing work")
            .arg(pageIndex + 1)
            .arg(describe(limit_));
    }

private:
    // The same for a segment with an end off the page: only the part over
    // the page grown by the pen's reach counts (out of line: rare).
    static qint64 clippedSegment(QPoint from, QPoint to, int width, QSize page);

    qint64 limit_;
    qint64 used_ = 0;
    qint64 weight_ = 1;
};

} // namespace lsn
