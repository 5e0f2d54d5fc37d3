#pragma once

#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// The playback thread: replays a page's records in step with its voice.
//
// The voice is queued to the sound output in one piece; the thread paces the
// records by their recorded delays and only watches the voice's second so
// that a drawing that fell behind catches up. The window drives it from its
// user-interface thread (startPage, pausePlayback, stop, audioSecond); the
// thread reaches the window through PlaybackHost.
namespace lsn {

class AudioOutput;
class PageSurface;
class TStreamZLibListV3;

// The millisecond clock the thread paces by. Tests inject a virtual clock
// so the timing rules can be checked exactly.
class PlaybackClock
{
public:
    virtual ~PlaybackClock() = default;
    // Milliseconds since some fixed moment.
    virtual qint64 nowMs() = 0;
    // Sleeps about `ms` milliseconds; returns early when interrupt() is
    // called. A virtual clock advances by `ms` instead of sleeping.
    virtual void sleepMs(int ms) = 0;
    // Ends a sleep in progress (pause, stop, destruction).
    virtual void interrupt() = 0;
};

std::unique_ptr<PlaybackClock> systemPlaybackClock();

// What the thread needs of the window besides the interpreter's observer
// calls (pageEnded, drawingAt, ... arrive there, from the playback thread).
class PlaybackHost : public InterpreterObserver
{
public:
    // Synchronous, called on the playback thread: the lesson pause. The
    // window stops its clock timer, shows the pause window with `message`
    // and returns once it is dismissed (the thread then restarts the voice
    // at the record's second and the window restarts its timer in
    // lessonPauseEnded). The sound output is already closed. While waiting,
    // return as soon as the thread's isRunning() turns false: the window
    // paused, seeked or is closing, and its user-interface thread may be
    // waiting for this thread.
    virtual void lessonPause(const QString& /*message*/) {}
    // Called on the user-interface thread after the voice restarted.
    virtual void lessonPauseEnded() {}
    // At the end of a page: whether the page's sound-track window or Flash
    // movie still plays, in which case the page stays and pageEnded() is
    // not called. Called on the playback thread; answer from a flag.
    virtual bool pageObjectsStillPlaying() { return false; }
    // Called on the playback thread each time it has applied a record, so
    // the view can show it at the next frame, and once more when a
    // fast-forward that outlasted the window's wait is drawn. (A fast-forward
    // drawn within that wait is shown when startPage returns.)
    virtual void recordDrawn() {}
    // Called on the user-interface thread while it waits for a fast-forward
    // that the playback thread draws: runs the window steps the drawing has
    // asked for meanwhile (page objects met on the way), as the event loop
    // would.
    virtual void runWindowSteps() {}
    // The thread was paused, stopped or is ending (from whichever thread did
    // it): a host waiting on the playback thread for its window looks again
    // whether it should give up.
    virtual void playbackInterrupted() {}
};

// How the thread draws a page of a given format version: the timed player's
// way, or the dubbing window's.
using PlaybackProfileFor = std::function<PlaybackProfile(int fileVersion)>;

class TDrawThread
{
public:
    // The surface, output and host must outlive the thread. The thread runs
    // from construction and blocks until a page is started.
    TDrawThread(PageSurface& surface, AudioOutput& output, PlaybackHost& host,
                std::unique_ptr<PlaybackClock> clock = systemPlaybackClock(),
                PlaybackProfileFor profile = &PlaybackProfile::timedPlayer);
    // Ends the loop (within a few milliseconds) and joins the thread.
    ~TDrawThread();
    // The program is closing (any thread, for good): the loop ends after the
    // record in hand, a fast-forward in progress on another thread returns
    // early, and later starts draw nothing. Only the destructor follows.
    void terminate();
    TDrawThread(const TDrawThread&) = delete;
    TDrawThread& operator=(const TDrawThread&) = delete;

    // Starting, seeking or resuming (user-interface thread): pause, wait for
    // the record in hand, close the output, set the page up in timed mode
    // with its voice positioned at `startSecond`, call `afterSetup` (the
    // window replays notes there), then beginPlayback(). `page` is shared:
    // the window keeps its own reference. Lesson pauses before
    // `startSecond` were seen already and are not shown again.
    //
    // The records before `startSecond` are drawn by the playback thread, so
    // that a page asking for seconds of drawing leaves the window's thread
    // free (to see a quit). The caller waits for them up to kForwardGraceMs,
    // so an ordinary page is complete when this returns; a longer one shows
    // as it comes and its voice starts once it is drawn. A pause, a stop or
    // another start ends a fast-forward still under way.
    void startPage(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup, int startSecond,
                   const std::function<void()>& afterSetup = {});
    // The same set-up and the records before `startSecond` drawn at once,
    // but nothing plays: no voice, the thread stays paused. A seek while
    // paused shows the page where the resume will start.
    void showPageAt(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup,
                    int startSecond, const std::function<void()>& afterSetup = {});

    // PlayingFlag := false and the wake event reset; a wait in progress ends
    // within a few milliseconds and the thread blocks after its record. The
    // sound output is left to the caller. Any thread may call it.
    void pausePlayback();
    // The page end the thread reported last belongs to the page as it plays
    // now. A report sent before a stop, a seek or another start is stale,
    // even when it arrives while the current page rests at its end.
    bool endReportIsCurrent() const;
    // PlayingFlag := true, FastForward on the playback thread (waited for up
    // to kForwardGraceMs), wake. Does nothing while the thread runs.
    void beginPlayback();
    // How long a start waits for its fast-forward before it returns with the
    // drawing still under way: longer than the seek near the end of an
    // hour-long page takes, short against the half second a quit may take.
    static constexpr int kForwardGraceMs = 200;
    // Blocks (up to `timeoutMs`) until no fast-forward is under way (or the
    // thread was paused); the voice of a start that outlasted the window's
    // wait starts on the window's thread afterwards.
    bool waitForwarded(int timeoutMs);
    // The window's stop: pause, close the output, rewind the page's streams.
    void stop();
    // Blocks (up to `timeoutMs`) until the thread is not applying a record.
    bool waitIdle(int timeoutMs);

    // How fast the page plays (0.5 to 2, 1 by default), any thread, at any
    // time: the records' delays are divided by it and, after the voice ended,
    // the page's clock runs that much faster. While the voice plays it is the
    // clock, so the output is given the same speed (the caller's part).
    // Seconds stay the page's own seconds.
    void setSpeed(double speed);
    double speed() const;

    // Whether the wake event is set.
    bool isRunning() const;
    // The window's clock (user-interface thread, every 500 ms): the voice's
    // page second when the voice plays, otherwise the last record's second
    // (0 for records made before the recording).
    quint16 audioSecond();
    bool audioOk() const;
    qint16 lastRecordTime() const;
    int startSecond() const;

    // The page being played (null before the first) and its interpreter
    // (layers, stroke index); touch the interpreter only while paused or
    // under the surface's lock.
    std::shared_ptr<TStreamZLibListV3> page() const;
    EventInterpreter& interpreter();

    // Where the faults playback goes past are reported: records skipped,
    // page set-up, failed passes of the thread and window steps. Set it
    // before the first page is started; it is called on the thread where
    // the fault happened.
    void setDiagnostics(const DiagnosticsCallback& callback);

private:
    void setPageUp(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup, int startSecond,
                   const std::function<void()>& afterSetup);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lsn
