#include "apps/player/widgets/ScreenLockDialog.h"

#include "apps/player/widgets/LockPasswords.h"
#include "apps/player/widgets/ScreenLock.h"
#include "core/prompt/Prompter.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lsn {

namespace {

QLineEdit* passwordEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

ScreenLockDialog::ScreenLockDialog(ScreenLock& lock, LockPasswords& passwords, Prompter& prompter,
                                   const QDateTime& started, QWidget* parent)
    : QDialog(parent), lock_(lock), passwords_(passwords), prompter_(prompter),
      pages_(new QStackedWidget(this))
{
    setWindowTitle(QCoreApplication::translate("ScreenLockDialog", "家长锁屏"));
    setModal(true);

    auto* heading = new QLabel(QCoreApplication::translate("ScreenLockDialog", "家长锁屏"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    auto* startedLabel = new QLabel(QCoreApplication::translate("ScreenLockDialog", "启动时间：") +
                                        started.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                    this);
    auto* runningLabel = new QLabel(runningText(started, QDateTime::currentDateTime()), this);

    pages_->addWidget(makePasswordPage());
    pages_->addWidget(makeLockPage());
    pages_->addWidget(makeChangePage());

    auto* cancel = new QPushButton(QCoreApplication::translate("ScreenLockDialog", "取消"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(startedLabel);
    layout->addWidget(runningLabel);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    showPage(PasswordPage);
}

QString ScreenLockDialog::runningText(const QDateTime& started, const QDateTime& now)
{
    const qint64 minutes = std::max<qint64>(0, started.secsTo(now) / 60);
    return QCoreApplication::translate("ScreenLockDialog", "运行时间：") +
           QString::number(minutes) + QCoreApplication::translate("ScreenLockDialog", "分钟");
}

ScreenLockDialog::Page ScreenLockDialog::page() const
{
    return static_cast<Page>(pages_->currentIndex());
}

QWidget* ScreenLockDialog::makePasswordPage()
{
    auto* page = new QWidget(pages_);
    password_ = passwordEdit(page);
    auto* hint = new QLabel(QCoreApplication::translate("ScreenLockDialog", "家长锁屏初始密码为 ") +
                                LockPasswords::initialPassword(),
                            page);
    auto* next = new QPushButton(QCoreApplication::translate("ScreenLockDialog", "下一步"), page);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &ScreenLockDialog::checkPassword);
    connect(password_, &QLineEdit::returnPressed, this, &ScreenLockDialog::checkPassword);

    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ScreenLockDialog", "请输入密码："), password_);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(next, 0, Qt::AlignRight);
    return page;
}

QWidget* ScreenLockDialog::makeLockPage()
{
    auto* page = new QWidget(pages_);
    lockButton_ = new QPushButton(page);
    auto* change =
        new QPushButton(QCoreApplication::translate("ScreenLockDialog", "修改口令"), page);
    connect(lockButton_, &QPushButton::clicked, this, &ScreenLockDialog::toggleLock);
    connect(change, &QPushButton::clicked, this, [this] { showPage(ChangePage); });
    auto* layout = new QHBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(lockButton_);
    layout->addWidget(change);
    layout->addStretch(1);
    return page;
}

QWidget* ScreenLockDialog::makeChangePage()
{
    auto* page = new QWidget(pages_);
    newPassword_ = passwordEdit(page);
    repeatedPassword_ = passwordEdit(page);
    auto* change = new QPushButton(QCoreApplication::translate("ScreenLockDialog", "修改"), page);
    connect(change, &QPushButton::clicked, this, &ScreenLockDialog::changePassword);
    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ScreenLockDialog", "请输入新密码："), newPassword_);
    form->addRow(QCoreApplication::translate("ScreenLockDialog", "再次输入新密码："),
                 repeatedPassword_);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(change, 0, Qt::AlignRight);
    return page;
}

void ScreenLockDialog::showPage(Page page)
{
    lockButton_->setText(lock_.isLocked()
                             ? QCoreApplication::translate("ScreenLockDialog", "解锁")
                             : QCoreApplication::translate("ScreenLockDialog", "锁屏"));
    pages_->setCurrentIndex(page);
    QLineEdit* first = page == PasswordPage ? password_
                       : page == ChangePage ? newPassword_
                                            : nullptr;
    if (first)
        first->setFocus();
}

void ScreenLockDialog::checkPassword()
{
    if (!passwords_.accepts(password_->text())) {
        prompter_.showMessage(
            QCoreApplication::translate("ScreenLockDialog", "密码不正确，家长锁屏失败。"),
            MessageIcon::Warning);
        password_->selectAll();
        return;
    }
    showPage(LockPage);
}

void ScreenLockDialog::toggleLock()
{
    // The lock changes before accept hides the dialog. Locking gives the grab to the player window
    // at once; unlocking releases it from this dialog, which held it. In both cases the
    // takeKeyboardBack call from hideEvent then finds nothing left to do. If the dialog is
    // cancelled while locked, that call is what returns the grab.
    lock_.setLocked(!lock_.isLocked());
    accept();
}

void ScreenLockDialog::changePassword()
{
    switch (passwords_.change(newPassword_->text(), repeatedPassword_->text())) {
    case LockPasswords::Change::Mismatch:
        prompter_.showMessage(
            QCoreApplication::translate("ScreenLockDialog", "密码二次输入不相同，修改失败。"),
            MessageIcon::Warning);
        return;
    case LockPasswords::Change::Empty:
        prompter_.showMessage(
            QCoreApplication::translate("ScreenLockDialog", "新密码不能为空，修改失败。"),
            MessageIcon::Warning);
        return;
    case LockPasswords::Change::NotSaved:
        prompter_.showMessage(
            QCoreApplication::translate("ScreenLockDialog", "密码保存失败，修改失败。"),
            MessageIcon::Warning);
        return;
    case LockPasswords::Change::Stored:
        break;
    }
    prompter_.showMessage(QCoreApplication::translate("ScreenLockDialog", "密码修改成功。"),
                          MessageIcon::Information);
    password_->clear();
    newPassword_->clear();
    repeatedPassword_->clear();
    showPage(PasswordPage);
}

void ScreenLockDialog::showEvent(QShowEvent* event)
{
    // Qt creates the native window before it sends the show event, so there is a window handle to
    // take the grab. On an unlocked window lendKeyboard does nothing.
    QDialog::showEvent(event);
    lock_.lendKeyboard(this);
}

void ScreenLockDialog::hideEvent(QHideEvent* event)
{
    // Closing by any button or by Esc hides the dialog, so this one place covers every way out.
    lock_.takeKeyboardBack();
    QDialog::hideEvent(event);
}

} // namespace lsn
