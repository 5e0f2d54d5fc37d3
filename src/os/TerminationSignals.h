#pragma once

#include <functional>
#include <thread>

namespace lsn {

// SIGTERM and SIGINT as a request to quit, so that a window that is told to
// end (a session logging out, `kill`) closes as if the user had quit: its
// settings are kept and its workers are stopped and joined. The signal only
// writes to a pipe; a watcher thread of its own reads it and calls
// `onSignal` there, never in the handler, so `onSignal` may take locks and
// post to the window's thread even while that thread is busy drawing. A
// second signal ends the process the usual way: the handlers are given back
// on the first.
//
// One at a time per process; the handlers are given back when it goes.
class TerminationSignals
{
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The handlers are in place (false when another instance holds them or
    // the pipe could not be made).
    bool isActive() const { return active_; }

private:
    void watch();

    std::function<void()> onSignal_;
    int pipe_[2] = {-1, -1};
    bool active_ = false;
    std::thread watcher_;
};

} // namespace lsn
