#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace lsn::test {

// How a child process ended and what it cost.
struct MeasuredRun
{
    bool started = false;
    bool exited = false;         // ended by exit(), not by a signal
    int exitCode = -1;           // when exited
    int signal = 0;              // the signal that ended it otherwise
    bool stoppedByGuard = false; // still running when the hang guard ran out
    QByteArray out;
    QByteArray err;
    qint64 peakRssBytes = 0;     // the child's largest resident set
    double seconds = 0;          // from start to its end
    double cpuSeconds = 0;       // user and system time of the child, all its threads
    double secondsAfterCue = -1; // from the reply to the cue to its end; -1 without one

    // "exit 0", "signal 9", "stopped after the hang guard", ...
    QString endText() const;
};

// Runs a program as a child process (fork and exec, no shell) and measures
// its peak memory from the kernel's own account (wait4's rusage), which
// QProcess cannot give. Its output is read as it comes, so a chatty child
// never blocks on a full pipe. A hang guard kills a child that outlives it:
// a broken build then fails instead of stopping the run; it is no limit on
// how fast the child must be.
class MeasuredProcess
{
public:
    MeasuredProcess(QString program, QStringList arguments);

    // The child's environment (the parent's by default).
    void setEnvironment(const QProcessEnvironment& environment) { environment_ = environment; }
    // RLIMIT_AS of the child, 0 for none: a runaway allocation ends the child
    // instead of swamping the machine.
    void setAddressSpaceLimit(qint64 bytes) { addressSpaceLimit_ = bytes; }
    void setHangGuardSeconds(int seconds) { guardSeconds_ = seconds; }
    // Once `cue` appears on the child's standard output, `reply` is written
    // to its standard input (which is otherwise empty).
    void replyOnCue(const QByteArray& cue, const QByteArray& reply);

    MeasuredRun run();

private:
    QString program_;
    QStringList arguments_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    qint64 addressSpaceLimit_ = 0;
    int guardSeconds_ = 300;
    QByteArray cue_;
    QByteArray reply_;
};

} // namespace lsn::test
