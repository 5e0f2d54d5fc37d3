#include "ui/PageView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace lsn {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so paintEvent() has to cover the whole exposed area
    // itself, starting with its fillRect().
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1, 1);
    // A parent change during the base constructor cannot reach this class's event(), so a parent
    // passed in is looked at here.
    watchViewport();
}

void PageView::setImage(const QImage& image)
{
    image_ = image;
    shrunkStale_ = true;
    relayout();
    update();
}

void PageView::updateImage(const QImage& image, const QRect& dirty)
{
    // Another size or pixel ratio changes the layout, so `dirty` no longer suffices and the whole
    // widget is repainted.
    if (image.size() != image_.size() || image.devicePixelRatio() != image_.devicePixelRatio()) {
        setImage(image);
        return;
    }
    image_ = image;
    shrunkStale_ = true;
    update(fromPage(dirty));
}

void PageView::pageImageChanged(const QRect& dirty)
{
    shrunkStale_ = true;
    if (relayout()) {
        update();
        return;
    }
    update(fromPage(dirty));
}

QSize PageView::pageSize() const
{
    return image_.deviceIndependentSize().toSize();
}

void PageView::setFitToWindow(bool on)
{
    if (on == fit_)
        return;
    fit_ = on;
    relayout();
    update();
}

void PageView::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 1.0 / 16, 16.0);
    if (zoom == zoom_ && !fit_)
        return;
    zoom_ = zoom;
    fit_ = false;
    relayout();
    update();
}

bool PageView::relayout()
{
    const QSize page = pageSize();
    double scale = fit_ ? 1.0 : zoom_;
    if (const QWidget* viewport = watchedViewport_.data(); fit_ && !page.isEmpty() && viewport) {
        const QSize room = viewport->size();
        if (!room.isEmpty())
            scale = std::min(double(room.width()) / page.width(),
                             double(room.height()) / page.height());
    }
    // Floored, so that the fitted page never asks for scroll bars; a zoomed
    // page rounds up, so that its last pixels can still be reached.
    auto side = [this, scale](int pixels) {
        const double scaled = pixels * scale;
        return int(fit_ ? std::floor(scaled + 1e-6) : std::ceil(scaled - 1e-6));
    };
    const QSize size = page.isEmpty()
                           ? page.expandedTo(QSize(1, 1))
                           : QSize(side(page.width()), side(page.height())).expandedTo(QSize(1, 1));
    const bool scaled = scale != scale_;
    scale_ = scale;
    const bool resized = size != this->size();
    if (resized)
        resize(size);
    if (scaled) {
        update();
        emit scaleChanged(scale_);
    }
    return resized;
}

QPoint PageView::toPage(QPoint widgetPoint) const
{
    return toPage(QPointF(widgetPoint));
}

QPoint PageView::toPage(QPointF widgetPoint) const
{
    // The small allowance keeps a point that is exactly a page pixel's
    // corner on that pixel despite the division's rounding.
    return QPoint(int(std::floor(widgetPoint.x() / scale_ + 1e-9)),
                  int(std::floor(widgetPoint.y() / scale_ + 1e-9)));
}

QPoint PageView::fromPage(QPoint pagePoint) const
{
    return QPoint(int(std::lround(pagePoint.x() * scale_)),
                  int(std::lround(pagePoint.y() * scale_)));
}

