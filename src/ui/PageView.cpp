#include "ui/PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace lsn {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1, 1);
}

void PageView::setImage(const QImage& image)
{
    image_ = image;
    resize(image_.size().expandedTo(QSize(1, 1)));
    update();
}

void PageView::updateImage(const QImage& image, const QRect& dirty)
{
    if (image.size() != image_.size()) {
        setImage(image);
        return;
    }
    image_ = image;
    update(dirty);
}

void PageView::pageImageChanged(const QRect& dirty)
{
    const QSize size = image_.size().expandedTo(QSize(1, 1));
    if (size != this->size()) {
        resize(size);
        update();
        return;
    }
    update(dirty);
}

QScrollArea* PageView::scrollArea() const
{
    // Inside a scroll area the page's parent is its viewport.
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

bool PageView::scrollToCentre(QPoint point)
{
    QScrollArea* area = scrollArea();
    if (!area)
        return false;
    const QWidget* viewport = area->viewport();
    const QRect visible(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    if (visible.contains(point))
        return false;
    area->horizontalScrollBar()->setValue(point.x() - visible.width() / 2);
    area->verticalScrollBar()->setValue(point.y() - visible.height() / 2);
    return true;
}

QSize PageView::sizeHint() const
{
    return image_.size().expandedTo(QSize(1, 1));
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Window));
    if (!image_.isNull())
        painter.drawImage(area.topLeft(), image_, area);
}

void PageView::wheelEvent(QWheelEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QScrollArea* area = scrollArea();
    if (!area) {
        event->ignore();
        return;
    }
    // A notch is 120; touch pads send less at a time, so the rest is kept.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
    event->accept();
}

} // namespace lsn
