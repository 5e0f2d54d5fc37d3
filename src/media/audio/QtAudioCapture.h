#pragma once

#include "core/audio/AudioCapture.h"
#include "core/audio/PcmConverter.h"
#include "core/audio/VoicePacketizer.h"
#include "core/prompt/Prompter.h"

#include <QAudio>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QObject>
#include <optional>

class QAudioSource;
class QIODevice;

namespace lsn {

// Capture from the default input device through Qt Multimedia. The device is
// asked for 8 kHz mono 16-bit; a device that will not give it is opened in
// its own format and converted. The sound server keeps what the program has
// not read yet, so a busy user-interface thread delays packets but loses no
// sound. The device is asked for a small buffer, so that sound reaches the
// program a few tens of milliseconds after it was captured and each packet
// is handed on when its second is complete, not when a large block of the
// server's comes in; a server that still works in large blocks is measured
// (see deliveredAgeMs()).
class QtAudioCapture : public QObject, public AudioCapture
{
public:
    // `prompter` shows the failure texts and must outlive the capture.
    explicit QtAudioCapture(Prompter& prompter, QObject* parent = nullptr);
    ~QtAudioCapture() override;

    int open(PacketHandler onPacket) override;
    void close() override;
    bool isOpen() const override { return source_ != nullptr; }
    std::optional<quint32> deliveredAgeMs() const override { return deliveredAgeMs_; }
    void chooseDevice(const QByteArray& id) override { deviceId_ = id; }

    // The input device with that id, else the system's default input.
    static QAudioDevice inputDevice(const QByteArray& id);

    // The buffer asked of the device, in milliseconds of sound.
    static constexpr int kBufferMs = 20;

private:
    int fail(int error);
    void readAvailable();
    void stateChanged(QAudio::State state);
    void releaseSource();

    Prompter& prompter_;
    PacketHandler onPacket_;
    QByteArray deviceId_;
    QAudioSource* source_ = nullptr; // child of this
    QIODevice* input_ = nullptr;     // owned by source_
    std::optional<PcmConverter> converter_;
    VoicePacketizer packetizer_;
    QByteArray oddByte_;
    // Where the sound stands against the clock: `captureStartUs_` is the
    // earliest moment the first sample can have been captured, given that
    // every sample read had been captured by the time it was read; the
    // closest of those bounds is the one kept.
    QElapsedTimer clock_;
    qint64 samplesRead_ = 0;      // voice samples (8 kHz) since open
    qint64 packetsDelivered_ = 0; // since open
    std::optional<qint64> captureStartUs_;
    std::optional<quint32> deliveredAgeMs_; // of the packet being delivered
    bool closing_ = false;
    bool inSignal_ = false; // inside a signal of the source or its device
};

} // namespace lsn
