#pragma once

#include "core/audio/NullAudioOutput.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/playback/DrawThread.h"
#include "core/raster/PageSurface.h"
#include "support/CoursewareBuilder.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

// A playback thread on a virtual clock, with a sound output and a window
// that write down what they were asked and when.
namespace lsn::test {

// Time moves only when the playback sleeps, so every wait is exact. The
// window's clock timer (every 500 ms) runs on it and may also act, e.g.
// pause, at a chosen moment.
class VirtualClock : public PlaybackClock
{
public:
    qint64 nowMs() override { return now_; }
    void sleepMs(int ms) override
    {
        {
            std::unique_lock lock(gateMutex_);
            const quint64 seen = interrupts_;
            gateChanged_.wait(lock, [&] { return !held_ || interrupts_ != seen; });
            if (held_)
                return; // interrupted while held: time still stands
        }
        const qint64 before = now_.fetch_add(ms);
        const qint64 after = before + ms;
        if (onTimer && after / 500 != before / 500)
            onTimer(after);
    }
    void interrupt() override
    {
        {
            const std::lock_guard lock(gateMutex_);
            ++interrupts_;
        }
        gateChanged_.notify_all();
    }

    // While held, time stands and the thread waits at its next sleep until
    // released or interrupted (a stop, pause or seek): a test can look at a
    // page that has begun without it running to its end first.
    void hold()
    {
        const std::lock_guard lock(gateMutex_);
        held_ = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(gateMutex_);
            held_ = false;
        }
        gateChanged_.notify_all();
    }

    std::function<void(qint64)> onTimer;

private:
    std::atomic<qint64> now_{0};
    std::mutex gateMutex_;
    std::condition_variable gateChanged_;
    bool held_ = false;
    quint64 interrupts_ = 0;
};

// Shared by the output and the window, so their steps can be read in order.
class Journal
{
public:
    void write(const QString& line)
    {
        const std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    void clear()
    {
        const std::lock_guard lock(mutex_);
        lines_.clear();
    }
    std::vector<QString> lines() const
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<QString> lines_;
};

// Plays silently, its position running with the virtual clock; remembers
// every voice it was given. The window's clock timer reads it from the
// playback thread here, hence the lock. With a latency the listener hears
// the voice that much after it was consumed, as from a real device.
class RecordingOutput : public AudioOutput
{
public:
    struct Start
    {
        qint64 at;
        QByteArray voice;
    };

    RecordingOutput(PlaybackClock& clock, Journal& journal, const QByteArray& pageVoice)
        : silent_([&clock] { return clock.nowMs(); }), journal_(journal), pageVoice_(pageVoice)
    {}

    int start(const QByteArray& voice) override
    {
        const std::lock_guard lock(mutex_);
        starts_.push_back({nowOfClock(), voice});
        paceFrom_ = {nowOfClock(), -latencyMs * 1000};
        journal_.write(QStringLiteral("voice from %1").arg(secondOf(voice)));
        const int result = failWith;
        return result != 0 ? result : silent_.start(voice);
    }
    qint64 position() const override
    {
        const std::lock_guard lock(mutex_);
        return std::clamp<qint64>(heardLocked() * AudioPacket::kBytes / 1'000'000, 0, length());
    }
    qint64 heardUsecs() const override
    {
        const std::lock_guard lock(mutex_);
        return heardLocked();
    }
    void close() override
    {
        const std::lock_guard lock(mutex_);
        if (silent_.isOpen())
            journal_.write(QStringLiteral("stopped"));
        silent_.close();
    }
    bool isOpen() const override
    {
        const std::lock_guard lock(mutex_);
        return silent_.isOpen();
    }
    // The voice heard so far stays heard; the rest runs at the new pace.
    bool setSpeed(double speed) override
    {
        const std::lock_guard lock(mutex_);
        if (silent_.isOpen())
            paceFrom_ = {nowOfClock(), pacedUs()};
        speed_ = speed;
        return true;
    }
    std::vector<Start> starts() const
    {
        const std::lock_guard lock(mutex_);
        return starts_;
    }

    std::atomic<int> failWith{0};
    std::atomic<int> latencyMs{0};
    std::atomic<qint64> silentFromMs{-1}; // the device goes quiet there (heard ms), if set
    std::function<qint64()> nowOfClock;

private:
    // The page second a queued voice begins at, found from its length.
    qint64 secondOf(const QByteArray& voice) const
    {
        const qint64 whole = pageVoice_.size() / AudioPacket::kBytes * AudioPacket::kBytes;
        return (whole - voice.size()) / AudioPacket::kBytes;
    }

