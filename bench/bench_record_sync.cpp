// Recording against the voice, on a real sound server.
//
// The recorder runs as the editor runs it: the canvas with the Qt capture
// from the default source, which is the monitor of a private PulseAudio null
// sink. Beeps of 150 ms are played on that sink, so the microphone hears
// them, and at the instant the output says a beep is heard a stroke is drawn
// on the canvas. After the recording the page is saved as a lesson and read
// back; each beep is found in the saved voice by its first loud sample, each
// stroke is placed where the player places it (its second and the delays
// before it), and the figure is stroke minus beep in milliseconds (negative:
// the stroke comes first). The beeps fall at different points of their
// seconds, so seconds delivered late show up however they fall.
//
// Runs: the server's default latency, and a session that prefers 300 ms
// (PULSE_LATENCY_MSEC, which the sound server's library applies to every
// stream that does not guard its own buffer).
// Goal: |worst| <= 30 ms in both.
//
//   bench_record_sync [--quick]    --quick: 4 beeps instead of 10

#include "MonitorRecorder.h"
#include "PulseTestServer.h"
#include "SoundTestSupport.h"
#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventReader.h"
#include "core/events/EventRecord.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "core/record/TickSource.h"
#include "media/audio/PulseAudioOutput.h"
#include "media/audio/QtAudioCapture.h"
#include "support/CoursewareBuilder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <variant>
#include <vector>

using namespace lsn;

