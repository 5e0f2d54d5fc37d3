// The playback thread against the clock, and a seek against drawing the same
// records at once, measured in one run.
//
// Pacing: a two-minute page of handwriting (strokes of 20-60 pen points
// 10-25 ms apart, pointer moves between strokes, silences carried by second
// marks) played by the real thread on the system clock with a silent output
// that keeps time like a sound device. Each pen point's lateness is the
// moment it was drawn (seen by the window as its position report) minus its
// schedule, the sum of the recorded delays before it. Run once on an idle
// machine and once with a busy thread per core.
//
// Pause: how long pausePlayback takes to stop the thread in a long wait.
//
// Seek: startPage at minute 59 of an hour-long page (about 200,000 pen
// points, 2,000 figures, 200 text blocks, 50 erasures, 4 pictures, in time
// order) against EventInterpreter::renderAll of the records the seek draws
// (target <= 1.1).
//
//   bench_playback [--quick] [--seek-only]
//     --quick: a 20-second page and a tenth of the hour; --seek-only: no pacing runs

#include "HourPage.h"
#include "Pacing.h"
#include "core/audio/NullAudioOutput.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventReader.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/jobs/UsableCores.h"
#include "core/playback/DrawThread.h"
#include "core/raster/PageSurface.h"
#include "core/render/PlaybackPacer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

std::shared_ptr<TStreamZLibListV3> newPage(QSize size, int voiceSeconds)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(size.width());
    page->Entry.setHeight(size.height());
    page->Entry.setColorIndex(39);
    // The silent output never decodes the voice; only its length counts.
    page->AudioStream->assign(QByteArray(qsizetype(voiceSeconds) * AudioPacket::kBytes, '\0'));
    return page;
}

PageSetup setupOf(const TStreamZLibListV3& page)
{
    PageSetup setup = PageSetup::of(page, 0, 4, SetupMode::Timed);
    setup.withObjects = false;
    return setup;
}

// ---- pacing ---------------------------------------------------------------

