#include "os/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <unistd.h>

namespace lsn {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr char kSignalled = 's';
constexpr char kFinished = 'q';

// The pipe the handler writes to; -1 while no instance is active.
std::atomic<int> signalPipe{-1};
// Whether the handlers are ours; guards `previous`, which the watcher (on
// the first signal) and the destructor may both give back.
std::mutex handlersMutex;
bool handlersInstalled = false;
struct sigaction previous[std::size(kSignals)];

extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const char byte = kSignalled;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void giveHandlersBack()
{
    const std::lock_guard lock(handlersMutex);
    if (!handlersInstalled)
        return;
    handlersInstalled = false;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal))
{
    if (::pipe2(pipe_, O_CLOEXEC) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    int expected = -1;
    if (!signalPipe.compare_exchange_strong(expected, pipe_[1])) {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    watcher_ = std::thread([this] { watch(); });
    {
        const std::lock_guard lock(handlersMutex);
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &previous[i]);
        handlersInstalled = true;
    }
    active_ = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!active_)
        return;
    giveHandlersBack();
    signalPipe = -1;
    const char byte = kFinished;
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
    watcher_.join();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::watch()
{
    bool told = false;
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(pipe_[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == kFinished)
            return;
        // Asked once: the next signal is the usual one and ends the process.
        giveHandlersBack();
        if (!told && onSignal_) {
            told = true;
            onSignal_();
        }
    }
}

} // namespace lsn
