#pragma once

#include <QtGlobal>
#include <memory>

namespace lsn {

// The millisecond tick counter the recorder measures delays and second marks
// with. 32 bits, wrapping like the system's: differences stay right across a
// wrap. Tests inject a virtual clock.
class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual quint32 nowMs() = 0;
};

// Milliseconds of a monotonic clock.
std::unique_ptr<TickSource> systemTickSource();

// A clock that moves only when told to.
class ManualTickSource : public TickSource
{
public:
    explicit ManualTickSource(quint32 start = 0) : now_(start) {}
    quint32 nowMs() override { return now_; }
    void advance(quint32 ms) { now_ += ms; }
    void set(quint32 ms) { now_ = ms; }

private:
    quint32 now_;
};

} // namespace lsn
