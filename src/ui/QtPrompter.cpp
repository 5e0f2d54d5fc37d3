#include "ui/QtPrompter.h"

#include "ui/PasswordDialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace lsn {

namespace {

QString captionOrTitle(const QString& caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enumerators above. Without a default label, compilers
    // can warn about an enumerator that is not handled.
    return QMessageBox::NoIcon;
}

} // namespace

void QtPrompter::showMessage(const QString& text, MessageIcon icon, const QString& caption)
{
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), text, QMessageBox::Ok, parent_);
    box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("QtPrompter", "确定"));
    box.exec();
}

bool QtPrompter::askYesNo(const QString& text, const QString& caption)
{
    return ask({text, QuestionButtons::YesNo, MessageIcon::Question, caption});
}

bool QtPrompter::ask(const QuestionRequest& request)
{
    const bool okCancel = request.buttons == QuestionButtons::OkCancel;
    const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(boxIcon(request.icon), captionOrTitle(request.caption), request.text, yes | no,
                    parent_);
    box.button(yes)->setText(okCancel ? QCoreApplication::translate("QtPrompter", "确定")
                                      : QCoreApplication::translate("QtPrompter", "是"));
    box.button(no)->setText(okCancel ? QCoreApplication::translate("QtPrompter", "取消")
                                     : QCoreApplication::translate("QtPrompter", "否"));
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    return box.exec() == yes;
}

Prompter::Answer QtPrompter::askYesNoCancel(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, captionOrTitle(caption), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("QtPrompter", "是"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("QtPrompter", "否"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("QtPrompter", "取消"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtPrompter::askPassword(const PasswordRequest& request)
{
    // The request is const, so the caption is filled in on a copy.
    PasswordRequest shown = request;
    shown.caption = captionOrTitle(request.caption);
    PasswordDialog dialog(shown, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

std::optional<QString> QtPrompter::askText(const TextRequest& request)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(captionOrTitle(request.caption));
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.initialText);
    dialog.setOkButtonText(QCoreApplication::translate("QtPrompter", "确定"));
    dialog.setCancelButtonText(QCoreApplication::translate("QtPrompter", "取消"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace lsn
