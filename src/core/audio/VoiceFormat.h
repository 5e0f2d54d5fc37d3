#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The one sound format of every lesson: GSM 6.10, mono, 8000 Hz, in blocks of
// 65 bytes that each hold 320 samples (two 160-sample frames packed as 32 and
// 33 bytes). Capture, storage, playback and the time base all count in it.
namespace lsn {

// The 20-byte little-endian wave-format record that describes the voice to
// capture and playback devices. Field order is the byte order.
struct VoiceFormat
{
    static constexpr int kSize = 20;
    static constexpr quint16 kGsm610Tag = 49;

    quint16 formatTag = kGsm610Tag;
    quint16 channels = 1;
    quint32 samplesPerSecond = 8000;
    quint32 averageBytesPerSecond = 1625;
    quint16 blockAlignment = 65;
    quint16 bitsPerSample = 0;
    quint16 extraSize = 2;
    quint16 samplesPerBlock = 320;

    QByteArray toBytes() const;
    // Reads the record from the first kSize bytes; nothing when fewer are given.
    static std::optional<VoiceFormat> fromBytes(const char* bytes, qint64 size);

    friend bool operator==(const VoiceFormat&, const VoiceFormat&) = default;
};

// One second of voice: the unit of capture, of storage and of time. A page's
// audio stream is a headerless run of packets; second n is packet n.
struct AudioPacket
{
    static constexpr int kBlockBytes = 65;
    static constexpr int kSamplesPerBlock = 320;
    static constexpr int kBlocks = 25;
    static constexpr int kBytes = kBlocks * kBlockBytes;        // 1625
    static constexpr int kSamples = kBlocks * kSamplesPerBlock; // 8000
    static constexpr int kSampleRate = 8000;                    // samples per second
};

} // namespace lsn
