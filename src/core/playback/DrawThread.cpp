#include "core/playback/DrawThread.h"

#include "core/audio/AudioOutput.h"
#include "core/audio/VoiceTrack.h"
#include "core/events/EventReader.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/StreamZLibListV3.h"
#include "core/playback/UiThreadCall.h"
#include "core/raster/Layer.h"
#include "core/raster/PageSurface.h"
#include "core/render/PlaybackPacer.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace lsn {
namespace {

// How long the page stays on screen after its last record before the window
// is told it ended.
constexpr int kPageEndPauseMs = 1000;
// A drawing without voice that fell further behind than this does not rush
// to make up the rest (after the machine was suspended, say).
constexpr qint64 kMaxCreditMs = 1000;
// A voice whose heard position stands still this long while it should play
// (the device went away, the server stopped) no longer paces the drawing:
// the page goes on by its delays from where the voice stopped.
constexpr qint64 kVoiceStallMs = 5000;

qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

qint16 toSecond(qint64 value)
{
    return static_cast<qint16>(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(),
                                                  std::numeric_limits<qint16>::max()));
}

} // namespace

// The thread's state and the pacer the interpreter asks. Members marked (ui)
// are only touched on the user-interface thread; the flags both threads read
// are atomics written under `mutex`, so that a change always reaches a
// thread waiting on `changed`.
struct TDrawThread::Impl final : PlaybackPacer
{
    struct PendingPause
    {
        QString message;
        qint16 second = 0;
    };

    Impl(PageSurface& pageSurface, AudioOutput& soundOutput, PlaybackHost& window,
         std::unique_ptr<PlaybackClock> tickSource, PlaybackProfileFor profile)
        : surface(pageSurface), output(soundOutput), host(window), clock(std::move(tickSource)),
          profileFor(std::move(profile)),
          interpreter(pageSurface, *this, window, profileFor(FormatVersion::kWritten)),
          uiThread(std::this_thread::get_id()), uiCall(mutex, changed)
    {
        interpreter.setStopToken(drawing.get_token());
    }

    // PlaybackPacer (playback thread, also in FastForward, where the voice is
    // not on yet).
    bool voicePassed(qint16 second) override
    {
        const std::optional<qint64> heard = voiceMs();
        const bool passed = heard && second < floorDiv(*heard, 1000);
        if (passed) {
            due.reset();
            voiceDue = std::max(voiceDue, qint64(second) * 1000);
        }
        return passed;
    }
    void recordRead(qint16 second) override
    {
        lastRecordTime = second;
        if (second == -1)
            due.reset();
    }
    void wait(quint16 delayMs, quint8 kind, qint16 second) override;
    void waitForVoice(quint16 delayMs, quint8 kind, qint16 second);
    std::optional<qint64> voiceMs();
    void pump(int ms) override;
    void lessonPause(const QString& message, qint16 second) override;

    void run();
    // Any thread: the loop ends, a fast-forward in progress returns early and
    // no record is drawn any more.
    void terminate();
    void pass(quint64 passEpoch, std::optional<PendingPause> pause);
    void endOfPage(quint64 passEpoch);
    void playLessonPause(const QString& message, qint16 second);
    bool superseded(quint64 passEpoch) const { return epoch != passEpoch || terminated; }
    bool interrupted() const { return !playing || terminated; }
    // Sleeps up to `ms` in 1 ms steps while `keepGoing` holds.
    template <typename Condition> void sleepWhile(int ms, Condition keepGoing);

    // User-interface thread.
    void pause();
    void begin();
    // Hands the records before the start second to the thread and waits for
    // them up to kForwardGraceMs; the voice starts there unless the page is
    // only being shown (held). `started` is the epoch of this start.
    void forwardOnThread(quint64 started, bool withVoice);
    // Playback thread: the forward handed over, then what the window does
    // not do itself.
    void forwardPass(quint64 passEpoch);
    // Draws the records before the start second; false when nothing is left
    // to play (the page ended there, or the program is closing).
    bool forwardDrawing();
    // Starts the voice at the start second (user-interface thread).
    void forwardVoice();
    void startAudio(int second);
    quint16 refreshAudioSecond();
    void waitUntilIdle();
    bool onUiThread() const { return std::this_thread::get_id() == uiThread; }

