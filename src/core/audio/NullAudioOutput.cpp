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
    length_ = voice.size() / AudioPacket::kBlockBytes * AudioPacket::kBlockBytes;
    startedAt_ = clock_();
    return 0;
}

qint64 NullAudioOutput::position() const
{
    if (length_ == 0)
        return 0;
    const qint64 elapsed = std::max<qint64>(clock_() - startedAt_, 0);
    return std::min(elapsed * AudioPacket::kBytes / 1000, length_);
}

void NullAudioOutput::close()
{
    length_ = 0;
}

} // namespace lsn
