/*
 * Records a PulseAudio source into memory through a threaded main loop, whose own thread delivers
 * the samples. start() connects the context and then the stream, sleeping on the loop until a
 * state callback signals it; after that readable() appends samples while the caller asks for the
 * time or for a copy. LoopLock guards what both threads touch. onsets() needs no connection: it
 * finds where sounds begin in a copy already taken.
 */
#include "MonitorRecorder.h"

#include <cstdlib>
#include <cstring>
#include <pulse/pulseaudio.h>

namespace lsn::test {

namespace {

constexpr pa_sample_spec kSpec{PA_SAMPLE_S16LE, MonitorRecorder::kRate, 1};

class LoopLock
{
public:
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

} // namespace

// The callbacks are cleared and the connections closed under the lock, so the loop's thread cannot
// call into this object afterwards. The inner scope then gives the lock back, because stopping the
// loop waits for its thread, which would never finish while the lock is held here. Once the thread
// is gone, the context can be released without locking.
MonitorRecorder::~MonitorRecorder()
{
    if (loop_ == nullptr)
        return;
    {
        const LoopLock lock(loop_);
        if (stream_ != nullptr) {
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
        }
    }
    pa_threaded_mainloop_stop(loop_);
    if (context_ != nullptr)
        pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

void MonitorRecorder::stateChanged(void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

bool MonitorRecorder::start(const QString& source)
{
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "monitor recorder");
    pa_context_set_state_callback(
        context_, [](pa_context*, void* loop) { stateChanged(loop); }, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0) {
        error_ = "no sound server";
        return false;
    }
    const LoopLock lock(loop_);
    // Waiting gives up the lock while asleep and holds it again on return, so the loop's thread
    // can run the callbacks. A wake-up says only that something changed, hence the state is read
    // again on each round.
    while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            error_ = "the sound server refused the connection";
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    stream_ = pa_stream_new(context_, "monitor", &kSpec, nullptr);
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* loop) { stateChanged(loop); }, loop_);
    pa_stream_set_read_callback(stream_, &MonitorRecorder::readable, this);
    // Small fragments, so samples arrive soon after they are captured.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    // 10 ms at 8000 samples of 2 bytes each make fragments of 160 bytes.
    attributes.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(10 * PA_USEC_PER_MSEC, &kSpec));
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    const QByteArray name = source.toUtf8();
    if (pa_stream_connect_record(stream_, name.constData(), &attributes, flags) < 0) {
        error_ = "the monitor did not open";
        return false;
    }
    while (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
            error_ = "the monitor did not open";
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    return true;
}

// Runs on the loop's thread, which already holds the lock, so samples_ is changed without taking
// it. A fragment that was peeked must be dropped before the next peek, or the same data would come
// again. Holes are filled with zeros to keep later sample indexes in line with the time.
void MonitorRecorder::readable(pa_stream* stream, size_t, void* self)
{
    auto& samples = static_cast<MonitorRecorder*>(self)->samples_;
    const void* data = nullptr;
    size_t size = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &size) == 0 &&
           size > 0) {
        const size_t count = size / sizeof(qint16);
        if (data == nullptr) {
            samples.insert(samples.end(), count, 0); // a hole: silence
        } else {
            const size_t at = samples.size();
            samples.resize(at + count);
            std::memcpy(samples.data() + at, data, count * sizeof(qint16));
        }
        pa_stream_drop(stream);
    }
}

qint64 MonitorRecorder::nowUsecs() const
{
    if (stream_ == nullptr)
        return -1;
    const LoopLock lock(loop_);
    pa_usec_t time = 0;
    if (pa_stream_get_time(stream_, &time) < 0)
        return -1;
    return qint64(time);
}

std::vector<qint16> MonitorRecorder::samples() const
{
    if (loop_ == nullptr)
        return {};
    const LoopLock lock(loop_);
    return samples_;
}

std::vector<qint64> MonitorRecorder::onsets(const std::vector<qint16>& samples, int threshold,
                                            int quietMs)
{
    std::vector<qint64> found;
    const qint64 quietSamples = qint64(quietMs) * kRate / 1000;
    // Starting one step beyond the quiet span lets a sound at index 0 count. With quietMs 100 the
    // span is 800 samples: loud samples at 1000, 1500 and 2301 give onsets 1000 and 2301, since
    // 1500 follows too soon and 2301 has 800 quiet samples before it.
    qint64 lastLoud = -quietSamples - 1;
    for (qint64 i = 0; i < qint64(samples.size()); ++i) {
        if (std::abs(int(samples[size_t(i)])) < threshold)
            continue;
        if (i - lastLoud > quietSamples)
            found.push_back(i);
        lastLoud = i;
    }
    return found;
}

} // namespace lsn::test
