/*
 * Drives the parental screen lock from its dialog down to the window events it refuses. The
 * fixture joins one settings file, the password rules, a scripted prompter and a lock; a password
 * typed into the dialog opens the lock page, and the button there changes the lock's state. That
 * state outlives a dialog, so a test locks with one dialog and unlocks with the next. Other tests
 * bypass the dialog and switch the lock directly, to see closing, minimising, link opening and key
 * presses refused while it is on and let through again once it is off.
 */
#include "apps/player/widgets/ScreenLock.h"

#include "apps/player/widgets/LockPasswords.h"
#include "apps/player/widgets/ScreenLockDialog.h"
#include "os/ProtectedSecrets.h"
#include "os/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/WidgetShots.h"
#include "ui/objects/ObjectServices.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace lsn {
namespace {

const QString kWrong = QStringLiteral("密码不正确，家长锁屏失败。");
const QString kMismatch = QStringLiteral("密码二次输入不相同，修改失败。");
const QString kChanged = QStringLiteral("密码修改成功。");

// Counts the key presses that reach it.
class KeyCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* /*event*/) override { ++presses; }
};

// The player window, the lock and its dialog over a private settings file.
class ScreenLockTest : public ::testing::Test
{
protected:
    void SetUp() override { openDialog(); }

    void openDialog()
    {
        // Starting 3 minutes and 5 seconds ago makes the running time read 3 minutes, with 55
        // seconds to spare before a slow run would show 4.
        dialog = std::make_unique<ScreenLockDialog>(
            lock, passwords, prompter, QDateTime::currentDateTime().addSecs(-3 * 60 - 5));
        dialog->show();
    }

    QPushButton* button(const QString& text) const
    {
        // The search also meets the buttons of pages not on show, so only a visible one counts. A
        // miss records a failure and returns null, which click() then skips.
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        ADD_FAILURE() << "no visible button " << text.toStdString();
        return nullptr;
    }

    void click(const QString& text) const
    {
        if (QPushButton* b = button(text))
            b->click();
    }

    // The password fields of the page shown, in order.
    QList<QLineEdit*> fields() const
    {
        QList<QLineEdit*> shown;
        // The list is built anew on each call, so it follows the dialog to whichever page is
        // visible at that moment.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                shown << edit;
        }
        return shown;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : prompter.messages)
            texts << m.text;
        return texts;
    }

    void enter(const QString& password)
    {
        // Call this only while a page with a password field is visible, because value(0) yields
        // null for an empty list.
        fields().value(0)->setText(password);
        click(QStringLiteral("下一步"));
    }

    // Declaration order matters: each member is built from those above it, and the dialog,
    // declared last, is destroyed before the lock, passwords and prompter it was given. The
    // store's file lives in the temporary folder, so tests share no settings.
    test::TempDir folder;
    SettingsStore store{folder.file(QStringLiteral("lsnProjects.ini"))};
    LockPasswords passwords{store};
    test::ScriptedPrompter prompter;
    QWidget window;
    ScreenLock lock{&window};
    std::unique_ptr<ScreenLockDialog> dialog;
};

TEST_F(ScreenLockTest, DialogShowsTheStartAndRunningTimeAndTheInitialPassword)
{
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("家长锁屏"));
    test::renderWidget(*dialog, QStringLiteral("screen-lock"));
    EXPECT_TRUE(labels.contains(QStringLiteral("运行时间：3分钟")));
    EXPECT_TRUE(labels.contains(QStringLiteral("请输入密码：")));
    EXPECT_TRUE(labels.contains(QStringLiteral("家长锁屏初始密码为 482917")));
    EXPECT_EQ(labels.filter(QStringLiteral("启动时间：")).size(), 1);
    // From 8:00:00 to 10:05:59 is 125 minutes and 59 seconds: the seconds are dropped and the
    // minutes are not carried into hours.
    EXPECT_EQ(ScreenLockDialog::runningText(QDateTime(QDate(2026, 1, 1), QTime(8, 0)),
                                            QDateTime(QDate(2026, 1, 1), QTime(10, 5, 59))),
              QStringLiteral("运行时间：125分钟"));
}

TEST_F(ScreenLockTest, WrongPasswordIsRefusedAndTheRightOneLocksAndUnlocks)
{
    enter(QStringLiteral("123456"));
    EXPECT_EQ(messageTexts(), QStringList{kWrong});
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(dialog->page(), ScreenLockDialog::PasswordPage);
    // An empty entry is answered with a message as well, taking the count from 1 to 2.
    enter({});
    EXPECT_EQ(messageTexts().size(), 2);

    enter(QStringLiteral("482917"));
    ASSERT_EQ(dialog->page(), ScreenLockDialog::LockPage);
    EXPECT_NE(button(QStringLiteral("修改口令")), nullptr);
    // The spy must be attached before the click, or the one signal would be missed.
    QSignalSpy changed(&lock, &ScreenLock::lockedChanged);
    click(QStringLiteral("锁屏"));
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Locking ended the first dialog. The new one starts at the password page again but works on
    // the same lock, so it has to offer unlocking.
    openDialog();
    enter(QStringLiteral("482917"));
    click(QStringLiteral("解锁"));
    EXPECT_FALSE(lock.isLocked());
}