    PageSurface& surface;
    AudioOutput& output; // (ui)
    PlaybackHost& host;
    const std::unique_ptr<PlaybackClock> clock;
    const PlaybackProfileFor profileFor;
    EventInterpreter interpreter;            // (ui) only while the thread is idle
    std::shared_ptr<TStreamZLibListV3> page; // written (ui) only while the thread is idle

    const std::thread::id uiThread;
    std::mutex mutex;
    std::condition_variable changed;
    bool wake = false;   // WakeEvent
    bool inPass = false; // the thread is past the wake event, applying or ending
    std::optional<PendingPause> pendingPause; // met during FastForward
    // A fast-forward handed to the thread: Pending until the thread has
    // drawn it, Drawn while the window, still waiting, starts the voice.
    enum class Forward { None, Pending, Drawn };
    Forward forward = Forward::None; // guarded by mutex
    bool forwardWithVoice = true;    // guarded by mutex
    bool windowWaits = false;        // guarded by mutex: within the grace
    bool forwardLeft = false;        // guarded by mutex: forwardDrawing's answer
    // Ends the fast-forward under way at a pause, a stop, another start or
    // the program's end (guarded by mutex; the interpreter reads its token).
    std::stop_source forwardStop;
    // The thread is inside a fast-forward: lesson pauses wait, nothing paces.
    std::atomic<bool> forwarding{false};
    std::atomic<bool> terminated{false};
    // Stopped with `terminated`: ends the interpreter's drawing.
    std::stop_source drawing;
    std::atomic<bool> playing{false};             // PlayingFlag
    std::atomic<quint64> epoch{0};                // bumped by every pause or start from the window
    std::atomic<quint64> endedEpoch{~quint64(0)}; // the pass that reported its page's end

    std::atomic<int> startSecond{0};
    std::atomic<int> audioBaseSecond{0};
    std::atomic<qint16> audioSecond{0};
    std::atomic<qint16> lastRecordTime{0};
    std::atomic<bool> audioOk{false};
    std::atomic<double> speed{1.0};
    // When the last record was due to be drawn; kept by the thread that
    // applies records (the window's only during FastForward, while the
    // playback thread is idle).
    std::optional<qint64> due;

    // The voice clock, written by startAudio (user-interface thread, while
    // the playback thread is idle or waits for it) and then read and kept by
    // the playback thread. Page milliseconds throughout.
    qint64 voiceDue = 0;       // when the last record was due by the voice
    qint64 voiceEndMs = 0;     // where the queued voice ends
    qint64 lastHeardUs = 0;    // the output's last answer, to notice a stall
    qint64 lastProgressAt = 0; // clock time the answer last changed
    // The voice stopped: from then the page's clock runs on from where it
    // was heard, at the speed of the moment (re-based when that changes).
    struct FreeRun
    {
        double pageMs;
        qint64 at; // clock time of pageMs
        double speed;
    };
    std::optional<FreeRun> freeFrom;

    UiThreadCall uiCall;
    std::thread worker; // started by TDrawThread once everything above exists
};

template <typename Condition> void TDrawThread::Impl::sleepWhile(int ms, Condition keepGoing)
{
    const qint64 start = clock->nowMs();
    while (clock->nowMs() - start < ms && keepGoing())
        clock->sleepMs(1);
}

// A record's recorded pause. Pausing ends it (the record is then drawn at
// once). While the voice plays it is the clock (waitForVoice); without it the
// recorded delays pace the page on their own.
//
// The pause counts from when the previous record was due rather than from
// when this wait began, so the time spent drawing and waking up late does
// not add up over a page; a run of records that fell behind draws at once
// until it is back on time. Whatever breaks the rhythm (a seek, a lesson
// pause, a record made before the recording) starts counting afresh.
void TDrawThread::Impl::wait(quint16 delayMs, quint8 kind, qint16 second)
{
    if (voiceMs()) {
        waitForVoice(delayMs, kind, second);
        return;
    }
    const qint64 now = clock->nowMs();
    const qint64 base = due ? std::clamp(*due, now - kMaxCreditMs, now) : now;
    const double pace = speed;
    const qint64 target =
        base + (pace == 1.0 ? qint64(delayMs) : std::llround(double(delayMs) / pace));
    while (clock->nowMs() < target && !interrupted())
        clock->sleepMs(1);
    due = clock->nowMs() < target ? clock->nowMs() : target;
}