// Busy threads, one per core this process may run on (a run pinned with
// taskset gets as many as it has cores, not the machine's count), for the
// run's lifetime.
class CpuLoad
{
public:
    explicit CpuLoad(bool on)
    {
        if (!on)
            return;
        const int cores = usableCores();
        for (int i = 0; i < cores; ++i)
            threads_.emplace_back([this] {
                volatile double sink = 1;
                while (!stop_)
                    for (int k = 0; k < 10000; ++k)
                        sink = sink * 1.0000001 + 1e-9;
            });
    }
    ~CpuLoad()
    {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void reportPacing(const PacingPage& workload, bool loaded)
{
    CpuLoad load(loaded);
    QEventLoop loop;
    PacingHost host(loop);
    PageSurface surface;
    NullAudioOutput output;
    TDrawThread thread(surface, output, host);
    QTimer clockTimer; // the window's clock
    clockTimer.setInterval(500);
    QObject::connect(&clockTimer, &QTimer::timeout, [&] { thread.audioSecond(); });
    // The schedule starts when the page is set up and its voice is about to start.
    thread.startPage(workload.page, setupOf(*workload.page), 0,
                     [&host] { host.start = Clock::now(); });
    clockTimer.start();
    loop.exec();

    const std::vector<double> lateness = latenessOf(workload, host);
    std::printf("  %-7s %6zu pen points timed, %5zu caught up   lateness median %7.1f ms   "
                "p99 %7.1f ms   max %7.1f ms\n",
                loaded ? "loaded" : "idle", lateness.size(),
                workload.points.size() - lateness.size(), percentile(lateness, 0.5),
                percentile(lateness, 0.99), percentile(lateness, 1.0));
}

// ---- pause ----------------------------------------------------------------

void reportPauseLatency(int rounds)
{
    auto page = newPage(QSize(200, 200), 60);
    AppendRecord(*page->EventStream, 0, PointerMove{5, 5, 0});
    AppendRecord(*page->EventStream, 0, SecondMark{60000});
    PlaybackHost host;
    PageSurface surface;
    NullAudioOutput output;
    TDrawThread thread(surface, output, host);
    std::vector<double> stops;
    for (int i = 0; i < rounds; ++i) {
        thread.startPage(page, setupOf(*page), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + i % 7));
        const auto start = Clock::now();
        thread.pausePlayback();
        thread.waitIdle(10000);
        stops.push_back(msSince(start));
    }
    std::printf("\npause during a wait until the thread is idle (%d rounds): median %.3f ms, "
                "max %.3f ms\n",
                rounds, percentile(stops, 0.5), percentile(stops, 1.0));
}

// ---- seek -----------------------------------------------------------------

struct HourPage
{
    std::shared_ptr<TStreamZLibListV3> page;
    qint64 records = 0;
};

// An hour of a lesson on a 1600 x 1000 page, in the order it was recorded.
HourPage lessonHour(double scale)
{
    std::mt19937 random(1);
    const int seconds = 3600;
    const int strokes = int(5000 * scale);
    HourPage hour;
    hour.page = newPage(QSize(1600, 1000), int(seconds * scale) + 1);
    Recorder recorder(*hour.page->EventStream);
    const double strokeMs = seconds * 1000.0 * scale / strokes;
    for (int i = 0; i < strokes; ++i) {
        recorder.silence(std::max(0, int(i * strokeMs - double(recorder.now()))));
        const int count = hourStroke(
            random,
            [&](QPointF at) {
                recorder.add(PointerMove{qint16(at.x()), qint16(at.y()), recorder.takeDelay()});
            },
            [&](QPointF at, int) {
                recorder.add(PenPoint{qint16(at.x()), qint16(at.y()), 15, quint8(2 + i % 3),
                                      quint8(i % 3 == 0 ? 13 : 0), 0});
            });
        hour.records += count + 1;
        hour.records += addHourExtras(*hour.page, i, strokes, scale, random,
                                      [&](const auto& body) { recorder.add(body); });
    }
    return hour;
}

// The bytes FastForward draws: every record before `second`, the first at
// or after it and one more.
qint64 seekPrefix(const MemoryStream& events, int second)
{
    EventReader reader(events);
    EventRecord record;
    int extra = 0;
    while (reader.next(record)) {
        if (record.time >= second && ++extra == 2)
            break;
    }
    return reader.position();
}

void reportSeek(double scale, int runs)
{
    const HourPage hour = lessonHour(scale);
    const int second = int(3540 * scale);
    const MemoryStream& events = *hour.page->EventStream;
    const MemoryStream prefix = events.slice(0, seekPrefix(events, second));
    qint64 prefixRecords = 0;
    {
        EventReader reader(prefix);
        EventRecord record;
        while (reader.next(record))
            ++prefixRecords;
    }

    double seek = 1e300, setup = 1e300, renderAll = 1e300;
    for (int run = 0; run < runs; ++run) {
        {
            PlaybackHost host;
            PageSurface surface;
            NullAudioOutput output;
            TDrawThread thread(surface, output, host);
            const auto start = Clock::now();
            auto setUp = start;
            thread.startPage(hour.page, setupOf(*hour.page), second,
                             [&setUp] { setUp = Clock::now(); });
            // Drawn on the playback thread; done within the window's wait
            // unless the page is heavier than any recorded one.
            thread.waitForwarded(600000);
            const auto end = Clock::now();
            thread.pausePlayback();
            seek = std::min(seek, std::chrono::duration<double, std::milli>(end - setUp).count());
            setup =
                std::min(setup, std::chrono::duration<double, std::milli>(setUp - start).count());
        }
        {
            PageSurface surface;
            NoWaitPacer pacer;
            PlaybackHost observer;
            EventInterpreter interpreter(surface, pacer, observer, PlaybackProfile::timedPlayer(4));
            interpreter.setupPage(hour.page, setupOf(*hour.page));
            const auto start = Clock::now();
            interpreter.renderAll(prefix);
            renderAll = std::min(renderAll, msSince(start));
        }
    }
    std::printf("\nseek to second %d of a %d-second page (%lld of %lld records drawn)\n", second,
                int(3600 * scale), static_cast<long long>(prefixRecords),
                static_cast<long long>(hour.records));
    std::printf("  RenderAll of those records           %9.1f ms\n", renderAll);
    std::printf(
        "  seek: FastForward and voice start    %9.1f ms   %.2fx RenderAll (target <= 1.1)\n", seek,
        seek / renderAll);
    std::printf(
        "        page setup before it           %9.1f ms   (setup + seek %.2fx RenderAll)\n", setup,
        (setup + seek) / renderAll);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int seconds = quick ? 20 : 120;

    const PacingPage pacing = handwritingPage(seconds, true);
    std::printf("pacing over a %d-second page of %zu pen points (%d cores)\n", seconds,
                pacing.points.size(), usableCores());
    if (!app.arguments().contains("--seek-only")) {
        reportPacing(pacing, false);
        reportPacing(pacing, true);
        reportPauseLatency(quick ? 10 : 50);
    }
    reportSeek(quick ? 0.1 : 1.0, quick ? 1 : 3);
    return 0;
}
