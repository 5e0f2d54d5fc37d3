#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace lsn::test {

// A private PulseAudio server for tests that need real sound: a null sink
// (everything played is consumed in real time) whose monitor is remapped into
// a source, so what is played can be captured again. It runs in user mode in
// a temporary folder, listens only on a unix socket there, and is stopped by
// its process id when the object goes away.
//
// A null sink works in blocks as long as the longest latency any stream
// allows, up to two seconds, which makes played time advance in jumps. A
// recording of its monitor asking for 20 ms runs beside the server for its
// whole life, so the sink keeps a real device's pace.
class PulseTestServer
{
public:
    // What the server's default source hears: only what is played on its
    // sink, or also a 440 Hz tone that the server itself plays there for its
    // whole life (a microphone that always says the same). The tone goes
    // through the paced sink because PulseAudio's sine source runs seconds
    // ahead of real time: it renders whole blocks at once.
    enum class Source { SinkMonitor, Tone440 };

    // Whether the monitor recording that keeps the sink at a real device's
    // pace runs. Without it the sink works in blocks as long as its clients
    // allow: a microphone that delivers at its own pace, set by what the
    // capture asks for.
    enum class Pacing { Paced, Unpaced };

    explicit PulseTestServer(Source source = Source::SinkMonitor, Pacing pacing = Pacing::Paced)
        : source_(source), pacing_(pacing)
    {}
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer&) = delete;
    PulseTestServer& operator=(const PulseTestServer&) = delete;

    // Starts the server and waits until it answers. False with error() when
    // there is no pulseaudio program or the server does not come up.
    bool start();

    // The value for PULSE_SERVER, e.g. "unix:/tmp/x/run/native".
    QString address() const;
    QString error() const { return error_; }

private:
    bool answers() const;
    bool startPacer();

    Source source_;
    Pacing pacing_;
    QTemporaryDir dir_;
    QProcess process_;
    QProcess pacer_;
    QString error_;
};

// Makes the Qt sound devices of this process use a server: the one named in
// PULSE_SERVER when it answers, else `own`, started here. Must run before the
// first use of QMediaDevices. Gives an empty string on success, else why no
// server is available.
QString useTestSoundServer(PulseTestServer& own);

} // namespace lsn::test
