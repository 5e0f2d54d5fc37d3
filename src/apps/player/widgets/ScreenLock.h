#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QCloseEvent;
class QKeyEvent;
class QWidget;

namespace lsn {

// The parental screen lock of the player window: while locked, the window
// cannot be closed or minimised, it holds the keyboard, and the keys that
// switch away from it (the Super and menu keys, Alt+Tab, Alt+Esc, Alt+Clear,
// Ctrl+Esc) are swallowed; the window's controls refuse to open links.
//
// A program on a Linux desktop cannot switch off the desktop, the panel or
// the system monitor the way the lock does on other systems, and there is no
// system-wide keyboard hook for an ordinary program. What it can do is take
// an active keyboard grab on its window, which keeps the desktop's own
// shortcuts (window switching, the launcher) from seeing the keys while the
// window has the grab; a session's hard shortcuts (switching virtual
// terminals, the compositor's own lock) stay out of reach, and a Wayland
// session may not grant the grab at all.
class ScreenLock : public QObject
{
    Q_OBJECT

public:
    // `window` is the player window; it must outlive the lock.
    explicit ScreenLock(QWidget* window, QObject* parent = nullptr);
    ~ScreenLock() override;

    bool isLocked() const { return locked_; }
    void setLocked(bool locked);
    // For the page controls: asks this lock whether it is on.
    std::function<bool()> lockedQuery() const;

    // From the window's closeEvent: refuses the close while locked; true
    // when it was refused.
    bool refuseClose(QCloseEvent* event) const;
    // From the window's changeEvent: undoes a minimise while locked; true
    // when it did.
    bool refuseMinimise(QEvent* event);

    // The lock dialog takes the keyboard grab while it is shown over a
    // locked window, so that its password field can be typed into; the
    // window takes it back afterwards.
    void lendKeyboard(QWidget* holder);
    void takeKeyboardBack();

    // Whether the lock swallows `event`: a key that would leave the window.
    static bool isSwitchingKey(const QKeyEvent& event);

signals:
    void lockedChanged(bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void grabKeyboardFor(QWidget* widget, bool grab);

    QPointer<QWidget> window_;
    QPointer<QWidget> keyboardHolder_;
    bool locked_ = false;
};

} // namespace lsn
