#include "PulseTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace lsn::test {

namespace {

constexpr int kStartupGuardMs = 20000; // a stuck start-up fails rather than hangs

bool serverAnswers(const QString& address)
{
    const QString pactl = QStandardPaths::findExecutable("pactl");
    if (pactl.isEmpty())
        return false;
    QProcess info;
    info.start(pactl, {"--server=" + address, "info"});
    // A pactl that cannot be started, hangs for 5 seconds, crashes or exits with an error counts
    // as no answer.
    return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
           info.exitCode() == 0;
}

// Children of a test die with it, even when it crashes: a server left behind
// would run for ever (it is told never to exit when idle).
void dieWithParent(QProcess& process)
{
    // The modifier runs in the child between fork and exec, so it must stay limited to calls that
    // are allowed there, and it has to be set before start(). The signal setting survives the
    // exec. Linux sends the signal when the thread that started the child ends, so that thread
    // should live as long as the server is needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// The null sink's current latency in microseconds; -1 when unknown.
qint64 sinkLatencyUs(const QString& address)
{
    QProcess list;
    list.start(QStandardPaths::findExecutable("pactl"), {"--server=" + address, "list", "sinks"});
    if (!list.waitForFinished(5000) || list.exitCode() != 0)
        return -1;
    // The first sink listed decides: "Latency: 23000 usec" gives 23000.
    static const QRegularExpression latency(QStringLiteral("Latency: (\\d+) usec"));
    const QRegularExpressionMatch match =
        latency.match(QString::fromUtf8(list.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void stopChild(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate(); // SIGTERM to our own child only
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

PulseTestServer::~PulseTestServer()
{
    // The recording is a client of the server, so it ends first and does not see its connection
    // break.
    stopChild(pacer_);
    stopChild(process_);
}

QString PulseTestServer::address() const
{
    return "unix:" + dir_.filePath("run/native");
}

bool PulseTestServer::answers() const
{
    return serverAnswers(address());
}

bool PulseTestServer::start()
{
    const QString program = QStandardPaths::findExecutable("pulseaudio");
    if (program.isEmpty() || QStandardPaths::findExecutable("pactl").isEmpty() ||
        QStandardPaths::findExecutable("pacat").isEmpty()) {
        error_ =
            "pulseaudio, pactl or pacat is not installed (scripts/install-deps.sh installs them)";
        return false;
    }
    if (!dir_.isValid()) {
        error_ = "no temporary folder";
        return false;
    }
    const QDir root(dir_.path());
    for (const char* sub : {"run", "home"}) {
        root.mkdir(sub);
        QFile::setPermissions(root.filePath(sub),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile script(root.filePath("server.pa"));
    if (!script.open(QIODevice::WriteOnly)) {
        error_ = "cannot write the server script";
        return false;
    }
    script.write(QStringLiteral(
                     "load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                     "load-module module-null-sink sink_name=nullsink rate=48000\n"
                     "load-module module-remap-source source_name=loopmic master=nullsink.monitor\n"
                     "set-default-sink nullsink\n"
                     "set-default-source loopmic\n")
                     .arg(root.filePath("run/native"))
                     .toUtf8());
    if (source_ == Source::Tone440)
        script.write("load-module module-sine sink=nullsink frequency=440\n");
    script.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", root.filePath("run"));
    env.remove("PULSE_SERVER");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    dieWithParent(process_);
    process_.start(program, {"-n", "-F", script.fileName(), "--daemonize=no", "--exit-idle-time=-1",
                             "--use-pid-file=no", "--log-target=stderr"});
    if (!process_.waitForStarted(5000)) {
        error_ = "pulseaudio did not start: " + process_.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartupGuardMs) {
        if (process_.state() == QProcess::NotRunning) {
            error_ = "pulseaudio exited: " + QString::fromLocal8Bit(process_.readAll()).trimmed();
            return false;
        }
        if (answers())
            return pacing_ == Pacing::Unpaced || startPacer();
        QThread::msleep(50);
    }
    error_ = "pulseaudio did not answer";
    return false;
}

bool PulseTestServer::startPacer()
{
    pacer_.setStandardOutputFile(QProcess::nullDevice());
    pacer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dieWithParent(pacer_);
    pacer_.start(QStandardPaths::findExecutable("pacat"),
                 {"--server=" + address(), "--record", "--latency-msec=20", "--raw",
                  "--device=nullsink.monitor"});
    if (!pacer_.waitForStarted(5000)) {
        error_ = "pacat did not start: " + pacer_.errorString();
        return false;
    }
    // Ready once the block the sink was working on when it connected has run out.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartupGuardMs) {
        const qint64 latency = sinkLatencyUs(address());
        // The limit is 100 ms: a sink still busy with a long block may show 1800000 and is asked
        // again, as is one whose latency is unknown (-1).
        if (latency >= 0 && latency < 100000)
            return true;
        QThread::msleep(50);
    }
    error_ = "pacat did not connect";
    return false;
}

QString useTestSoundServer(PulseTestServer& own)
{
    // A server named explicitly is used as it is; the session's own server is
    // not, so that tests never play through someone's speakers.
    const QString given = qEnvironmentVariable("PULSE_SERVER");
    if (!given.isEmpty() && serverAnswers(given))
        return {};
    if (!own.start())
        return "no PulseAudio server could be started: " + own.error();
    // Set only after the server is up, so a failed start leaves the variable as it was. The caller
    // must keep `own` alive while sound is in use, because its destructor stops the server.
    qputenv("PULSE_SERVER", own.address().toLocal8Bit());
    return {};
}

} // namespace lsn::test
