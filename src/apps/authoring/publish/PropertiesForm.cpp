#include "apps/authoring/publish/PropertiesForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn::authoring {

QString TPropertiesForm::passwordHint()
{
    return QCoreApplication::translate("TPropertiesForm",
                                       "小贴士：课件密码指的是播放时需要用户输入你指定的密码。");
}

TPropertiesForm::TPropertiesForm(const DocumentProperties& current, QWidget* parent)
    : QDialog(parent), current_(current), password_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TPropertiesForm"));
    setWindowTitle(QCoreApplication::translate("TPropertiesForm", "课件属性"));
    auto* form = new QFormLayout;
    const QString file = current.fileName.isEmpty()
                             ? QCoreApplication::translate("TPropertiesForm", "（未保存）")
                             : QFileInfo(current.fileName).fileName();
    auto* fileLabel = new QLabel(file, this);
    fileLabel->setToolTip(current.fileName);
    form->addRow(QCoreApplication::translate("TPropertiesForm", "课件文件："), fileLabel);
    form->addRow(QCoreApplication::translate("TPropertiesForm", "小节数："),
                 new QLabel(QString::number(current.pageCount), this));

    password_->setObjectName(QStringLiteral("ePassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setText(current.password);
    form->addRow(QCoreApplication::translate("TPropertiesForm", "课件密码"), password_);
    auto* show = new QCheckBox(QCoreApplication::translate("TPropertiesForm", "显示密码"), this);
    connect(show, &QCheckBox::toggled, this, [this](bool on) {
        password_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    form->addRow(QString(), show);

    auto* hint = new QLabel(passwordHint(), this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QCoreApplication::translate("TPropertiesForm", "确定"),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("TPropertiesForm", "取消"),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
}

// Reads the field at the moment of the call, even after a cancel, so the caller must check the
// dialog's result first. A field of blanks alone gives an empty password.
DocumentProperties TPropertiesForm::properties() const
{
    DocumentProperties edited = current_;
    edited.password = password_->text().trimmed();
    return edited;
}

} // namespace lsn::authoring
