#pragma once

#include <QString>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace lsn::test {

// Records a source of the sound server (the null sink's monitor: what the
// sink plays) at 8 kHz mono 16-bit, with the server's timing: nowUsecs()
// tells where in the recording the source is at this moment, so an event in
// the program can be placed among the recorded samples.
class MonitorRecorder
{
public:
    static constexpr int kRate = 8000;

    MonitorRecorder() = default;
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Starts recording `source` on the server named in PULSE_SERVER; false
    // with error() when it does not open.
    bool start(const QString& source);
    QString error() const { return error_; }

    // The recording's time, in microseconds from its first sample, of the
    // sample the source captures now; -1 before the server's first timing.
    qint64 nowUsecs() const;
    // What was recorded so far.
    std::vector<qint16> samples() const;

    // The first sample of every sound louder than `threshold` that follows
    // at least `quietMs` of quiet, as sample indexes.
    static std::vector<qint64> onsets(const std::vector<qint16>& samples, int threshold,
                                      int quietMs);

private:
    static void stateChanged(void* loop);
    static void readable(pa_stream* stream, size_t bytes, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<qint16> samples_; // under the loop's lock
    QString error_;
};

} // namespace lsn::test
