/*
 * Supplies a tick source that counts milliseconds from its own creation, cut to 32 bits, so it
 * wraps after about 49.7 days.
 */
#include "core/record/TickSource.h"

#include <QElapsedTimer>

namespace lsn {
namespace {

class SystemTickSource : public TickSource
{
public:
    SystemTickSource() { timer_.start(); }
    quint32 nowMs() override { return static_cast<quint32>(timer_.elapsed()); }

private:
    QElapsedTimer timer_;
};

} // namespace

std::unique_ptr<TickSource> systemTickSource()
{
    return std::make_unique<SystemTickSource>();
}

} // namespace lsn