// The voice as heard is the clock. A record is due its delay after the
// previous one was due, in the voice's time, but never before the voice is
// heard at the start of the record's second: the recorder stamped it while
// that second was being captured. Nor later than the end of that second,
// except for pen points, which keep the rhythm of the hand. So a record of
// second k is not drawn before the listener hears second k, and a drawing
// that fell behind (slow drawing, a busy machine) draws at once until it is
// back with the voice.
void TDrawThread::Impl::waitForVoice(quint16 delayMs, quint8 kind, qint16 second)
{
    const qint64 secondStart = qint64(second) * 1000;
    qint64 target = std::max(voiceDue + delayMs, secondStart);
    if (kind != 0)
        target = std::min(target, secondStart + 1000);
    voiceDue = target;
    while (!interrupted()) {
        const std::optional<qint64> heard = voiceMs();
        if (!heard || *heard >= target)
            break;
        clock->sleepMs(1);
    }
    due.reset();
}

// The page millisecond the listener hears, or nothing when no voice plays.
// Once the voice has been heard to its end (or has stalled) the clock runs
// on from there, so that records beyond the voice keep their delays.
std::optional<qint64> TDrawThread::Impl::voiceMs()
{
    if (!audioOk)
        return std::nullopt;
    const qint64 now = clock->nowMs();
    if (!freeFrom) {
        const qint64 heard = output.heardUsecs();
        if (heard != lastHeardUs) {
            lastHeardUs = heard;
            lastProgressAt = now;
        }
        const qint64 heardMs = qint64(audioBaseSecond) * 1000 + floorDiv(heard, 1000);
        if (heardMs < voiceEndMs && now - lastProgressAt < kVoiceStallMs)
            return heardMs;
        freeFrom = FreeRun{double(std::max(heardMs, qint64(audioBaseSecond) * 1000)), now, speed};
    }
    FreeRun& run = *freeFrom;
    const double pace = speed;
    if (pace != run.speed) {
        run.pageMs += double(now - run.at) * run.speed;
        run.at = now;
        run.speed = pace;
    }
    return static_cast<qint64>(std::floor(run.pageMs + double(now - run.at) * run.speed));
}

void TDrawThread::Impl::pump(int ms)
{
    // A fast-forward draws at once: nothing is waited for inside it.
    if (forwarding || onUiThread())
        return;
    sleepWhile(ms, [&] { return !interrupted(); });
}

void TDrawThread::Impl::lessonPause(const QString& message, qint16 second)
{
    if (!forwarding && !onUiThread()) {
        playLessonPause(message, second);
        return;
    }
    // Met while seeking. A pause before the seek second was already seen
    // (resuming is a seek too) and is not shown again; one at or after it is
    // shown by the thread as soon as it runs, never from inside FastForward.
    if (second >= startSecond) {
        const std::lock_guard lock(mutex);
        pendingPause = PendingPause{message, second};
    }
}

void TDrawThread::Impl::playLessonPause(const QString& message, qint16 second)
{
    const auto abandoned = [this] { return interrupted(); };
    uiCall.run(
        [this] {
            output.close();
            audioOk = false;
        },
        abandoned);
    if (interrupted())
        return;
    host.lessonPause(message);
    due.reset();
    // A pause made before the recording began restarts at the voice's start.
    const int restartSecond = std::max<int>(second, 0);
    voiceDue = std::max(voiceDue, qint64(restartSecond) * 1000);
    uiCall.run(
        [this, restartSecond] {
            if (!playing)
                return; // paused meanwhile: the voice stays off
            startAudio(restartSecond);
            refreshAudioSecond();
            host.lessonPauseEnded();
        },
        abandoned);
}

void TDrawThread::Impl::run()
{
    for (;;) {
        quint64 passEpoch = 0;
        std::optional<PendingPause> pause;
        {
            std::unique_lock lock(mutex);
            inPass = false;
            changed.notify_all();
            changed.wait(lock, [&] { return wake || terminated; });
            if (terminated)
                return;
            inPass = true;
            passEpoch = epoch;
            pause = std::exchange(pendingPause, std::nullopt);
        }
        // One failing pass must not end playback for good.
        try {
            pass(passEpoch, std::move(pause));
        } catch (const std::exception& error) {
            reportDiagnostic(interpreter.diagnostics(),
                             {DiagnosticSource::PlaybackThread, -1, std::nullopt, QString()},
                             error);
        }
    }
}

