#pragma once

#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"

#include <QtGlobal>

namespace lsn::samples {

// Writes a page's event stream the way the recorder does while the voice
// runs: every record is stamped with the audio second it falls in and the
// milliseconds since the previous record, and a second mark is written when
// a second of voice completes after a quiet spell of 999 ms or more.
class LessonScript
{
public:
    explicit LessonScript(MemoryStream& events) : events_(events) {}

    // Lets `ms` milliseconds pass without drawing.
    void wait(qint64 ms);

    // Appends a record `afterMs` after the current moment. The body's delay
    // is filled in here.
    template <typename Body>
    void record(Body body, qint64 afterMs = 0, EventKind kind = Body::kKind)
    {
        wait(afterMs);
        body.delay = static_cast<quint16>(nowMs_ - lastRecordMs_);
        AppendRecord(events_, second(), body, kind);
        lastRecordMs_ = nowMs_;
    }

    qint16 second() const { return static_cast<qint16>(nowMs_ / 1000); }
    qint64 nowMs() const { return nowMs_; }
    // Whole seconds of voice needed to cover everything written so far.
    int durationSeconds() const { return static_cast<int>(nowMs_ / 1000) + 1; }

private:
    MemoryStream& events_;
    qint64 nowMs_ = 0;
    qint64 lastRecordMs_ = 0;
};

} // namespace lsn::samples
