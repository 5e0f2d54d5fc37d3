#pragma once

#include <QDateTime>
#include <QDialog>

class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lsn {

class LockPasswords;
class Prompter;
class ScreenLock;

// The parental lock dialog: the password first ("下一步"), then locking or
// unlocking, or changing the password. Messages go through the prompter.
class ScreenLockDialog : public QDialog
{
    Q_OBJECT

public:
    enum Page {
        PasswordPage,
        LockPage,
        ChangePage,
    };

    // `started` is when the player started; all references must outlive the
    // dialog.
    ScreenLockDialog(ScreenLock& lock, LockPasswords& passwords, Prompter& prompter,
                     const QDateTime& started, QWidget* parent = nullptr);

    Page page() const;

    // "运行时间：" and the whole minutes from `started` to `now`.
    static QString runningText(const QDateTime& started, const QDateTime& now);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makePasswordPage();
    QWidget* makeLockPage();
    QWidget* makeChangePage();
    void checkPassword();
    void toggleLock();
    void changePassword();
    void showPage(Page page);

    ScreenLock& lock_;
    LockPasswords& passwords_;
    Prompter& prompter_;
    QStackedWidget* pages_;
    QLineEdit* password_ = nullptr;
    QLineEdit* newPassword_ = nullptr;
    QLineEdit* repeatedPassword_ = nullptr;
    QPushButton* lockButton_ = nullptr;
};

} // namespace lsn