TEST_F(ScreenLockTest, ChangingThePasswordNeedsTwoEqualEntries)
{
    enter(QStringLiteral("482917"));
    click(QStringLiteral("修改口令"));
    ASSERT_EQ(dialog->page(), ScreenLockDialog::ChangePage);
    ASSERT_EQ(fields().size(), 2);
    fields()[0]->setText(QStringLiteral("family-2026"));
    fields()[1]->setText(QStringLiteral("family-2025"));
    click(QStringLiteral("修改"));
    EXPECT_EQ(messageTexts(), QStringList{kMismatch});
    EXPECT_EQ(dialog->page(), ScreenLockDialog::ChangePage);
    EXPECT_EQ(passwords.password(), QStringLiteral("482917"));

    // Only the second field is corrected, which works because a mismatch leaves the first entry in
    // place.
    fields()[1]->setText(QStringLiteral("family-2026"));
    click(QStringLiteral("修改"));
    EXPECT_EQ(messageTexts(), (QStringList{kMismatch, kChanged}));
    EXPECT_EQ(prompter.messages[1].icon, MessageIcon::Information);
    // Back on the first page with all three inputs cleared.
    EXPECT_EQ(dialog->page(), ScreenLockDialog::PasswordPage);
    // Unlike fields(), this looks at hidden inputs too, so the two on the change page are covered
    // although the dialog has left it.
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        EXPECT_TRUE(edit->text().isEmpty());

    // Stored sealed, never in clear; the old password no longer opens.
    EXPECT_FALSE(
        QString::fromUtf8(test::readFile(store.filePath())).contains(QStringLiteral("family")));
    EXPECT_TRUE(store.contains(LockPasswords::kPasswordKey));
    enter(QStringLiteral("482917"));
    EXPECT_EQ(messageTexts().last(), kWrong);
    enter(QStringLiteral("family-2026"));
    EXPECT_EQ(dialog->page(), ScreenLockDialog::LockPage);
}

TEST_F(ScreenLockTest, AnEmptyNewPasswordIsNotStored)
{
    // The rule is checked on the password object first and then through the dialog. There, only
    // one message that is not the success text is required, so its wording stays free.
    EXPECT_EQ(passwords.change({}, {}), LockPasswords::Change::Empty);
    EXPECT_EQ(passwords.password(), QStringLiteral("482917"));
    EXPECT_FALSE(passwords.accepts({}));

    enter(QStringLiteral("482917"));
    click(QStringLiteral("修改口令"));
    click(QStringLiteral("修改"));
    EXPECT_EQ(messageTexts().size(), 1);
    EXPECT_NE(messageTexts().value(0), kChanged);
    EXPECT_EQ(dialog->page(), ScreenLockDialog::ChangePage);
}

TEST_F(ScreenLockTest, MasterPasswordIsASettingAndOffByDefault)
{
    const QString master = QStringLiteral("a15charsMaster!");
    EXPECT_FALSE(passwords.accepts(master));
    // The master password goes in through a separate ProtectedSecrets on the same store, and the
    // existing passwords object must honour it at once, without being rebuilt.
    ASSERT_TRUE(ProtectedSecrets(store).store(LockPasswords::kMasterKey, master));
    EXPECT_TRUE(passwords.accepts(master));
    EXPECT_TRUE(passwords.accepts(QStringLiteral("482917")));
    enter(master);
    EXPECT_EQ(dialog->page(), ScreenLockDialog::LockPage);

    // A master password in clear text in the file is not in protected form
    // and opens nothing.
    ASSERT_TRUE(store.setValue(LockPasswords::kMasterKey, master));
    EXPECT_FALSE(passwords.accepts(master));
}

// A stored lock password that cannot be unsealed never falls back to the
// initial password printed on the dialog; the master password still opens.
TEST_F(ScreenLockTest, UnreadableLockPasswordOpensOnlyWithTheMaster)
{
    ASSERT_TRUE(store.setValue(LockPasswords::kPasswordKey, QStringLiteral("bm61HXVoBMeeNU==")));
    // No value at all is different from a password that was never set, for which password()
    // returns the initial one.
    EXPECT_FALSE(passwords.password().has_value());
    EXPECT_FALSE(passwords.accepts(LockPasswords::initialPassword()));
    const QString master = QStringLiteral("a15charsMaster!");
    ASSERT_TRUE(ProtectedSecrets(store).store(LockPasswords::kMasterKey, master));
    EXPECT_TRUE(passwords.accepts(master));
}