void TDrawThread::Impl::terminate()
{
    drawing.request_stop();
    {
        const std::lock_guard lock(mutex);
        terminated = true;
        playing = false;
        wake = false;
        ++epoch;
        forwardStop.request_stop();
    }
    changed.notify_all();
    clock->interrupt();
    host.playbackInterrupted();
}

void TDrawThread::Impl::pass(quint64 passEpoch, std::optional<PendingPause> pause)
{
    bool forwardHere = false;
    {
        const std::lock_guard lock(mutex);
        forwardHere = forward == Forward::Pending;
    }
    if (forwardHere) {
        if (pause) {
            // Not this pass's: it is shown once the run before the start is drawn.
            const std::lock_guard lock(mutex);
            if (!pendingPause)
                pendingPause = std::move(pause);
        }
        forwardPass(passEpoch);
        return;
    }
    if (pause)
        playLessonPause(pause->message, pause->second);
    if (terminated)
        return;
    if (!interpreter.atEnd() && interpreter.applyRecord(false)) {
        host.recordDrawn();
        return;
    }
    // A page that asked for more drawing than it may shows what it drew by
    // then; its voice still plays to the end, and the page ends with it.
    if (interpreter.budgetSpent())
        while (!interrupted()) {
            const std::optional<qint64> heard = voiceMs();
            if (!heard || *heard >= voiceEndMs)
                break;
            clock->sleepMs(1);
        }
    endOfPage(passEpoch);
}

void TDrawThread::Impl::endOfPage(quint64 passEpoch)
{
    {
        const std::lock_guard lock(mutex);
        if (superseded(passEpoch))
            return;
        playing = false;
        wake = false;
    }
    {
        const PageSurface::Guard guard = surface.lock();
        if (Layer* ink = interpreter.layers().ink)
            ink->setVisible(true);
    }
    // The finished page stays a moment. A pause, a seek or another page
    // meanwhile means the window has moved on: it must not be told to move
    // on once more.
    sleepWhile(kPageEndPauseMs, [&] { return !superseded(passEpoch); });
    if (superseded(passEpoch) || host.pageObjectsStillPlaying())
        return;
    endedEpoch = passEpoch;
    host.pageEnded();
}

void TDrawThread::Impl::pause()
{
    {
        const std::lock_guard lock(mutex);
        playing = false;
        wake = false;
        ++epoch;
        forwardStop.request_stop();
    }
    changed.notify_all();
    clock->interrupt();
    host.playbackInterrupted();
}

void TDrawThread::Impl::begin()
{
    pause(); // a page end still showing its last second must not report
    waitUntilIdle();
    quint64 started = 0;
    {
        const std::lock_guard lock(mutex);
        playing = true;
        started = epoch;
    }
    due.reset();
    voiceDue = qint64(std::max<int>(startSecond, 0)) * 1000;
    forwardOnThread(started, true);
}

void TDrawThread::Impl::forwardOnThread(quint64 started, bool withVoice)
{
    {
        const std::lock_guard lock(mutex);
        if (superseded(started))
            return;
        forward = Forward::Pending;
        forwardWithVoice = withVoice;
        windowWaits = true;
        wake = true;
    }
    changed.notify_all();
    // The wait runs the window steps the drawing asks for, so a page object
    // met on the way is made as it was when the window drew the run itself.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TDrawThread::kForwardGraceMs);
    std::unique_lock lock(mutex);
    while (forward == Forward::Pending && !superseded(started)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // The thread finishes the start on its own (forwardPass).
            windowWaits = false;
            return;
        }
        changed.wait_for(lock, std::chrono::milliseconds(1));
        lock.unlock();
        host.runWindowSteps();
        lock.lock();
    }
    if (forward != Forward::Drawn) {
        windowWaits = false;
        return;
    }
    const bool left = forwardLeft;
    lock.unlock();
    if (left) {
        if (withVoice)
            forwardVoice();
        else
            refreshAudioSecond();
    }
    lock.lock();
    forward = Forward::None;
    windowWaits = false;
    if (!withVoice)
        wake = false; // only shown: held where the resume will start
    lock.unlock();
    changed.notify_all();
}

