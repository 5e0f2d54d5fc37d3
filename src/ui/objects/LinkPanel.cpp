#include "ui/objects/LinkPanel.h"

#include "ui/WidgetPictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace lsn {

LinkPanel::LinkPanel(const LinkPanelObject& object, ObjectServices services, QWidget* parent)
    : QFrame(parent), object_(object), services_(std::move(services)), picture_(new QLabel(this))
{
    setFixedSize(LinkPanelObject::kSize);
    move(object.position);
    setToolTip(object.target);
    setCursor(Qt::PointingHandCursor);
    // The picture is transparent: the panel shows through it. Mouse events
    // pass through to the panel, so a double-click on it opens the link too.
    picture_->setPixmap(pictures::webLink(object.tag));
    picture_->setGeometry(2, 4, 17, 17);
    picture_->setToolTip(object.pictureHint);
    picture_->setAttribute(Qt::WA_TranslucentBackground);
}

bool LinkPanel::openTarget()
{
    const std::optional<QUrl> url = webLinkUrl(object_.target);
    return url && services_.open(*url);
}

void LinkPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(object_.textColour.isValid() ? object_.textColour : QColor(Qt::blue));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(object_.text, Qt::ElideRight, width()));
}

void LinkPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        openTarget();
}

} // namespace lsn
