/*
 * Plays one voice at a time through a PulseAudio stream that pulls its data: start() prepares the
 * voice and connects the stream, then feed() decodes, stretches and writes whenever the server has
 * room. The playback state is shared with the library's thread and guarded by the main loop's
 * lock; callbacks run with it held, other callers take it through LoopLock. The listening position
 * is derived from frames written minus latency, mapped back through the stretcher to the voice's
 * own time. Once the server has run dry, a steady clock carries it to the end.
 */
#include "media/audio/PulseAudioOutput.h"

#include "core/audio/AudioMessages.h"
#include "core/audio/VoiceFormat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

namespace lsn {

namespace {

// Mono 16-bit, so one frame is exactly one qint16; feed() relies on this when it counts samples as
// frames.
constexpr pa_sample_spec kVoiceSampleFormat{PA_SAMPLE_S16LE, AudioPacket::kSampleRate, 1};
constexpr qint64 kBlocksPerStep = 5; // 200 ms decoded at a time

// Monotonic, so a change of the wall clock during playback cannot make the position jump.
qint64 steadyUsecs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Holds the main loop's lock for a scope.
class LoopLock
{
public:
    // Not for use inside the library's callbacks: they run on the loop's own thread, which already
    // holds the lock. Code reached from them calls the Locked variants instead.
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// A server that accepted the connection but never answers must not hang
// the window: waits for it give up after this long.
constexpr pa_usec_t kAnswerGuardUsec = 5 * PA_USEC_PER_SEC;

// Waits on the locked main loop until `done` holds; false when the guard ran
// out first.
template <typename Done>
bool waitForServer(pa_threaded_mainloop* loop, pa_context* context, Done done)
{
    // Lives on this stack frame while the timer callback points at it, so the timer has to be
    // freed before returning.
    struct Guard
    {
        pa_threaded_mainloop* loop;
        bool expired = false;
    } guard{loop};
    pa_time_event* event = pa_context_rttime_new(
        context, pa_rtclock_now() + kAnswerGuardUsec,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* g = static_cast<Guard*>(data);
            g->expired = true;
            pa_threaded_mainloop_signal(g->loop, 0);
        },
        &guard);
    bool answered = true;
    // Waiting releases the lock and may wake for any signal, so the condition is tested again each
    // time. It is tested before the guard, so an answer that arrives together with the timeout
    // still counts.
    while (!done()) {
        if (guard.expired) {
            answered = false;
            break;
        }
        pa_threaded_mainloop_wait(loop);
    }
    if (event != nullptr)
        pa_threaded_mainloop_get_api(loop)->time_free(event);
    return answered;
}

} // namespace

// Each failed step returns early and leaves the later pointers null, which is why the other
// methods test loop_ first. The result of the wait is not kept, because isConnected() reads the
// context's state afresh.
PulseAudioOutput::PulseAudioOutput(Prompter& prompter) : prompter_(prompter)
{
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr)
        return;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "lsn");
    if (context_ == nullptr)
        return;
    // Set before connecting so that no state change goes unsignalled and leaves the wait below
    // asleep.
    pa_context_set_state_callback(context_, &PulseAudioOutput::contextStateChanged, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return;
    if (pa_threaded_mainloop_start(loop_) < 0)
        return;
    const LoopLock lock(loop_);
    waitForServer(loop_, context_, [this] {
        // Ends on success and also on failure or termination, so a refused connection does not sit
        // out the full five seconds.
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
}

PulseAudioOutput::~PulseAudioOutput()
{
    if (loop_ != nullptr) {
        {
            // The lock must be released before the loop is stopped: stopping joins the loop's
            // thread, which needs the lock to finish. The context is released before the loop is
            // freed because it works through the loop's API.
            const LoopLock lock(loop_);
            closeLocked();
            if (context_ != nullptr) {
                pa_context_set_state_callback(context_, nullptr, nullptr);
                pa_context_disconnect(context_);
            }
        }
        pa_threaded_mainloop_stop(loop_);
    }
    if (context_ != nullptr)
        pa_context_unref(context_);
    if (loop_ != nullptr)
        pa_threaded_mainloop_free(loop_);
}

bool PulseAudioOutput::isConnected() const
{
    if (loop_ == nullptr || context_ == nullptr)
        return false;
    const LoopLock lock(loop_);
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

int PulseAudioOutput::start(const QByteArray& voice)
{
    close();
    // Only whole blocks can be decoded, so a partial block at the end is dropped. A voice shorter
    // than one block returns success without opening anything.
    const qint64 length = voice.size() / AudioPacket::kBlockBytes * AudioPacket::kBlockBytes;
    if (length == 0)
        return audioerror::kOk;
    if (!isConnected())
        return fail(audioerror::kNoDevice);

    const LoopLock lock(loop_);
    voice_ = voice.left(length);
    nextBlock_ = 0;
    pcm_.clear();
    pcmAt_ = 0;
    // GSM decoding carries state from frame to frame, so a decoder left from the previous voice
    // would colour the start of this one.
    decoder_.emplace();
    stretcher_.emplace();
    stretcher_->setTempo(speed_);
    writtenFrames_ = 0;
    // kBytes encoded bytes last one second. This length is in the voice's own time, whatever the
    // tempo, and caps the heard position.
    lengthUs_ = length * 1'000'000 / AudioPacket::kBytes;
    triggered_ = false;
    drainedAt_.reset();

    stream_ = pa_stream_new(context_, "voice", &kVoiceSampleFormat, nullptr);
    if (stream_ == nullptr)
        return fail(audioerror::kDeviceBusy);
    // The callbacks go in before the stream connects, and all playback state is reset before that,
    // because the server's first request can reach feed() while start() is still waiting below.
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::streamStateChanged, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::streamWritable, this);
    pa_stream_set_underflow_callback(stream_, &PulseAudioOutput::streamUnderflow, this);
    // A short queue ahead of the device, as a desktop runs; PULSE_LATENCY_MSEC
    // overrides it inside the library. The timing flags give a position that
    // moves smoothly between the server's updates.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    // 40 ms of 8 kHz mono 16-bit sound is 640 bytes. The fields set to -1 leave the choice to the
    // server, and PA_STREAM_ADJUST_LATENCY makes the target cover the device's buffer too.
    attributes.tlength = static_cast<uint32_t>(
        pa_usec_to_bytes(kTargetLatencyMs * PA_USEC_PER_MSEC, &kVoiceSampleFormat));
    attributes.prebuf = static_cast<uint32_t>(-1);
    attributes.minreq = static_cast<uint32_t>(-1);
    attributes.fragsize = static_cast<uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    pa_cvolume volume{};
    // At full volume no value is passed, which leaves the stream's initial volume to the server.
    const bool quieter = volume_ < 1.0;
    if (quieter)
        pa_cvolume_set(&volume, 1, pa_sw_volume_from_linear(volume_));
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags,
                                   quieter ? &volume : nullptr, nullptr) < 0) {
        closeLocked();
        return fail(audioerror::kDeviceBusy);
    }
    const bool answered = waitForServer(loop_, context_, [this] {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (!answered || pa_stream_get_state(stream_) != PA_STREAM_READY) {
        closeLocked();
        return fail(audioerror::kDeviceBusy);
    }
    // Atomic because isOpen() reads it without the lock.
    open_ = true;
    return audioerror::kOk;
}

qint64 PulseAudioOutput::position() const
{
    // The heard time is negative until the first sample arrives; here that shows as 0. The result
    // is an offset in encoded bytes, so 500,000 µs gives half of kBytes.
    return std::max<qint64>(heardUsecs(), 0) * AudioPacket::kBytes / 1'000'000;
}

qint64 PulseAudioOutput::heardUsecs() const
{
    if (loop_ == nullptr)
        return 0;
    const LoopLock lock(loop_);
    return heardLocked();
}

// Written minus the latency: the latency of a playback stream is how long
// what is written now takes to be heard, the server's queue and the
// device's own delay together, so the difference is the voice's moment at
// the listener. It is negative until the first sample gets there.
qint64 PulseAudioOutput::heardLocked() const
{
    if (stream_ == nullptr)
        return 0;
    // Once the server has nothing left its timing stands still, a device's
    // delay short of the end; the rest plays out at the clock's pace.
    if (drainedAt_) {
        // With the server drained at 2,000,000 µs, 30,000 µs ago and at tempo 1.5, the position is
        // 2,045,000 µs, or the voice's length if that is less.
        const double since = double(steadyUsecs() - drainedAt_->second) * drainedTempo_;
        return std::min(drainedAt_->first + static_cast<qint64>(since), lengthUs_);
    }
    pa_usec_t latency = 0;
    int negative = 0;
    const qint64 writtenUs = writtenFrames_ * 1'000'000 / AudioPacket::kSampleRate;
    // The written time never drops below zero, so this returns -1, a value that cannot be mistaken
    // for the first moment of sound.
    if (pa_stream_get_latency(stream_, &latency, &negative) < 0)
        return std::min<qint64>(writtenUs, 0) - 1; // no timing yet: nothing heard
    // Both sides are in played time, after stretching. With 8,000 frames written at 8 kHz and a
    // latency of 60,000 µs, 940,000 µs have been played, which is frame 7,520 for the stretcher to
    // map back.
    const qint64 played = negative ? writtenUs + qint64(latency) : writtenUs - qint64(latency);
    if (played <= 0)
        return played;
    // What was played, in the voice's own time.
    constexpr double kUsecsPerFrame = 1'000'000.0 / AudioPacket::kSampleRate;
    const double voiceFrame = stretcher_->voiceFrameAt(double(played) / kUsecsPerFrame);
    return std::min(std::llround(voiceFrame * kUsecsPerFrame), lengthUs_);
}

qint64 PulseAudioOutput::latencyUsecs() const
{
    if (loop_ == nullptr)
        return 0;
    const LoopLock lock(loop_);
    pa_usec_t latency = 0;
    int negative = 0;
    if (stream_ == nullptr || pa_stream_get_latency(stream_, &latency, &negative) < 0)
        return 0;
    return negative ? -qint64(latency) : qint64(latency);
}

bool PulseAudioOutput::setSpeed(double speed)
{
    if (loop_ == nullptr)
        return false;
    const LoopLock lock(loop_);
    // Kept even when nothing is playing, so the next start() begins at this tempo.
    speed_ = std::clamp(speed, VoiceStretcher::kMinTempo, VoiceStretcher::kMaxTempo);
    if (stretcher_)
        stretcher_->setTempo(speed_);
    return true;
}

void PulseAudioOutput::setVolume(double volume)
{
    if (loop_ == nullptr)
        return;
    const LoopLock lock(loop_);
    volume_ = std::clamp(volume, 0.0, 1.0);
    applyVolumeLocked();
}

void PulseAudioOutput::applyVolumeLocked()
{
    if (stream_ == nullptr || context_ == nullptr)
        return;
    pa_cvolume volume{};
    pa_cvolume_set(&volume, 1, pa_sw_volume_from_linear(volume_));
    // Addresses this stream alone, not the whole device. Releasing the operation does not cancel
    // it; the request goes out and its outcome is not waited for.
    pa_operation* operation = pa_context_set_sink_input_volume(
        context_, pa_stream_get_index(stream_), &volume, nullptr, nullptr);
    if (operation != nullptr)
        pa_operation_unref(operation);
}

void PulseAudioOutput::close()
{
    if (loop_ == nullptr)
        return;
    const LoopLock lock(loop_);
    closeLocked();
}

void PulseAudioOutput::closeLocked()
{
    open_ = false;
    if (stream_ != nullptr) {
        // Detached first, so that disconnecting cannot call back into an output that is being
        // taken apart.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        // Whatever the server still holds is dropped, not played out.
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    voice_.clear();
    pcm_.clear();
    pcmAt_ = 0;
    // Goes only after stream_ is null: heardLocked() uses the stretcher whenever a stream exists.
    stretcher_.reset();
    lengthUs_ = 0;
}

int PulseAudioOutput::fail(int error)
{
    prompter_.showMessage(outputOpenFailedText(error), MessageIcon::Warning);
    return error;
}

void PulseAudioOutput::contextStateChanged(pa_context*, void* self)
{
    // Wakes waitForServer(), which then reads the new state itself.
    pa_threaded_mainloop_signal(static_cast<PulseAudioOutput*>(self)->loop_, 0);
}

void PulseAudioOutput::streamStateChanged(pa_stream*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<PulseAudioOutput*>(self)->loop_, 0);
}

void PulseAudioOutput::streamWritable(pa_stream*, size_t bytes, void* self)
{
    static_cast<PulseAudioOutput*>(self)->feed(bytes);
}

void PulseAudioOutput::streamUnderflow(pa_stream*, void* self)
{
    auto& output = *static_cast<PulseAudioOutput*>(self);
    // An underflow before the whole voice is written is only a gap, and playback resumes with the
    // next write. The first one after the trigger marks the end; later ones must not restart the
    // clock.
    if (output.triggered_ && !output.drainedAt_) {
        // Read before drainedAt_ is set, so it still comes from the stream's timing rather than
        // from the clock that starts here.
        const qint64 heard = output.heardLocked();
        output.drainedAt_ = std::make_pair(heard, steadyUsecs());
        output.drainedTempo_ = output.stretcher_ ? output.stretcher_->tempo() : 1.0;
    }
}

void PulseAudioOutput::feed(size_t bytes)
{
    if (stream_ == nullptr)
        return;
    const qint64 blocks = voice_.size() / AudioPacket::kBlockBytes;
    // A request for 640 bytes is 320 samples.
    size_t wanted = bytes / sizeof(qint16);
    while (wanted > 0) {
        if (pcmAt_ == pcm_.size()) {
            if (nextBlock_ >= blocks)
                break;
            pcm_.clear();
            pcmAt_ = 0;
            // The last step may be shorter: a voice of 12 blocks is decoded as 5, 5 and 2.
            const qint64 step = std::min(kBlocksPerStep, blocks - nextBlock_);
            decoded_.clear();
            decoder_->decode(voice_.constData() + nextBlock_ * AudioPacket::kBlockBytes,
                             step * AudioPacket::kBlockBytes, decoded_);
            nextBlock_ += step;
            stretcher_->put(decoded_.data(), decoded_.size());
            // After the last block the stretcher is told to give up what it still holds back, or
            // the voice's tail would be lost.
            if (nextBlock_ >= blocks)
                stretcher_->finish();
            stretcher_->take(pcm_);
            // The stretcher may have returned nothing yet; going round again then decodes the next
            // step, or leaves the loop when the voice is used up.
            continue;
        }
        const size_t count = std::min(wanted, pcm_.size() - pcmAt_);
        // Without a free callback the library copies the samples, so pcm_ can be refilled straight
        // away. A failed write leaves the counters as they were, so the position does not count
        // unsent sound.
        if (pa_stream_write(stream_, pcm_.data() + pcmAt_, count * sizeof(qint16), nullptr, 0,
                            PA_SEEK_RELATIVE) < 0)
            return;
        pcmAt_ += count;
        writtenFrames_ += qint64(count);
        wanted -= count;
    }
    // A voice shorter than the server's start threshold must start anyway,
    // and the end of any voice must be played out rather than wait for more.
    if (!triggered_ && nextBlock_ >= blocks && pcmAt_ == pcm_.size()) {
        // Set once per voice. It also tells streamUnderflow() that the next time the server runs
        // out is the real end.
        triggered_ = true;
        pa_operation* operation = pa_stream_trigger(stream_, nullptr, nullptr);
        if (operation != nullptr)
            pa_operation_unref(operation);
    }
}

} // namespace lsn
