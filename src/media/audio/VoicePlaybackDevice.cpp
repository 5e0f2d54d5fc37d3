#include "media/audio/VoicePlaybackDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lsn {

namespace {

constexpr qint64 kBlocksPerDecodingStep = 5; // 200 ms of sound per decoding step

} // namespace

VoicePlaybackDevice::VoicePlaybackDevice(QByteArray voice, PcmShape output, QObject* parent)
    : QIODevice(parent), voice_(std::move(voice))
{
    if (!(output == kVoicePcm))
        converter_.emplace(kVoicePcm, output);
    // At 320 samples a block, 48 kHz output with 4-byte frames gives 320 * 48000 / 8000 * 4 = 7680
    // bytes.
    outputBytesPerBlock_ = static_cast<double>(AudioPacket::kSamplesPerBlock) * output.sampleRate /
                           kVoicePcm.sampleRate * output.bytesPerFrame();
}

qint64 VoicePlaybackDevice::bytesAvailable() const
{
    // Only an estimate: blocks not yet decoded are counted at the present tempo, so at tempo 2
    // they count for half their bytes. A trailing partial block is left out.
    const qint64 blocksLeft = voice_.size() / AudioPacket::kBlockBytes - nextBlock_;
    return ready_.size() +
           static_cast<qint64>(static_cast<double>(blocksLeft) * outputBytesPerBlock_ /
                               stretcher_.tempo()) +
           QIODevice::bytesAvailable();
}

qint64 VoicePlaybackDevice::readData(char* data, qint64 maxSize)
{
    decodeMore(maxSize);
    const qint64 count = std::min<qint64>(maxSize, ready_.size());
    if (count <= 0)
        return 0;
    std::memcpy(data, ready_.constData(), static_cast<size_t>(count));
    ready_.remove(0, count);
    return count;
}

void VoicePlaybackDevice::decodeMore(qint64 wanted)
{
    const qint64 blocks = voice_.size() / AudioPacket::kBlockBytes;
    std::vector<qint16> decoded;
    std::vector<qint16> pcm;
    while (ready_.size() < wanted && nextBlock_ < blocks) {
        const qint64 step = std::min(kBlocksPerDecodingStep, blocks - nextBlock_);
        decoded.clear();
        decoder_.decode(voice_.constData() + nextBlock_ * AudioPacket::kBlockBytes,
                        step * AudioPacket::kBlockBytes, decoded);
        nextBlock_ += step;
        stretcher_.put(decoded.data(), decoded.size());
        if (nextBlock_ >= blocks)
            stretcher_.finish();
        pcm.clear();
        stretcher_.take(pcm);
        const auto* bytes = reinterpret_cast<const char*>(pcm.data());
        const auto size = static_cast<qint64>(pcm.size() * sizeof(qint16));
        if (converter_)
            ready_.append(converter_->convert(bytes, size));
        else
            ready_.append(bytes, size);
    }
}

qint64 VoicePlaybackDevice::voiceUsecsAt(qint64 playedUsecs) const
{
    // 125 microseconds at 8 kHz.
    constexpr double kUsecsPerFrame = 1'000'000.0 / AudioPacket::kSampleRate;
    return std::llround(stretcher_.voiceFrameAt(double(playedUsecs) / kUsecsPerFrame) *
                        kUsecsPerFrame);
}

} // namespace lsn
