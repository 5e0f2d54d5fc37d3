#pragma once

#include "core/audio/AudioCapture.h"
#include "core/audio/PcmConverter.h"
#include "core/audio/VoicePacketizer.h"
#include "core/prompt/Prompter.h"

#include <QAudio>
#include <QObject>
#include <optional>

class QAudioSource;
class QIODevice;

namespace lsn {

// Capture from the default input device through Qt Multimedia. The device is
// asked for 8 kHz mono 16-bit; a device that will not give it is opened in
// its own format and converted. The sound server keeps what the program has
// not read yet, so a busy user-interface thread delays packets but loses no
// sound.
class QtAudioCapture : public QObject, public AudioCapture
{
public:
    // `prompter` shows the failure texts and must outlive the capture.
    explicit QtAudioCapture(Prompter& prompter, QObject* parent = nullptr);
    ~QtAudioCapture() override;

    int open(PacketHandler onPacket) override;
    void close() override;
    bool isOpen() const override { return source_ != nullptr; }

private:
    int fail(int error);
    void readAvailable();
    void stateChanged(QAudio::State state);
    void releaseSource();

    Prompter& prompter_;
    PacketHandler onPacket_;
    QAudioSource* source_ = nullptr; // child of this
    QIODevice* input_ = nullptr;     // owned by source_
    std::optional<PcmConverter> converter_;
    VoicePacketizer packetizer_;
    QByteArray oddByte_;
    bool closing_ = false;
    bool inSignal_ = false; // inside a signal of the source or its device
};

} // namespace lsn
