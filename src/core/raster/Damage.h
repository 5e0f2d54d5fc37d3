#pragma once

#include <QRect>
#include <QRectF>
#include <cmath>

namespace lsn {

// The part of a page that changed since a view last took it, so that live
// drawing repaints only that. Collected only while tracking is on (the
// editor's canvas); otherwise adding costs a test of one flag.
struct Damage
{
    bool tracking = false;
    QRect area; // page pixels; may reach past the page

    void add(const QRect& changed)
    {
        if (tracking)
            area |= changed;
    }
    // A layer's location: every pixel it may cover, whole pixels outward.
    void add(const QRectF& changed)
    {
        if (!tracking || !std::isfinite(changed.left()) || !std::isfinite(changed.top()) ||
            !std::isfinite(changed.width()) || !std::isfinite(changed.height()))
            return;
        // Far beyond any page: clamped before it becomes integers.
        const QRectF near = changed.normalized() & QRectF(-1e6, -1e6, 2e6, 2e6);
        if (!near.isEmpty())
            area |= near.toAlignedRect();
    }
};

} // namespace lsn