namespace {

constexpr int kBeepMs = 150;

struct Figures
{
    size_t strokes = 0;
    double median = 0;
    double worst = 0;
    double drawLagMs = 0; // how late after the beep the stroke was drawn, worst
    bool complete = false;
};

// Silence with a beep at each of `beepMs`.
QByteArray beepVoice(const std::vector<int>& beepMs, int seconds)
{
    std::vector<qint16> pcm(size_t(seconds) * AudioPacket::kSamples, 0);
    for (const int at : beepMs) {
        const size_t first = size_t(at) * AudioPacket::kSampleRate / 1000;
        for (int i = 0; i < kBeepMs * AudioPacket::kSampleRate / 1000; ++i)
            pcm[first + size_t(i)] = qint16(
                12000.0 * std::sin(2 * std::numbers::pi * 1000.0 * i / AudioPacket::kSampleRate));
    }
    GsmEncoder encoder;
    return encoder.encode(pcm);
}

QPoint strokeAt(int index)
{
    return QPoint(20 + 40 * index, 60);
}

quint16 delayOf(const EventRecord& record)
{
    return std::visit(
        [](const auto& body) -> quint16 {
            if constexpr (requires { body.delay; })
                return body.delay;
            else
                return 0;
        },
        decodeBody(record));
}

// Where the player draws each record, in page milliseconds: its delay after
// the record before, never before its second starts, and (but for pen
// points) not after it ends.
std::vector<std::pair<EventRecord, qint64>> placed(const QByteArray& events)
{
    std::vector<std::pair<EventRecord, qint64>> out;
    EventReader reader(events.constData(), events.size());
    EventRecord record;
    qint64 due = 0;
    while (reader.next(record)) {
        if (record.time >= 0) {
            const qint64 secondStart = qint64(record.time) * 1000;
            qint64 target = std::max(due + qint64(delayOf(record)), secondStart);
            if (record.kind != 0)
                target = std::min(target, secondStart + 1000);
            due = target;
        }
        out.emplace_back(record, due);
    }
    return out;
}

Figures measure(int latencyMs, int beeps)
{
    Figures figures;
    SilentPrompter prompter;
    QtAudioCapture capture(prompter);
    const auto ticks = systemTickSource();
    DrawCanvas canvas(*ticks, &capture);
    canvas.setupPage(QSize(40 + 40 * beeps, 120), 39);
    canvas.tools().penWidth = 20;
    canvas.tools().choosePen(PenKind::Ballpoint);

    // The session's latency preference, read by the sound server's library
    // when a stream connects: the capture's and the beeps' output.
    if (latencyMs > 0)
        qputenv("PULSE_LATENCY_MSEC", QByteArray::number(latencyMs));
    else
        qunsetenv("PULSE_LATENCY_MSEC");
    canvas.startRecording();
    if (canvas.captureResult() != 0) {
        std::printf("  the capture did not open\n");
        return figures;
    }
    // The voice starts with the first packet; beeps begin after it.
    test::pumpUntil([&] { return canvas.timeIndex() >= 1; });

    std::vector<int> beepMs;
    for (int i = 0; i < beeps; ++i)
        beepMs.push_back(700 + i * 1370); // 0.7 s, 2.07 s, 3.44 s, ...
    PulseAudioOutput output(prompter);
    if (output.start(beepVoice(beepMs, beepMs.back() / 1000 + 2)) != 0) {
        std::printf("  the output did not open\n");
        return figures;
    }
    std::vector<double> lags;
    for (int i = 0; i < beeps; ++i) {
        const qint64 dueUs = qint64(beepMs[size_t(i)]) * 1000;
        while (output.heardUsecs() < dueUs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(500);
        }
        lags.push_back(double(output.heardUsecs() - dueUs) / 1000.0);
        const QPoint at = strokeAt(i);
        canvas.mousePress(at, PointerButton::Left);
        canvas.mouseMove(at + QPoint(0, 10));
        canvas.mouseRelease(at + QPoint(0, 10), PointerButton::Left);
    }
    // Until the last beep's second is in.
    const qint16 lastSecond = canvas.timeIndex();
    test::pumpUntil([&] { return canvas.timeIndex() >= lastSecond + 2; });
    canvas.stopRecording();
    output.close();
    qunsetenv("PULSE_LATENCY_MSEC");

    // Saved and read back as the player reads it.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("recorded.lsn"));
    test::CoursewareBuilder builder;
    builder
        .page(QStringLiteral("第 1 节"), canvas.page()->Entry.width(),
              canvas.page()->Entry.height())
        .events(canvas.eventStream().bytes())
        .audio(canvas.audioStream().bytes())
        .duration(qint16(canvas.recordedSeconds()));
    TStreamZLibListV3ListV3 lesson;
    if (!builder.save(file) || lesson.LoadFromFile(file) != 1 || lesson.Pages.empty() ||
        lesson.Pages[0]->ParseBlob() < 0) {
        std::printf("  the lesson was not saved\n");
        return figures;
    }
    const auto& page = lesson.Pages[0];

    std::vector<qint16> pcm;
    GsmDecoder decoder;
    const QByteArray voice = page->AudioStream->bytes();
    decoder.decode(voice.constData(), voice.size(), pcm);
    const std::vector<qint64> heard = test::MonitorRecorder::onsets(pcm, 3000, 500);

    std::vector<double> offsets;
    for (const auto& [record, dueMs] : placed(page->EventStream->bytes())) {
        if (record.kind != 2)
            continue; // the press of each stroke
        const int index = (record.as<PointerMove>()->x - 20 + 20) / 40;
        if (index < 0 || size_t(index) >= heard.size() || size_t(index) != offsets.size())
            continue;
        offsets.push_back(double(dueMs) -
                          double(heard[size_t(index)]) * 1000.0 / AudioPacket::kSampleRate);
    }
    std::printf("   ");
    for (const double offset : offsets)
        std::printf(" %+.0f", offset);
    std::printf("\n");
    figures.strokes = offsets.size();
    figures.complete = heard.size() == size_t(beeps) && offsets.size() == size_t(beeps);
    figures.drawLagMs = lags.empty() ? 0 : *std::max_element(lags.begin(), lags.end());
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
    const int beeps = app.arguments().contains("--quick") ? 4 : 10;
    std::printf("stroke in the saved lesson minus beep in its voice, %d strokes per run (ms; goal "
                "|worst| <= 30)\n",
                beeps);
    for (const int latencyMs : {0, 300}) {
        const Figures f = measure(latencyMs, beeps);
        std::printf("  %-34s median %+7.1f   worst %+7.1f   (drawn up to %.1f ms after the "
                    "beep)%s\n",
                    latencyMs ? "capture, PULSE_LATENCY_MSEC=300" : "capture, server default",
                    f.median, f.worst, f.drawLagMs, f.complete ? "" : " (incomplete run)");
    }
    return 0;
}
