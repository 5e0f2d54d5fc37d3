#include "apps/authoring/publish/BusyWork.h"

#include <QProgressBar>
#include <algorithm>

namespace lsn::authoring {

BusyWork::BusyWork(BusyIndicator* indicator, QProgressBar* panel, int steps, bool takeClicks)
    : scope_(indicator), panel_(steps > 0 ? panel : nullptr), steps_(std::max(steps, 0)),
      takeClicks_(takeClicks)
{
    if (!panel_)
        return;
    savedMaximum_ = panel_->maximum();
    // Five steps give the range 0 to 4. One step would give 0 to 0, which Qt draws as an endless
    // busy bar, hence the minimum of 1.
    panel_->setRange(0, std::max(steps_ - 1, 1));
    panel_->setValue(0);
}

BusyWork::~BusyWork()
{
    if (!panel_)
        return;
    panel_->setRange(0, savedMaximum_);
    panel_->setValue(0);
}

void BusyWork::setDone(int done)
{
    done_ = std::clamp(done, 0, steps_);
    if (panel_)
        panel_->setValue(std::min(done_, panel_->maximum()));
    // Sockets wait for the work's end, as under the busy indicator: a
    // client's handler run from inside an open or a save would find the
    // document half read or half written.
    BusyIndicator::processEventsHoldingSockets(takeClicks_ ? QEventLoop::AllEvents
                                                           : QEventLoop::ExcludeUserInputEvents);
}

std::function<void()> BusyWork::stepCallback()
{
    // The callback holds a plain pointer to this object, so it must not be called after the object
    // is gone.
    return [this] { step(); };
}

} // namespace lsn::authoring
