/*
 * Draws a ruler whose scale is fixed to the page, not to the widget. The two setters store
 * page-related positions and ask for a repaint only when the value changed; paintEvent() then
 * rebuilds the whole scale from them. A page pixel p lands at p + origin_ along the ruler, for
 * ticks, numbers and hair line alike.
 */
#include "apps/authoring/shell/Ruler.h"

#include <QPainter>

namespace lsn::authoring {

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
    if (orientation_ == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    QFont small = font();
    small.setPixelSize(9);
    setFont(small);
}

QSize Ruler::sizeHint() const
{
    return orientation_ == Qt::Horizontal ? QSize(200, kThickness) : QSize(kThickness, 200);
}

void Ruler::setOrigin(int origin)
{
    if (origin == origin_)
        return;
    origin_ = origin;
    update();
}

void Ruler::setHairLine(int position)
{
    if (position == hair_)
        return;
    hair_ = position;
    update();
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    const bool across = orientation_ == Qt::Horizontal;
    const int length = across ? width() : height();
    // The scale starts at the page's origin and runs in page pixels.
    int page = -origin_;
    // Rounds down to a multiple of 10, also for negative values, where C++ % gives a negative
    // remainder. With origin_ 25, page goes from -25 to -30, so the first tick falls at -5, just
    // before the visible edge.
    page -= (page % 10 + 10) % 10;
    for (; page + origin_ < length; page += 10) {
        const int at = page + origin_;
        const int tick = page % 100 == 0 ? kThickness : (page % 50 == 0 ? kThickness / 2 : 4);
        if (across) {
            painter.drawLine(at, kThickness - tick, at, kThickness - 1);
            if (page % 100 == 0 && page >= 0)
                painter.drawText(at + 2, 9, QString::number(page));
        } else {
            painter.drawLine(kThickness - tick, at, kThickness - 1, at);
            if (page % 100 == 0 && page >= 0) {
                // The rotation must be undone for each number, or it would carry over to the ticks
                // that follow.
                painter.save();
                painter.translate(9, at + 2);
                painter.rotate(90);
                painter.drawText(0, 0, QString::number(page));
                painter.restore();
            }
        }
    }
    if (hair_ >= 0) {
        painter.setPen(Qt::red);
        const int at = hair_ + origin_;
        if (across)
            painter.drawLine(at, 0, at, kThickness);
        else
            painter.drawLine(0, at, kThickness, at);
    }
}

} // namespace lsn::authoring
