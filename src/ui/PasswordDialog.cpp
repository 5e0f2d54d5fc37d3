#include "ui/PasswordDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn {

PasswordDialog::PasswordDialog(const PasswordRequest& request, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(request.initialText, this))
{
    setWindowTitle(request.caption);

    auto* heading = new QLabel(request.heading, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* label = new QLabel(request.label, this);
    label->setBuddy(edit_);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->selectAll();

    auto* buttons = new QDialogButtonBox(this);
    buttons
        ->addButton(QCoreApplication::translate("PasswordDialog", "确定"),
                    QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(QCoreApplication::translate("PasswordDialog", "取消"),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(edit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(field);
    layout->addWidget(buttons);
}

QString PasswordDialog::password() const
{
    return edit_->text();
}

} // namespace lsn