void TDrawThread::Impl::forwardPass(quint64 passEpoch)
{
    {
        const std::lock_guard lock(mutex);
        forwardStop = std::stop_source();
        if (superseded(passEpoch))
            forwardStop.request_stop();
        interpreter.setStopToken(forwardStop.get_token());
    }
    forwarding = true;
    const bool left = forwardDrawing();
    forwarding = false;
    interpreter.setStopToken(drawing.get_token());
    bool withVoice = true;
    bool waited = false;
    {
        std::unique_lock lock(mutex);
        withVoice = forwardWithVoice;
        forwardLeft = left && !superseded(passEpoch);
        waited = windowWaits && !superseded(passEpoch);
        if (waited) {
            // The window starts the voice; then the records after it are ours.
            forward = Forward::Drawn;
            changed.notify_all();
            changed.wait(lock, [&] { return forward == Forward::None || superseded(passEpoch); });
        } else {
            forward = Forward::None;
            changed.notify_all();
        }
        if (superseded(passEpoch))
            return;
        if (!withVoice)
            wake = false; // only shown: held where the resume will start
    }
    if (waited)
        return;
    // The window went back to its events before the run was drawn.
    host.recordDrawn();
    if (!left || !withVoice) {
        refreshAudioSecond();
        return;
    }
    uiCall.run([this] { forwardVoice(); }, [this] { return interrupted(); });
}

// Everything before the start second is drawn at once, then the voice
// starts there. The records of the start second and after are the thread's:
// the voice, not the seek, decides when they show, so a seek lands the voice
// and the drawing on the same heard second, and a fresh start keeps the
// first record's delay. Records made before the recording (-1) come before
// every second and are drawn here too, before the voice starts.
bool TDrawThread::Impl::forwardDrawing()
{
    const int start = startSecond;
    // Where the records before the start second end, found by reading ahead,
    // so that the interpreter can draw the whole run as one batch.
    qint64 end = interpreter.position();
    if (page && page->EventStream) {
        EventReader reader(*page->EventStream);
        EventRecord record;
        while (reader.position() < end && reader.next(record)) {
        }
        while (reader.next(record) && record.time < start)
            end = reader.position();
    }
    interpreter.fastForward(end);
    return !interpreter.atEnd() && !terminated && !interpreter.stopRequested();
}

void TDrawThread::Impl::forwardVoice()
{
    if (!playing)
        return; // paused meanwhile: the voice stays off
    startAudio(startSecond);
    refreshAudioSecond();
}

void TDrawThread::Impl::startAudio(int second)
{
    const int from = std::max(second, 0);
    audioOk = false;
    audioBaseSecond = from;
    freeFrom.reset();
    lastHeardUs = 0;
    lastProgressAt = clock->nowMs();
    output.close();
    if (!page || !page->AudioStream)
        return;
    MemoryStream& stream = *page->AudioStream;
    const qint64 offset = VoiceTrack::byteOffsetOfSecond(from);
    stream.setPosition(offset);
    // Whole packets only: a cut last second is never queued.
    const QByteArray voice = VoiceTrack(stream).voiceFrom(offset);
    if (voice.isEmpty())
        return;
    voiceEndMs = qint64(from) * 1000 + qint64(voice.size()) * 1000 / AudioPacket::kBytes;
    try {
        audioOk = output.start(voice) == 0;
    } catch (const std::exception& error) {
        audioOk = false;
        reportDiagnostic(interpreter.diagnostics(),
                         {DiagnosticSource::PlaybackThread, -1, std::nullopt, QString()}, error);
    }
}

quint16 TDrawThread::Impl::refreshAudioSecond()
{
    if (audioOk) {
        const qint64 heard = std::max<qint64>(output.heardUsecs(), 0);
        const qint16 second = toSecond(heard / 1'000'000 + audioBaseSecond.load());
        audioSecond = second;
        return static_cast<quint16>(std::max<qint16>(second, 0));
    }
    audioSecond = 0;
    // Records made before the recording (-1) show as its start.
    return static_cast<quint16>(std::max<qint16>(lastRecordTime, 0));
}

void TDrawThread::Impl::waitUntilIdle()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !inPass; });
}

