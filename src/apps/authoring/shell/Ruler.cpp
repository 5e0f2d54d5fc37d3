#include "apps/authoring/shell/Ruler.h"

#include <QPainter>
#include <cmath>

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

void Ruler::setScale(double scale)
{
    if (scale == scale_ || scale <= 0)
        return;
    scale_ = scale;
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
    // The scale starts at the page's origin and runs in page pixels: a tick
    // every `step` of them, the step as fine as the zoom leaves room for
    // (10 at 100 %), a number every ten ticks.
    int step = 1;
    for (const int s : {1, 2, 5, 10, 20, 50, 100, 200}) {
        step = s;
        if (s * scale_ >= 8)
            break;
    }
    auto place = [this](int page) { return origin_ + int(std::lround(page * scale_)); };
    int page = int(std::floor(-origin_ / scale_));
    page -= (page % step + step) % step;
    for (; place(page) < length; page += step) {
        const int at = place(page);
        const int tick =
            page % (step * 10) == 0 ? kThickness : (page % (step * 5) == 0 ? kThickness / 2 : 4);
        if (across) {
            painter.drawLine(at, kThickness - tick, at, kThickness - 1);
            if (page % (step * 10) == 0 && page >= 0)
                painter.drawText(at + 2, 9, QString::number(page));
        } else {
            painter.drawLine(kThickness - tick, at, kThickness - 1, at);
            if (page % (step * 10) == 0 && page >= 0) {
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
        const int at = place(hair_);
        if (across)
            painter.drawLine(at, 0, at, kThickness);
        else
            painter.drawLine(0, at, kThickness, at);
    }
}

} // namespace lsn::authoring
