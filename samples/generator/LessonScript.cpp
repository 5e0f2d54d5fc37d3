#include "LessonScript.h"

#include "core/events/EventBodies.h"

namespace lsn::samples {

void LessonScript::wait(qint64 ms)
{
    const qint64 target = nowMs_ + ms;
    // Each completed second of voice may bring a second mark.
    for (qint64 boundary = (nowMs_ / 1000 + 1) * 1000; boundary <= target; boundary += 1000) {
        if (boundary - lastRecordMs_ >= 999) {
            SecondMark mark;
            mark.delay = static_cast<quint16>(boundary - lastRecordMs_);
            AppendRecord(events_, static_cast<qint16>(boundary / 1000 - 1), mark);
            lastRecordMs_ = boundary;
        }
    }
    nowMs_ = target;
}

} // namespace lsn::samples