TEST_F(ScreenLockTest, LockedWindowRefusesCloseAndOpeningAndSwallowsSwitchingKeys)
{
    QLineEdit field;
    field.show();
    KeyCounter target;
    ObjectServices services;
    services.prompter = &prompter;
    // The query is handed over once, before locking, yet open() must follow later changes; it
    // therefore has to be asked on each attempt rather than read once.
    services.isLocked = lock.lockedQuery();
    int opens = 0;
    // The stub counts its calls and reports success. The count staying at 1 after the locked
    // attempt proves that the refusal came before the opener was reached.
    services.openUrl = [&opens](const QUrl&) { return ++opens > 0; };

    const auto closeRefused = [this] {
        // A fresh QCloseEvent starts out accepted, so a refusal must both return true and clear
        // that flag.
        QCloseEvent close;
        return lock.refuseClose(&close) && !close.isAccepted();
    };
    const auto altTabReaches = [&target] {
        // The target has no tie to the lock or its window, so a key that fails to arrive shows
        // that the lock filters events for the whole application. sendEvent delivers directly, so
        // the target needs neither focus nor to be shown.
        QKeyEvent altTab(QEvent::KeyPress, Qt::Key_Tab, Qt::AltModifier);
        const int before = target.presses;
        QApplication::sendEvent(&target, &altTab);
        return target.presses > before;
    };

    EXPECT_FALSE(closeRefused());
    EXPECT_TRUE(services.open(QUrl(QStringLiteral("http://example.org"))));
    EXPECT_TRUE(altTabReaches());

    lock.setLocked(true);
    EXPECT_TRUE(closeRefused());
    EXPECT_FALSE(services.open(QUrl(QStringLiteral("http://example.org"))));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("锁屏状态不能打开任何连接地址。")});
    EXPECT_FALSE(altTabReaches());
    // Ordinary typing goes on.
    QTest::keyClicks(&field, QStringLiteral("abc"));
    EXPECT_EQ(field.text(), QStringLiteral("abc"));

    lock.setLocked(false);
    EXPECT_FALSE(closeRefused());
    EXPECT_TRUE(altTabReaches());
}

// A player window that asks its lock, as the real one does.
class GuardedWindow : public QWidget
{
public:
    ScreenLock lock{this};

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // On refusal the event is left as the lock set it, since accepting it here would undo the
        // refusal.
        if (!lock.refuseClose(event))
            event->accept();
    }
    void changeEvent(QEvent* event) override
    {
        lock.refuseMinimise(event);
        QWidget::changeEvent(event);
    }
};

TEST(ScreenLockWindow, LockedWindowStaysOpenAndUnminimised)
{
    GuardedWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.lock.setLocked(true);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    window.showMinimized();
    // The window may be restored only after further events have run, so up to 20 rounds are
    // allowed, stopping as soon as it is no longer minimised.
    for (int round = 0; round < 20 && window.isMinimized(); ++round)
        QApplication::processEvents();
    EXPECT_FALSE(window.isMinimized());

    window.lock.setLocked(false);
    window.showMinimized();
    EXPECT_TRUE(window.isMinimized());
    // All 20 rounds run here, so that a late restore by the unlocked window would still be
    // noticed.
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(window.close());
}

TEST(ScreenLockKeys, OnlyKeysThatLeaveTheWindowAreSwitching)
{
    // Tab, Escape and Clear count as switching only with the listed modifiers, while the Super,
    // Meta and Menu keys count alone. The same keys without modifiers appear as false cases, so
    // that ordinary use of them in the window is not swallowed.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool switching;
    } cases[] = {
        {Qt::Key_Super_L, {}, true},
        {Qt::Key_Super_R, {}, true},
        {Qt::Key_Meta, {}, true},
        {Qt::Key_Menu, {}, true},
        {Qt::Key_Tab, Qt::AltModifier, true},
        {Qt::Key_Backtab, Qt::AltModifier | Qt::ShiftModifier, true},
        {Qt::Key_Escape, Qt::AltModifier, true},
        {Qt::Key_Escape, Qt::ControlModifier, true},
        {Qt::Key_Clear, Qt::AltModifier, true},
        {Qt::Key_D, Qt::MetaModifier, true},
        {Qt::Key_Tab, {}, false},
        {Qt::Key_Escape, {}, false},
        {Qt::Key_Clear, {}, false},
        {Qt::Key_N, {}, false},
        {Qt::Key_F4, Qt::AltModifier, false}, // the close it asks for is refused instead
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(ScreenLock::isSwitchingKey(event), c.switching) << std::hex << c.key;
    }
}

} // namespace
} // namespace lsn
