#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace lsn {

// The small borderless window, always on top and in the middle of the
// screen, that turns while long work runs on the window's thread (selecting
// a section of a large lesson, exporting). It shows a picture only, never a
// text. It is drawn as it appears; the picture moves on whenever the work
// lets the event loop turn.
//
// Shown by a Scope, together with the busy cursor; scopes nest, and the
// window goes when the outermost one ends.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 64;
    static constexpr int kSpokes = 12;

    // `owner` is the program's main window: the indicator lives as long as it
    // and shows on its screen.
    explicit BusyIndicator(QWidget* owner);

    // Shows the indicator and the busy cursor while it lives. A null
    // indicator gives the busy cursor alone.
    class Scope
    {
    public:
        explicit Scope(BusyIndicator* indicator);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QPointer<BusyIndicator> indicator_;
    };

    // Handles the events ready now under `flags`, and never a socket
    // notifier's, so that no network handler runs in the middle of the work.
    // QEventLoop::ExcludeSocketNotifiers alone is not enough: the glib event
    // dispatcher ignores it. A notifier held back here fires again once the
    // loop turns freely, its descriptor being still ready.
    static void processEventsHoldingSockets(QEventLoop::ProcessEventsFlags flags);

    // How many scopes hold the indicator now.
    int depth() const { return depth_; }
    // The picture shown, which turns one spoke per step.
    int frame() const { return frame_; }

signals:
    void shownForWork();
    void hiddenAfterWork();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void begin();
    void end();
    void placeOnScreen();
    void waitUntilExposed();

    QPointer<QWidget> owner_;
    QTimer turn_;
    int depth_ = 0;
    int frame_ = 0;
};

} // namespace lsn
