#include "core/audio/NullAudioOutput.h"

#include "core/audio/VoiceFormat.h"

#include <QElapsedTimer>
#include <algorithm>

namespace lsn {

namespace {

qint64 monotonicMilliseconds()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return origin.elapsed();
}

} // namespace

NullAudioOutput::NullAudioOutput(Clock clock)
    : clock_(clock ? std::move(clock) : monotonicMilliseconds)
{}

int NullAudioOutput::start(const QByteArray& voice)
{
    length_ = 0;
    startedAt_ = clock_();
    length_ = voice.size() / AudioPacket::kBlockBytes * AudioPacket::kBlockBytes;
    return 0;
}

qint64 NullAudioOutput::position() const
{
    const qint64 length = length_;
    if (length == 0)
        return 0;
    const qint64 elapsed = std::max<qint64>(clock_() - startedAt_, 0);
    return std::min(elapsed * AudioPacket::kBytes / 1000, length);
}

qint64 NullAudioOutput::heardUsecs() const
{
    const qint64 length = length_;
    if (length == 0)
        return 0;
    const qint64 elapsed = std::max<qint64>(clock_() - startedAt_, 0);
    return std::min(elapsed * 1000, length * 1'000'000 / AudioPacket::kBytes);
}

void NullAudioOutput::close()
{
    length_ = 0;
}

} // namespace lsn
