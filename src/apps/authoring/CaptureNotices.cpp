#include "apps/authoring/CaptureNotices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace lsn::authoring {

CaptureNotices::~CaptureNotices()
{
    delete box_.data();
}

void CaptureNotices::showMessage(const QString& text, MessageIcon icon, const QString& caption)
{
    QMessageBox::Icon shape = QMessageBox::Information;
    if (icon == MessageIcon::Warning)
        shape = QMessageBox::Warning;
    else if (icon == MessageIcon::Error)
        shape = QMessageBox::Critical;
    if (box_ == nullptr) {
        box_ = new QMessageBox(window_);
        box_->setObjectName(QStringLiteral("CaptureNotice"));
        box_->setAttribute(Qt::WA_DeleteOnClose);
        box_->setWindowModality(Qt::NonModal);
        box_->setStandardButtons(QMessageBox::Ok);
        box_->button(QMessageBox::Ok)
            ->setText(QCoreApplication::translate("CaptureNotices", "确定"));
    }
    box_->setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
    box_->setIcon(shape);
    box_->setText(text);
    box_->show(); // not exec(): the window goes on taking the pen
}

} // namespace lsn::authoring
