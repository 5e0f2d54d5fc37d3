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
// With the player built, the same lesson is also played by the player's
// window (offscreen), and a stroke counts when the page view paints it:
// stroke shown minus beep heard, the repaint included.
//
//   bench_sync [--quick]    --quick: beeps at 4, 6, 8, 10 only

#include "BeepLesson.h"
#include "MonitorRecorder.h"
#include "PulseTestServer.h"
#include "SoundTestSupport.h"
#include "StrokeClock.h"
#include "core/playback/DrawThread.h"
#include "core/prompt/Prompter.h"
#include "core/raster/PageSurface.h"
#include "media/audio/PulseAudioOutput.h"
#include "media/audio/QtAudioOutput.h"

#ifdef LSN_SYNC_WITH_PLAYER
#include "apps/player/Play2Form.h"
#include "support/CoursewareBuilder.h"
#include "ui/PageView.h"

#include <QApplication>
#include <QTemporaryDir>
#endif
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>

using namespace lsn;

namespace {

struct Figures
{
    size_t strokes = 0;
    double median = 0;
    double worst = 0;
    double latency = -1; // the output's own figure, ms, at the strokes
    bool complete = false;
};

Figures summarise(const test::MonitorRecorder& monitor, const std::vector<qint64>& drawn,
                  size_t strokes);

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
    test::StrokeClock host(monitor, lesson.beepSeconds.size());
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

    const std::vector<qint64> drawn = host.drawnUs();
    std::vector<double> latencies = host.latencies;
    figures = summarise(monitor, drawn, lesson.beepSeconds.size());
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        figures.latency = latencies[latencies.size() / 2];
    }
    return figures;
}

Figures summarise(const test::MonitorRecorder& monitor, const std::vector<qint64>& drawn,
                  size_t strokes)
{
    Figures figures;
    const std::vector<qint64> beeps = test::MonitorRecorder::onsets(monitor.samples(), 3000, 500);
    std::vector<double> offsets;
    for (size_t i = 0; i < std::min(beeps.size(), drawn.size()); ++i) {
        if (drawn[i] < 0)
            continue;
        const double beepMs = double(beeps[i]) * 1000.0 / test::MonitorRecorder::kRate;
        offsets.push_back(double(drawn[i]) / 1000.0 - beepMs);
    }
    figures.strokes = offsets.size();
    figures.complete = beeps.size() == strokes && offsets.size() == beeps.size();
    if (offsets.empty())
        return figures;
    figures.worst = *std::max_element(offsets.begin(), offsets.end(),
                                      [](double a, double b) { return std::abs(a) < std::abs(b); });
    std::sort(offsets.begin(), offsets.end());
    const size_t n = offsets.size();
    figures.median = n % 2 ? offsets[n / 2] : (offsets[n / 2 - 1] + offsets[n / 2]) / 2;
    return figures;
}

#ifdef LSN_SYNC_WITH_PLAYER
// Notes, at every paint of the page view, which strokes the painted picture
// shows for the first time.
class PaintWatch : public QObject
{
public:
    PaintWatch(const test::MonitorRecorder& monitor, size_t strokes)
        : shownUs(strokes, -1), monitor_(monitor)
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const qint64 now = monitor_.nowUsecs();
        const QImage& image = static_cast<PageView*>(watched)->image();
        for (size_t i = 0; i < shownUs.size(); ++i) {
            const QPoint at = test::BeepLesson::strokeAt(int(i));
            if (shownUs[i] < 0 && image.rect().contains(at) && qGray(image.pixel(at)) < 128)
                shownUs[i] = now;
        }
        return false;
    }

    std::vector<qint64> shownUs;

private:
    const test::MonitorRecorder& monitor_;
};

Figures measureWindow(const test::BeepLesson& lesson, int latencyMs)
{
    Figures figures;
    QTemporaryDir folder;
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("第 1 节"), lesson.page->Entry.width(), lesson.page->Entry.height())
        .events(lesson.page->EventStream->bytes())
        .audio(lesson.page->AudioStream->bytes())
        .duration(qint16(lesson.page->AudioStream->size() / AudioPacket::kBytes));
    const QString file = folder.filePath(QStringLiteral("beeps.lsn"));
    if (!builder.save(file))
        return figures;
    test::MonitorRecorder monitor;
    if (!monitor.start(QStringLiteral("nullsink.monitor")))
        return figures;
    if (latencyMs > 0)
        qputenv("PULSE_LATENCY_MSEC", QByteArray::number(latencyMs));
    else
        qunsetenv("PULSE_LATENCY_MSEC");
    qputenv("LSN_CONFIG_DIR", folder.path().toLocal8Bit());
    SilentPrompter prompter;
    player::PlayerEnvironment environment;
    environment.makeOutput = [](Prompter& p) { return std::make_unique<PulseAudioOutput>(p); };
    environment.listenForCommands = false;
    environment.prompter = &prompter;
    PaintWatch watch(monitor, lesson.beepSeconds.size());
    {
        player::TPlay2Form window(environment);
        window.resize(900, 400);
        window.show();
        PageView* view = window.findChild<PageView*>();
        if (view == nullptr)
            return figures;
        view->installEventFilter(&watch);
        bool finished = false;
        QObject::connect(&window, &player::TPlay2Form::sectionFinished,
                         [&finished] { finished = true; });
        window.openCourseware(file);
        test::pumpUntil([&] { return finished; }, 120000);
        view->removeEventFilter(&watch);
    }
    qunsetenv("PULSE_LATENCY_MSEC");
    test::pumpFor(300);
    return summarise(monitor, watch.shownUs, lesson.beepSeconds.size());
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    test::PulseTestServer server;
    const QString unavailable = test::useTestSoundServer(server);
#ifdef LSN_SYNC_WITH_PLAYER
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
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
            "  %-48s median %+7.1f   worst %+7.1f   %s%s\n", run.name, f.median, f.worst,
            f.latency >= 0
                ? qPrintable(
                      QStringLiteral("(output latency reported %1 ms)").arg(f.latency, 0, 'f', 1))
                : "",
            f.complete ? "" : " (incomplete run)");
    }
#ifdef LSN_SYNC_WITH_PLAYER
    std::printf("stroke shown by the player's page view minus beep heard (ms)\n");
    for (const int latencyMs : {0, 600}) {
        const Figures f = measureWindow(lesson, latencyMs);
        std::printf("  player window, %-33s median %+7.1f   worst %+7.1f   %s\n",
                    latencyMs ? "PULSE_LATENCY_MSEC=600" : "low latency", f.median, f.worst,
                    f.complete ? "" : "(incomplete run)");
    }
#endif
    return 0;
}
