#pragma once

#include "core/audio/AudioOutput.h"
#include "core/prompt/Prompter.h"

#include <QAudio>
#include <QObject>

class QAudioSink;

namespace lsn {

class VoicePlaybackDevice;

// Playback on the default output device through Qt Multimedia. The voice is
// decoded as the sink pulls it; the position comes from the microseconds the
// sink reports as played, counted in GSM bytes.
class QtAudioOutput : public QObject, public AudioOutput
{
public:
    // `prompter` shows the failure texts and must outlive the output.
    explicit QtAudioOutput(Prompter& prompter, QObject* parent = nullptr);
    ~QtAudioOutput() override;

    int start(const QByteArray& voice) override;
    qint64 position() const override;
    void close() override;
    bool isOpen() const override { return sink_ != nullptr; }

private:
    int fail(int error);
    void stateChanged(QAudio::State state);

    Prompter& prompter_;
    QAudioSink* sink_ = nullptr;            // child of this
    VoicePlaybackDevice* device_ = nullptr; // child of this
    qint64 length_ = 0;                     // GSM bytes of whole blocks queued
    bool inSignal_ = false;
};

} // namespace lsn
