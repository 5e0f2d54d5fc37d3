// The page view's fit to the window, F11 for full screen and the page drawn
// at the screen's pixel ratio.
#include "apps/player/Play2Form.h"
#include "apps/player/components/NotesComponent.h"
#include "apps/player/notes/NoteCanvas.h"
#include "ui/PageView.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <functional>

namespace lsn::player {

namespace {

// Tells when the window shows or moves to another screen, whose pixel
// ratio may differ.
class ScreenWatcher : public QObject
{
public:
    ScreenWatcher(QWidget* window, std::function<void()> moved)
        : QObject(window), window_(window), moved_(std::move(moved))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::WinIdChange && window_->windowHandle()) {
            QObject::disconnect(screenChanged_);
            screenChanged_ = connect(window_->windowHandle(), &QWindow::screenChanged, this,
                                     [this] { moved_(); });
        } else if (event->type() == QEvent::Show) {
            moved_();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> moved_;
    QMetaObject::Connection screenChanged_;
};

} // namespace

void TPlay2Form::createViewActions(QMenu* play)
{
    // The page sits in the middle of the area when smaller than it, in a
    // window and in full screen.
    scroll_->setAlignment(Qt::AlignCenter);

    actFullScreen_->setShortcut(QKeySequence(Qt::Key_F11));
    actFullScreen_->setShortcutContext(Qt::WindowShortcut);
    addAction(actFullScreen_); // F11 works while the menu bar is hidden too

    actFitWindow_ = new QAction(QCoreApplication::translate("TPlay2Form", "适应窗口"), this);
    actFitWindow_->setObjectName(QStringLiteral("actFitWindow"));
    actFitWindow_->setCheckable(true);
    actFitWindow_->setShortcut(QKeySequence(Qt::Key_F));
    actFitWindow_->setShortcutContext(Qt::WindowShortcut);
    {
        // Reading the setting is not toggling it: nothing is written back.
        const QSignalBlocker quiet(actFitWindow_);
        actFitWindow_->setChecked(settings_.fitToWindow());
    }
    connect(actFitWindow_, &QAction::toggled, this, [this](bool on) {
        settings_.setFitToWindow(on);
        updatePageFit();
    });
    play->insertAction(actAutoScroll_, actFitWindow_);
    addAction(actFitWindow_);

    connect(view_, &PageView::scaleChanged, objects_, &PageObjectLayer::setPageScale);
    // The note tools map the pen through the view's scale, so the page stays
    // fitted while they draw; the overlay of what is being dragged follows
    // the scale.
    connect(view_, &PageView::scaleChanged, this, [this] { notes_->canvas().refresh(); });
    updatePageFit();

    // Where the page is shown, for scripts that check screenshots.
    const auto traceView = [this] {
        const QWidget* area = scroll_->viewport();
        const QPoint page = view_->mapToGlobal(QPoint(0, 0));
        const QPoint room = area->mapToGlobal(QPoint(0, 0));
        trace(QStringLiteral("view page %1x%2+%3+%4 area %5x%6+%7+%8 scale %9 ratio %10")
                  .arg(view_->width())
                  .arg(view_->height())
                  .arg(page.x())
                  .arg(page.y())
                  .arg(area->width())
                  .arg(area->height())
                  .arg(room.x())
                  .arg(room.y())
                  .arg(view_->scale())
                  .arg(view_->image().devicePixelRatio()));
    };
    connect(session_.get(), &PlaybackSession::started, this,
            [this, traceView] { QTimer::singleShot(100, this, traceView); });

    new ScreenWatcher(this, [this] { followScreenRatio(); });
    followScreenRatio();
}

// The page is drawn at the screen's pixel ratio, rounded to a whole scale
// (1.25 draws at 1, 1.5 and 1.75 at 2; the view maps the rest smoothly). A
// new ratio takes effect when the page is next set up: at once for a page
// being drawn, by replaying it to the second it reached.
void TPlay2Form::followScreenRatio()
{
    const int scale = std::clamp(int(std::lround(devicePixelRatioF())), 1, PageSurface::maxScale);
    PageSurface& surface = session_->surface();
    if (scale == surface.scale())
        return;
    surface.setScale(scale);
    if (session_->isDrawing())
        seekTo(session_->audioSecond());
}

void TPlay2Form::updatePageFit()
{
    view_->setFitToWindow(actFitWindow_->isChecked());
}

} // namespace lsn::player
