/*
 * Keeps one locked flag and ties to it an application-wide event filter and a keyboard grab on a
 * native window. setLocked switches both together. keyboardHolder_ remembers whose window has the
 * grab, so lending can move it and unlocking can release it wherever it is.
 */
#include "apps/player/widgets/ScreenLock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace lsn {

ScreenLock::ScreenLock(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

ScreenLock::~ScreenLock()
{
    // Unlocking here releases the grab and still emits lockedChanged(false).
    if (locked_)
        setLocked(false);
}

void ScreenLock::setLocked(bool locked)
{
    // Without this, a repeated call would emit lockedChanged with no change and reset
    // keyboardHolder_ while the grab is lent out.
    if (locked == locked_)
        return;
    locked_ = locked;
    if (locked_) {
        qApp->installEventFilter(this);
        keyboardHolder_ = window_;
        grabKeyboardFor(window_, true);
    } else {
        qApp->removeEventFilter(this);
        grabKeyboardFor(keyboardHolder_, false);
        keyboardHolder_ = nullptr;
    }
    emit lockedChanged(locked_);
}

std::function<bool()> ScreenLock::lockedQuery() const
{
    // The QPointer turns null when the lock is destroyed, so a query kept longer than the lock
    // answers false instead of reading a dead object.
    QPointer<const ScreenLock> self(this);
    return [self] {
        if (const ScreenLock* lock = self.data())
            return lock->isLocked();
        return false;
    };
}

bool ScreenLock::refuseClose(QCloseEvent* event) const
{
    if (!locked_)
        return false;
    event->ignore();
    return true;
}

bool ScreenLock::refuseMinimise(QEvent* event)
{
    if (!locked_ || !window_ || event->type() != QEvent::WindowStateChange ||
        !window_->isMinimized())
        return false;
    // The state change has happened already; undo it once it has settled.
    QTimer::singleShot(0, this, [this] {
        QWidget* window = window_;
        if (locked_ && window && window->isMinimized()) {
            // Only the minimised bit is cleared, so a maximised window comes back maximised.
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->activateWindow();
        }
    });
    return true;
}

void ScreenLock::lendKeyboard(QWidget* holder)
{
    if (!locked_ || !holder)
        return;
    grabKeyboardFor(keyboardHolder_, false);
    keyboardHolder_ = holder;
    grabKeyboardFor(holder, true);
}

void ScreenLock::takeKeyboardBack()
{
    if (!locked_ || keyboardHolder_ == window_)
        return;
    grabKeyboardFor(keyboardHolder_, false);
    keyboardHolder_ = window_;
    grabKeyboardFor(window_, true);
}

void ScreenLock::grabKeyboardFor(QWidget* widget, bool grab)
{
    // The grab is taken on the native window rather than with
    // QWidget::grabKeyboard, which would hand every key to the grabbing
    // widget itself and leave its line edits deaf.
    if (!widget)
        return;
    // The grab belongs to the top-level window, so a child widget may be passed; before a native
    // window exists the handle is null and nothing happens.
    if (QWindow* window = widget->window()->windowHandle())
        window->setKeyboardGrabEnabled(grab);
}

bool ScreenLock::isSwitchingKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Menu:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Clear:
        return modifiers.testFlag(Qt::AltModifier);
    // Plain Esc passes, so it can still dismiss a dialog.
    case Qt::Key_Escape:
        return modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::ControlModifier);
    default:
        return modifiers.testFlag(Qt::MetaModifier);
    }
}

bool ScreenLock::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // Returning true ends delivery, so the key reaches no widget and triggers no shortcut.
        if (isSwitchingKey(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lsn