    // Whole blocks queued by the last start, 0 when closed.
    qint64 length() const
    {
        return silent_.isOpen() ? starts_.back().voice.size() / AudioPacket::kBlockBytes *
                                      AudioPacket::kBlockBytes
                                : 0;
    }
    qint64 heardLocked() const
    {
        if (!silent_.isOpen())
            return 0;
        const qint64 heard = std::min(pacedUs(), length() * 1'000'000 / AudioPacket::kBytes);
        return silentFromMs < 0 ? heard : std::min(heard, silentFromMs * 1000);
    }

    // The voice's microseconds at the clock's time, before the end is cut.
    qint64 pacedUs() const
    {
        const qint64 elapsedUs = (nowOfClock() - paceFrom_.first) * 1000;
        return paceFrom_.second + static_cast<qint64>(double(elapsedUs) * speed_);
    }

    mutable std::mutex mutex_;
    NullAudioOutput silent_;
    double speed_ = 1.0;
    std::pair<qint64, qint64> paceFrom_; // clock time and voice microseconds then
    Journal& journal_;
    const QByteArray& pageVoice_;
    std::vector<Start> starts_;
};

class RecordingHost : public PlaybackHost
{
public:
    struct Report
    {
        QPoint point;
        qint64 at;
    };

    RecordingHost(PlaybackClock& clock, Journal& journal) : clock_(clock), journal_(journal) {}

    void drawingAt(QPoint point) override
    {
        const std::lock_guard lock(mutex_);
        reports_.push_back({point, clock_.nowMs()});
    }
    void pageEnded() override { ++ended; }
    void lessonPause(const QString& message) override
    {
        journal_.write(QStringLiteral("pause ") + message);
    }
    void lessonPauseEnded() override
    {
        journal_.write(QStringLiteral("resumed"));
        resumedOnWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    bool pageObjectsStillPlaying() override { return objectsStillPlaying; }

    std::vector<Report> reports() const
    {
        const std::lock_guard lock(mutex_);
        return reports_;
    }

    std::atomic<int> ended{0};
    std::atomic<bool> objectsStillPlaying{false};
    std::atomic<bool> resumedOnWindowThread{false};

private:
    PlaybackClock& clock_;
    Journal& journal_;
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

inline PenPoint pen(int x, int y, int delay = 0)
{
    return PenPoint{qint16(x), qint16(y), quint16(delay), 3, 0, 0};
}

inline PointerMove moveTo(int x, int y, int delay = 0)
{
    return PointerMove{qint16(x), qint16(y), quint16(delay)};
}

class PlaybackTest : public ::testing::Test
{
protected:
    PlaybackTest()
    {
        page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setWidth(200);
        page->Entry.setHeight(150);
        output.nowOfClock = [this] { return clock->nowMs(); };
        clock->onTimer = [this](qint64 at) {
            ticks.push_back(thread->audioSecond());
            if (at == pauseAt)
                thread->pausePlayback();
        };
    }

    template <typename Body> void add(const Body& body, qint16 second, EventKind kind = Body::kKind)
    {
        ASSERT_TRUE(AppendRecord(*page->EventStream, second, body, kind));
    }
    void addSecondMark(qint16 second, int delay) { add(SecondMark{quint16(delay)}, second); }

    // `seconds` of distinct bytes (the output never decodes them), plus a
    // tail shorter than a packet.
    void giveVoice(int seconds, int tailBytes = 0)
    {
        voice = noiseBytes(qint64(seconds) * AudioPacket::kBytes + tailBytes, 7);
        page->AudioStream->assign(voice);
    }

    void play(int startSecond = 0)
    {
        PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
        setup.withObjects = false;
        thread->startPage(page, setup, startSecond);
    }

    // Runs the window's side (queued calls) until the thread has stopped:
    // the page ended, stayed, or was paused.
    void settle()
    {
        while (thread->isRunning() || !thread->waitIdle(0)) {
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
        QCoreApplication::processEvents();
    }

    void playToEnd(int startSecond = 0)
    {
        play(startSecond);
        settle();
    }

    QByteArray voiceFrom(int second) const
    {
        const qint64 whole = voice.size() / AudioPacket::kBytes * AudioPacket::kBytes;
        return voice.mid(second * AudioPacket::kBytes, whole - second * AudioPacket::kBytes);
    }

    std::vector<qint64> reportTimes() const
    {
        std::vector<qint64> times;
        for (const auto& report : host.reports())
            times.push_back(report.at);
        return times;
    }

    VirtualClock* clock = new VirtualClock; // owned by the thread
    Journal journal;
    QByteArray voice;
    RecordingOutput output{*clock, journal, voice};
    RecordingHost host{*clock, journal};
    PageSurface surface;
    std::shared_ptr<TStreamZLibListV3> page;
    std::vector<int> ticks; // audioSecond() at every clock-timer tick
    qint64 pauseAt = -1;    // the clock timer pauses playback at this moment
    std::unique_ptr<TDrawThread> thread =
        std::make_unique<TDrawThread>(surface, output, host, std::unique_ptr<PlaybackClock>(clock));
};

} // namespace lsn::test
