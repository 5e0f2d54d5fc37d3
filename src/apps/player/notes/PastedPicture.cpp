/*
 * Paints an image stretched over a child widget of the page, so moving and resizing change only
 * the widget's geometry and the image keeps its own pixels. A press records the starting geometry,
 * moves are measured from it and a release ends the drag. Keyboard focus serves as the selection.
 */
#include "apps/player/notes/PastedPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace lsn::player {

namespace {

constexpr int kHandle = 8;  // the resize handle's side
constexpr int kMinSide = 8; // a picture never shrinks below this

} // namespace

PastedPicture::PastedPicture(const QImage& picture, QPoint at, QWidget* page)
    : QWidget(page), picture_(picture)
{
    setObjectName(QStringLiteral("pastedPicture"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    QSize size = picture.size();
    // Only a larger picture is scaled: 1600 by 900 on a page of 800 by 600 becomes 800 by 450.
    if (page && !page->size().isEmpty() &&
        (size.width() > page->width() || size.height() > page->height()))
        size = size.scaled(page->size(), Qt::KeepAspectRatio);
    setGeometry(QRect(at, size.expandedTo(QSize(1, 1))));
    show();
    raise();
}

QRect PastedPicture::handle() const
{
    // At the smallest size a resize allows, 8 by 8, the handle covers the whole picture, so a
    // press there resizes.
    return {width() - kHandle, height() - kHandle, kHandle, kHandle};
}

void PastedPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
    if (!selected())
        return;
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // drawRect() reaches one pixel past the rectangle's size, so the frame is drawn in by one to
    // stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(handle(), Qt::black);
}

void PastedPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    raise();
    drag_ = handle().contains(event->position().toPoint()) ? Drag::Resize : Drag::Move;
    // Taken in page coordinates, because the widget's own shift under the mouse while it moves.
    grab_ = mapToParent(event->position().toPoint());
    startRect_ = geometry();
}

void PastedPicture::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None)
        return;
    const QPoint delta = mapToParent(event->position().toPoint()) - grab_;
    if (drag_ == Drag::Move) {
        move(startRect_.topLeft() + delta);
        return;
    }
    // Each side follows the mouse alone, without keeping the proportions. From a width of 100, a
    // drag of -150 gives 8, not -50.
    resize(std::max(kMinSide, startRect_.width() + delta.x()),
           std::max(kMinSide, startRect_.height() + delta.y()));
}

void PastedPicture::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

void PastedPicture::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        hide();
        // Deferred, since the widget is still inside its own event handler.
        deleteLater();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PastedPicture::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void PastedPicture::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace lsn::player