TDrawThread::TDrawThread(PageSurface& surface, AudioOutput& output, PlaybackHost& host,
                         std::unique_ptr<PlaybackClock> clock, PlaybackProfileFor profile)
    : impl_(std::make_unique<Impl>(surface, output, host,
                                   clock ? std::move(clock) : systemPlaybackClock(),
                                   profile ? std::move(profile) : &PlaybackProfile::timedPlayer))
{
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

TDrawThread::~TDrawThread()
{
    impl_->terminate();
    if (impl_->worker.joinable())
        impl_->worker.join();
}

void TDrawThread::terminate()
{
    impl_->terminate();
}

void TDrawThread::startPage(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup,
                            int startSecond, const std::function<void()>& afterSetup)
{
    setPageUp(std::move(page), setup, startSecond, afterSetup);
    beginPlayback();
}

void TDrawThread::showPageAt(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup,
                             int startSecond, const std::function<void()>& afterSetup)
{
    setPageUp(std::move(page), setup, startSecond, afterSetup);
    Impl& d = *impl_;
    d.due.reset();
    d.voiceDue = qint64(std::max<int>(startSecond, 0)) * 1000;
    quint64 shown = 0;
    {
        const std::lock_guard lock(d.mutex);
        shown = d.epoch;
    }
    d.forwardOnThread(shown, false);
}

void TDrawThread::setPageUp(std::shared_ptr<TStreamZLibListV3> page, const PageSetup& setup,
                            int startSecond, const std::function<void()>& afterSetup)
{
    Impl& d = *impl_;
    d.pause();
    d.waitUntilIdle();
    d.output.close();
    d.audioOk = false;
    {
        const std::lock_guard lock(d.mutex);
        d.pendingPause.reset();
    }
    d.page = std::move(page);
    if (d.page) {
        if (d.page->EventStream)
            d.page->EventStream->setPosition(0);
        if (d.page->AudioStream)
            d.page->AudioStream->setPosition(VoiceTrack::byteOffsetOfSecond(startSecond));
    }
    d.audioSecond = 0;
    d.lastRecordTime = 0;
    d.startSecond = startSecond;
    d.interpreter.setProfile(d.profileFor(setup.fileVersion));
    PageSetup timed = setup;
    timed.mode = SetupMode::Timed;
    d.interpreter.setupPage(d.page, timed);
    if (afterSetup)
        afterSetup();
}

void TDrawThread::pausePlayback()
{
    impl_->pause();
}

void TDrawThread::beginPlayback()
{
    if (isRunning())
        return; // already playing: the page is not fast-forwarded under the thread
    impl_->begin();
}

void TDrawThread::stop()
{
    Impl& d = *impl_;
    d.pause();
    d.output.close();
    d.audioOk = false;
    d.waitUntilIdle();
    d.interpreter.rewind();
    if (d.page) {
        if (d.page->EventStream)
            d.page->EventStream->setPosition(0);
        if (d.page->AudioStream)
            d.page->AudioStream->setPosition(0);
    }
}

bool TDrawThread::waitForwarded(int timeoutMs)
{
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [&] {
        // A pause or a stop ends a forward too.
        return impl_->forward == Impl::Forward::None || !impl_->wake;
    });
}

bool TDrawThread::waitIdle(int timeoutMs)
{
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                   [&] { return !impl_->inPass; });
}

void TDrawThread::setSpeed(double speed)
{
    impl_->speed = std::clamp(speed, 0.5, 2.0);
}

double TDrawThread::speed() const
{
    return impl_->speed;
}

bool TDrawThread::endReportIsCurrent() const
{
    return impl_->endedEpoch == impl_->epoch;
}

bool TDrawThread::isRunning() const
{
    const std::lock_guard lock(impl_->mutex);
    return impl_->wake;
}

quint16 TDrawThread::audioSecond()
{
    return impl_->refreshAudioSecond();
}

bool TDrawThread::audioOk() const
{
    return impl_->audioOk;
}

qint16 TDrawThread::lastRecordTime() const
{
    return impl_->lastRecordTime;
}

int TDrawThread::startSecond() const
{
    return impl_->startSecond;
}

std::shared_ptr<TStreamZLibListV3> TDrawThread::page() const
{
    return impl_->page;
}

EventInterpreter& TDrawThread::interpreter()
{
    return impl_->interpreter;
}

void TDrawThread::setDiagnostics(const DiagnosticsCallback& callback)
{
    impl_->interpreter.setDiagnostics(callback);
    impl_->uiCall.setDiagnostics(callback);
}

} // namespace lsn
