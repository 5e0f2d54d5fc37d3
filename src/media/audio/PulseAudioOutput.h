#pragma once

#include "core/audio/AudioOutput.h"
#include "core/audio/GsmCodec.h"
#include "core/prompt/Prompter.h"
#include "media/audio/VoiceStretcher.h"

#include <atomic>
#include <optional>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace lsn {

// Playback through the sound server's own client library, which reports
// what the listener hears: the stream's position minus the server's and the
// device's latency, interpolated between the server's timing updates. The
// voice is decoded as the server asks for it, on the client library's
// thread. Any thread may read heardUsecs(); the rest belongs to the thread
// that created the output.
class PulseAudioOutput : public AudioOutput
{
public:
    // Connects to the sound server (PULSE_SERVER, or the session's) without
    // starting one. Whether that worked is isConnected(); nothing is shown.
    explicit PulseAudioOutput(Prompter& prompter);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    bool isConnected() const;

    int start(const QByteArray& voice) override;
    qint64 position() const override;
    qint64 heardUsecs() const override;
    void close() override;
    bool isOpen() const override { return open_; }
    // What the server reports as the stream's latency now (queue and device),
    // in microseconds; 0 when closed or not known yet. Any thread.
    qint64 latencyUsecs() const;
    // The voice is time-stretched as it is decoded; what the server already
    // holds plays out at the pace it was written with.
    bool setSpeed(double speed) override;
    // The stream's own volume on the server.
    void setVolume(double volume) override;

    // Frames the stream asks for ahead of the listener when nothing else
    // (PULSE_LATENCY_MSEC) says otherwise: a desktop's low latency.
    static constexpr int kTargetLatencyMs = 40;

private:
    static void contextStateChanged(pa_context* context, void* self);
    static void streamStateChanged(pa_stream* stream, void* self);
    static void streamWritable(pa_stream* stream, size_t bytes, void* self);
    static void streamUnderflow(pa_stream* stream, void* self);
    void feed(size_t bytes); // on the client library's thread, locked
    qint64 heardLocked() const;
    void applyVolumeLocked();
    void closeLocked();
    int fail(int error);

    Prompter& prompter_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;

    // Under the main loop's lock.
    QByteArray voice_;
    qint64 nextBlock_ = 0;
    std::vector<qint16> pcm_; // decoded, not yet written
    size_t pcmAt_ = 0;
    std::optional<GsmDecoder> decoder_;       // fresh for every voice
    std::optional<VoiceStretcher> stretcher_; // likewise
    std::vector<qint16> decoded_;             // a step of voice before stretching
    double speed_ = 1.0;
    double volume_ = 1.0;
    qint64 writtenFrames_ = 0; // played frames, after stretching
    qint64 lengthUs_ = 0;
    bool triggered_ = false;
    // When the server ran out after the whole voice was written: the heard
    // position then and the steady clock's microseconds; the rest plays at
    // the tempo it was stretched to.
    std::optional<std::pair<qint64, qint64>> drainedAt_;
    double drainedTempo_ = 1.0;

    std::atomic<bool> open_{false};
};

} // namespace lsn
