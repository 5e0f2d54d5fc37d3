#include "ui/BusyIndicator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace lsn {

namespace {
constexpr int kStepMs = 80;
constexpr int kExposeWaitMs = 150;
// Swallows socket activations for as long as it is installed.
class SocketHold : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct || event->type() == QEvent::SockClose)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void BusyIndicator::processEventsHoldingSockets(QEventLoop::ProcessEventsFlags flags)
{
    SocketHold hold;
    QCoreApplication::instance()->installEventFilter(&hold);
    QCoreApplication::processEvents(flags | QEventLoop::ExcludeSocketNotifiers);
}

BusyIndicator::BusyIndicator(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus),
      owner_(owner)
{
    setObjectName(QStringLiteral("busyIndicator"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSide, kSide);
    turn_.setInterval(kStepMs);
    connect(&turn_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kSpokes;
        update();
    });
}

BusyIndicator::Scope::Scope(BusyIndicator* indicator) : indicator_(indicator)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (indicator_)
        indicator_->begin();
}

BusyIndicator::Scope::~Scope()
{
    if (indicator_)
        indicator_->end();
    QApplication::restoreOverrideCursor();
}

void BusyIndicator::begin()
{
    if (depth_++ > 0)
        return;
    frame_ = 0;
    placeOnScreen();
    show();
    raise();
    // The work that follows may not let the event loop turn for a while, so
    // the window is drawn now, once the window system shows it.
    waitUntilExposed();
    repaint();
    turn_.start();
    emit shownForWork();
}

void BusyIndicator::end()
{
    if (depth_ == 0 || --depth_ > 0)
        return;
    turn_.stop();
    hide();
    emit hiddenAfterWork();
}

// Handles the window system's events (and events already posted) until the
// window is on screen, for a moment at most. Input, timers and sockets wait
// for the work to end, so nothing the user or the network does runs in the
// middle of it.
void BusyIndicator::waitUntilExposed()
{
    const QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents |
                                                 QEventLoop::ExcludeSocketNotifiers |
                                                 QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
        processEventsHoldingSockets(flags);
        if (!windowHandle()->isExposed())
            QThread::msleep(2);
    }
}

void BusyIndicator::placeOnScreen()
{
    const QScreen* screen =
        owner_ && owner_->screen() ? owner_->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    QRect box(QPoint(), size());
    box.moveCenter(screen->geometry().center());
    move(box.topLeft());
}

// A ring of spokes, the leading one darkest and the others fading behind it.
void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Square and opaque: without a compositor, transparent corners show black.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(160, 176, 200));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal inner = kSide * 0.16;
    const qreal outer = kSide * 0.36;
    for (int i = 0; i < kSpokes; ++i) {
        const int age = (frame_ - i + kSpokes) % kSpokes;
        QColor colour(49, 105, 198);
        colour.setAlpha(255 - age * (200 / kSpokes));
        painter.setPen(QPen(colour, kSide * 0.07, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(360.0 * i / kSpokes);
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.restore();
    }
}

} // namespace lsn
