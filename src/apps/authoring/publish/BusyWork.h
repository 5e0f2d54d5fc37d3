#pragma once

#include "ui/BusyIndicator.h"

#include <QPointer>
#include <functional>

class QProgressBar;

namespace lsn::authoring {

// Long work on the window's thread (open, save, export, batch conversion):
// while it lives the busy indicator turns and, for work counted in steps,
// the status bar's progress panel runs from 0 to steps - 1. Each step lets
// the window repaint; clicks wait for the work's end unless `takeClicks`
// (a modal window's "取消", say, which blocks the others itself), and
// socket notifiers always do. Idle work the window holds while the busy
// indicator shows (the page thumbnails) does not run inside a step. The
// panel goes back to 0 when the work ends, however it ends.
//
//   BusyWork work(busy_, progressPanel(), pageCount);
//   opener.progress = work.stepCallback();
class BusyWork
{
public:
    // `steps` 0: the indicator alone. Either pointer may be null.
    BusyWork(BusyIndicator* indicator, QProgressBar* panel, int steps = 0, bool takeClicks = false);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // Moves the panel to `done` (clamped to the steps) and pumps events.
    void setDone(int done);
    // One more step done.
    void step() { setDone(done_ + 1); }
    int done() const { return done_; }

    // A callback that does one step per call, for loaders that report
    // progress through one.
    std::function<void()> stepCallback();

private:
    BusyIndicator::Scope scope_;
    QPointer<QProgressBar> panel_;
    int steps_;
    int done_ = 0;
    int savedMaximum_ = 0;
    bool takeClicks_;
};

} // namespace lsn::authoring
