#include "support/MeasuredProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lsn::test {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// Reads what is there without waiting; false at the end of the stream.
bool drain(int fd, QByteArray& into)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, qsizetype(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && errno == EAGAIN;
    }
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

QString MeasuredRun::endText() const
{
    if (!started)
        return QStringLiteral("did not start");
    if (stoppedByGuard)
        return QStringLiteral("stopped after the hang guard");
    if (exited)
        return QStringLiteral("exit %1").arg(exitCode);
    return QStringLiteral("signal %1 (%2)").arg(signal).arg(QString::fromLatin1(strsignal(signal)));
}

MeasuredProcess::MeasuredProcess(QString program, QStringList arguments)
    : program_(std::move(program)), arguments_(std::move(arguments))
{}

void MeasuredProcess::replyOnCue(const QByteArray& cue, const QByteArray& reply)
{
    cue_ = cue;
    reply_ = reply;
}

MeasuredRun MeasuredProcess::run()
{
    MeasuredRun result;
    // Everything the child needs is made before the fork: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<std::string> argStrings{program_.toStdString()};
    for (const QString& argument : arguments_)
        argStrings.push_back(argument.toStdString());
    std::vector<std::string> envStrings;
    for (const QString& entry : environment_.toStringList())
        envStrings.push_back(entry.toStdString());
    std::vector<char*> argv, envp;
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2], inPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]), ::close(outPipe[1]);
        return result;
    }
    if (::pipe2(inPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]), ::close(outPipe[1]), ::close(errPipe[0]), ::close(errPipe[1]);
        return result;
    }
    const rlimit limit{rlim_t(addressSpaceLimit_), rlim_t(addressSpaceLimit_)};
    const bool limited = addressSpaceLimit_ > 0;

    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(inPipe[0], STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        if (limited)
            ::setrlimit(RLIMIT_AS, &limit);
        ::execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(inPipe[0]);
    int outFd = outPipe[0], errFd = errPipe[0], inFd = inPipe[1];
    if (pid < 0) {
        closeFd(outFd), closeFd(errFd), closeFd(inFd);
        return result;
    }
    result.started = true;
    // Without a cue to answer, the child reads an empty input.
    if (cue_.isEmpty())
        closeFd(inFd);
    ::fcntl(outFd, F_SETFL, O_NONBLOCK);
    ::fcntl(errFd, F_SETFL, O_NONBLOCK);
    int pidFd = int(::syscall(SYS_pidfd_open, pid, 0));

    const Clock::time_point guardEnd = start + std::chrono::seconds(guardSeconds_);
    Clock::time_point cueAt{};
    bool cueAnswered = cue_.isEmpty();
    for (;;) {
        std::vector<pollfd> fds;
        if (outFd >= 0)
            fds.push_back({outFd, POLLIN, 0});
        if (errFd >= 0)
            fds.push_back({errFd, POLLIN, 0});
        if (pidFd >= 0)
            fds.push_back({pidFd, POLLIN, 0});
        if (fds.empty())
            break; // both streams closed and no pidfd: wait below
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(guardEnd - Clock::now());
        if (left.count() <= 0 && !result.stoppedByGuard) {
            ::kill(pid, SIGKILL);
            result.stoppedByGuard = true;
        }
        const int ready = ::poll(fds.data(), nfds_t(fds.size()),
                                 result.stoppedByGuard ? -1 : int(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
            break;
        bool childEnded = false;
        for (const pollfd& p : fds) {
            if (!p.revents)
                continue;
            if (p.fd == pidFd) {
                childEnded = true;
            } else if (p.fd == outFd) {
                if (!drain(outFd, result.out))
                    closeFd(outFd);
            } else if (p.fd == errFd) {
                if (!drain(errFd, result.err))
                    closeFd(errFd);
            }
        }
        if (!cueAnswered && result.out.contains(cue_)) {
            cueAnswered = true;
            cueAt = Clock::now();
            if (::write(inFd, reply_.constData(), size_t(reply_.size())) < 0) {
                // The child is gone already; its end says why.
            }
            closeFd(inFd);
        }
        if (childEnded)
            break;
    }
    closeFd(pidFd);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const Clock::time_point end = Clock::now();
    // What the child wrote last, left in the pipes (held open by nobody now).
    if (outFd >= 0)
        drain(outFd, result.out);
    if (errFd >= 0)
        drain(errFd, result.err);
    closeFd(outFd), closeFd(errFd), closeFd(inFd);

    result.seconds = secondsSince(start, end);
    if (cueAt != Clock::time_point{})
        result.secondsAfterCue = secondsSince(cueAt, end);
    result.peakRssBytes = qint64(usage.ru_maxrss) * 1024;
    const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    result.cpuSeconds = cpu(usage.ru_utime) + cpu(usage.ru_stime);
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace lsn::test
