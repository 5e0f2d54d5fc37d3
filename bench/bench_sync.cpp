// Drawing against the voice as heard, on a real sound server.
//
// A lesson of silence with a 150 ms beep at the start of every other second
// (4, 6, ... 22) and a thick stroke stamped at each of those seconds, the
// records as the recorder writes them (a second mark with delay 1000 ends
// every second). The real playback thread plays it on a private PulseAudio
// null sink while the sink's monitor is recorded with the server's timing.
// Each beep is placed in the recording by its first loud sample, each stroke
// by where the recording was at the moment the stroke was drawn; the figure
// is stroke minus beep, in milliseconds (negative: the stroke came first).
//
// Runs: the output through the sound server's library (the player's) at the
// sink's low latency and with 300 and 600 ms of latency asked for the
// player's stream (PULSE_LATENCY_MSEC; the server turns 300 into about 170
// ms on a null sink, 600 into about 340), and the Qt Multimedia fallback
// for comparison. The output's own latency figure is printed beside.
// Goal: |median| <= 25 ms and |worst| <= 45 ms for the player's output.
//
//   bench_sync [--quick]    --quick: beeps at 4, 6, 8, 10 only

#include "BeepLesson.h"
#include "MonitorRecorder.h"
#include "PulseTestServer.h"
#include "SoundTestSupport.h"
#include "core/playback/DrawThread.h"
#include "core/prompt/Prompter.h"
#include "core/raster/PageSurface.h"
#include "media/audio/PulseAudioOutput.h"
#include "media/audio/QtAudioOutput.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>

using namespace lsn;

namespace {

class StrokeClock : public PlaybackHost
{
public:
    StrokeClock(const test::MonitorRecorder& monitor, size_t strokes)
        : monitor_(monitor), drawnUs_(strokes, -1)
    {}

    void drawingAt(QPoint point) override
    {
        const qint64 now = monitor_.nowUsecs();
        if (latencyUs)
            latencies.push_back(double(latencyUs()) / 1000.0);
        const int index = test::BeepLesson::strokeIndexOf(point);
        const std::lock_guard lock(mutex_);
        if (index >= 0 && size_t(index) < drawnUs_.size() && drawnUs_[size_t(index)] < 0)
            drawnUs_[size_t(index)] = now;
    }
    void pageEnded() override { ended = true; }

    std::vector<qint64> drawnUs() const
    {
        const std::lock_guard lock(mutex_);
        return drawnUs_;
    }

    std::atomic<bool> ended{false};
    std::function<qint64()> latencyUs; // the output's reported latency, when it has one
    std::vector<double> latencies;     // playback thread only, until the page ends

private:
    const test::MonitorRecorder& monitor_;
    mutable std::mutex mutex_;
    std::vector<qint64> drawnUs_;
};

struct Figures
{
    size_t strokes = 0;
    double median = 0;
    double worst = 0;
    double latency = -1; // the output's own figure, ms, at the strokes
    bool complete = false;
};

Figures measure(const test::BeepLesson& lesson, bool qtOutput, int latencyMs)
{
    Figures figures;
    test::MonitorRecorder monitor;
    if (!monitor.start(QStringLiteral("nullsink.monitor"))) {
        std::printf("  the monitor did not open: %s\n", qPrintable(monitor.error()));
        return figures;
    }
    // Read by the client library when the player's stream connects.
    if (latencyMs > 0)
        qputenv("PULSE_LATENCY_MSEC", QByteArray::number(latencyMs));
    else
        qunsetenv("PULSE_LATENCY_MSEC");
    SilentPrompter prompter;
    std::unique_ptr<AudioOutput> output;
    if (qtOutput)
        output = std::make_unique<QtAudioOutput>(prompter);
    else
        output = std::make_unique<PulseAudioOutput>(prompter);
    PageSurface surface;
    StrokeClock host(monitor, lesson.beepSeconds.size());
    if (auto* pulse = dynamic_cast<PulseAudioOutput*>(output.get()))
        host.latencyUs = [pulse] { return pulse->latencyUsecs(); };
    {
        TDrawThread thread(surface, *output, host);
        thread.startPage(lesson.page, lesson.setup(), 0);
        test::pumpUntil([&] { return host.ended.load(); }, 120000);
    }
    output->close();
    qunsetenv("PULSE_LATENCY_MSEC");
    test::pumpFor(300);

    const std::vector<qint64> beeps = test::MonitorRecorder::onsets(monitor.samples(), 3000, 500);
    const std::vector<qint64> drawn = host.drawnUs();
    std::vector<double> offsets;
    for (size_t i = 0; i < std::min(beeps.size(), drawn.size()); ++i) {
        if (drawn[i] < 0)
            continue;
        const double beepMs = double(beeps[i]) * 1000.0 / test::MonitorRecorder::kRate;
        offsets.push_back(double(drawn[i]) / 1000.0 - beepMs);
    }
    figures.strokes = offsets.size();
    if (!host.latencies.empty()) {
        std::sort(host.latencies.begin(), host.latencies.end());
        figures.latency = host.latencies[host.latencies.size() / 2];
    }
    figures.complete = beeps.size() == lesson.beepSeconds.size() && offsets.size() == beeps.size();
    if (offsets.empty())
        return figures;
    figures.worst = *std::max_element(offsets.begin(), offsets.end(),
                                      [](double a, double b) { return std::abs(a) < std::abs(b); });
    std::sort(offsets.begin(), offsets.end());
    const size_t n = offsets.size();
    figures.median = n % 2 ? offsets[n / 2] : (offsets[n / 2 - 1] + offsets[n / 2]) / 2;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    test::PulseTestServer server;
    const QString unavailable = test::useTestSoundServer(server);
    QGuiApplication app(argc, argv);
    if (!unavailable.isEmpty()) {
        std::printf("no sound server: %s\n", qPrintable(unavailable));
        return 1;
    }
    const bool quick = app.arguments().contains("--quick");
    std::vector<int> beepSeconds;
    for (int second = 4; second <= (quick ? 10 : 22); second += 2)
        beepSeconds.push_back(second);
    const test::BeepLesson lesson = test::beepLesson(beepSeconds, beepSeconds.back() + 2);

    std::printf("stroke drawn minus beep heard, %zu strokes per run (ms; goal |median| <= 25, "
                "|worst| <= 45)\n",
                beepSeconds.size());
    struct Run
    {
        const char* name;
        bool qtOutput;
        int latencyMs;
    };
    for (const Run& run : {Run{"sound server library, low latency", false, 0},
                           Run{"sound server library, PULSE_LATENCY_MSEC=300", false, 300},
                           Run{"sound server library, PULSE_LATENCY_MSEC=600", false, 600},
                           Run{"Qt Multimedia fallback, low latency", true, 0},
                           Run{"Qt Multimedia fallback, PULSE_LATENCY_MSEC=600", true, 600}}) {
        const Figures f = measure(lesson, run.qtOutput, run.latencyMs);
        std::printf(
            "  %-42s median %+7.1f   worst %+7.1f   %s%s\n", run.name, f.median, f.worst,
            f.latency >= 0
                ? qPrintable(
                      QStringLiteral("(output latency reported %1 ms)").arg(f.latency, 0, 'f', 1))
                : "",
            f.complete ? "" : " (incomplete run)");
    }
    return 0;
}
