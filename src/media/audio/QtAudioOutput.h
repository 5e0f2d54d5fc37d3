#pragma once

#include "core/audio/AudioOutput.h"
#include "core/prompt/Prompter.h"

#include <QAudio>
#include <QObject>
#include <QTimer>
#include <atomic>

class QAudioSink;

namespace lsn {

class VoicePlaybackDevice;

// Playback on the default output device through Qt Multimedia, where the
// sound server's own library is not available. The voice is decoded as the
// sink pulls it; the position comes from the microseconds the sink reports
// as processed, counted in GSM bytes. The sink reports no latency, so this
// position runs ahead of what is heard by the device's delay.
class QtAudioOutput : public QObject, public AudioOutput
{
public:
    // `prompter` shows the failure texts and must outlive the output.
    explicit QtAudioOutput(Prompter& prompter, QObject* parent = nullptr);
    ~QtAudioOutput() override;

    int start(const QByteArray& voice) override;
    qint64 position() const override;
    // The sink's answer as last polled on this object's thread (every few
    // milliseconds while playing), for readers on other threads.
    qint64 heardUsecs() const override { return polledUs_; }
    void close() override;
    bool isOpen() const override { return sink_ != nullptr; }
    bool setSpeed(double speed) override;
    void setVolume(double volume) override;

private:
    int fail(int error);
    void stateChanged(QAudio::State state);

    Prompter& prompter_;
    QAudioSink* sink_ = nullptr;            // child of this
    VoicePlaybackDevice* device_ = nullptr; // child of this
    qint64 length_ = 0;                     // GSM bytes of whole blocks queued
    double speed_ = 1.0;
    double volume_ = 1.0;
    bool inSignal_ = false;
    QTimer poll_;
    std::atomic<qint64> polledUs_{0};
};

} // namespace lsn