QRect PageView::fromPage(const QRect& pageRect) const
{
    if (scale_ == 1.0)
        return pageRect;
    // Smoothing blends each page pixel into its neighbours' widget pixels:
    // a page pixel around, and one widget pixel for the rounding.
    const QRect around = pageRect.adjusted(-1, -1, 1, 1);
    return QRectF(around.x() * scale_, around.y() * scale_, around.width() * scale_,
                  around.height() * scale_)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

QRect PageView::rectFromPage(const QRect& pageRect) const
{
    const QPoint from = fromPage(pageRect.topLeft());
    const QPoint to = fromPage(pageRect.topLeft() + QPoint(pageRect.width(), pageRect.height()));
    return QRect(from, QSize(to.x() - from.x(), to.y() - from.y()));
}

QRect PageView::rectToPage(const QRect& widgetRect) const
{
    auto back = [this](int v) { return int(std::lround(v / scale_)); };
    const int left = back(widgetRect.x());
    const int top = back(widgetRect.y());
    return QRect(left, top, back(widgetRect.x() + widgetRect.width()) - left,
                 back(widgetRect.y() + widgetRect.height()) - top);
}

QScrollArea* PageView::scrollArea() const
{
    // Inside a scroll area the page's parent is its viewport.
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

void PageView::watchViewport()
{
    QScrollArea* area = scrollArea();
    QWidget* viewport = area ? area->viewport() : nullptr;
    // With the same viewport there is nothing to do: the filter is in place and the layout stands.
    if (viewport == watchedViewport_)
        return;
    if (watchedViewport_)
        watchedViewport_->removeEventFilter(this);
    watchedViewport_ = viewport;
    if (viewport)
        viewport->installEventFilter(this);
    relayout();
}

bool PageView::event(QEvent* event)
{
    // QScrollArea::setWidget() reparents the page to its viewport, and this is how the page
    // notices.
    if (event->type() == QEvent::ParentChange)
        watchViewport();
    return QWidget::event(event);
}

bool PageView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed, not consumed, so the viewport still handles its own resize.
    if (watched == watchedViewport_ && event->type() == QEvent::Resize && fit_)
        relayout();
    return QWidget::eventFilter(watched, event);
}

bool PageView::scrollToCentre(QPoint point)
{
    QScrollArea* area = scrollArea();
    if (!area)
        return false;
    point = fromPage(point);
    const QWidget* viewport = area->viewport();
    // The viewport's rectangle in widget coordinates. For a page smaller than the viewport and
    // centred, its corner is negative and the whole page counts as visible.
    const QRect visible(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    if (visible.contains(point))
        return false;
    // setValue() clamps to the bar's range, so a point near the page's edge ends up off centre.
    area->horizontalScrollBar()->setValue(point.x() - visible.width() / 2);
    area->verticalScrollBar()->setValue(point.y() - visible.height() / 2);
    return true;
}

QSize PageView::sizeHint() const
{
    return size().expandedTo(QSize(1, 1));
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Window));
    if (image_.isNull())
        return;
    const double ratio = image_.devicePixelRatio();
    if (scale_ == 1.0 && ratio == 1.0) {
        painter.drawImage(area.topLeft(), image_, area);
        return;
    }
    const double screen = devicePixelRatioF();
    if (scale_ * screen < ratio) {
        // Shrinking: filtering between neighbours would drop whole lines of
        // thin ink, so the page is averaged down once per change instead.
        const QSize device(int(std::lround(width() * screen)), int(std::lround(height() * screen)));
        if (shrunkStale_ || shrunk_.size() != device) {
            shrunk_ = image_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            shrunk_.setDevicePixelRatio(screen);
            shrunkStale_ = false;
        }
        painter.drawImage(QRectF(area), shrunk_,
                          QRectF(area.x() * screen, area.y() * screen, area.width() * screen,
                                 area.height() * screen));
        return;
    }
    // The part of the picture behind `area`, in the picture's own pixels. At
    // 1:1 a picture of the screen's ratio lands pixel for pixel on it.
    // A picture pixel more on each side, so that the smoothing at the
    // area's edges blends with the true neighbours, as a whole repaint would
    // (the painter clips to the area).
    const double k = ratio / scale_;
    const QRectF source =
        QRectF(QRectF(area.x() * k, area.y() * k, area.width() * k, area.height() * k)
                   .adjusted(-ratio, -ratio, ratio, ratio)
                   .toAlignedRect()) &
        QRectF(image_.rect());
    if (source.isEmpty())
        return;
    // A picture drawn at a whole scale for a fractional screen ratio is
    // stretched a little too.
    if (scale_ * screen != ratio)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(source.x() / k, source.y() / k, source.width() / k, source.height() / k);
    painter.drawImage(target, image_, source);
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
    // Division truncates towards zero in both directions: three steps of 50 give one notch and
    // leave 30, while -150 gives -1 and leaves -30.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
    event->accept();
}

} // namespace lsn
