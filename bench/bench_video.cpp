// Video export of the hour-long benchmark page (as bench_playback seeks in:
// about 200,000 pen points, 2,000 figures, 200 text blocks, 50 erasures and
// 4 pictures on a 1600 x 1000 page, with an hour of voice) at 10 frames per
// second: seconds of lesson per second of export (goal >= 20), then the same
// export taken apart, to show which part dominates: stepping and composing
// the page (PageFrames), converting and encoding the pictures (H.264), and
// resampling and encoding the voice (AAC).
//
//   bench_video [--quick] [--minutes M] [--fps F]
//     --quick: a tenth of the hour; --minutes: M minutes of it

#include "HourPage.h"
#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceFormat.h"
#include "core/audio/VoiceTrack.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/render/PageFrames.h"
#include "media/video/LessonVideo.h"
#include "media/video/VideoEncoder.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <random>

using namespace lsn;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A second of speech-like voice (a gliding tone in bursts), GSM-encoded.
QByteArray voiceSecond()
{
    std::vector<qint16> pcm(AudioPacket::kSamples);
    for (size_t n = 0; n < pcm.size(); ++n) {
        const double t = double(n) / AudioPacket::kSampleRate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
        pcm[n] = qint16(5000 * envelope * std::sin(2 * std::numbers::pi * (180 + 60 * t) * t));
    }
    GsmEncoder encoder;
    return encoder.encode(pcm);
}

// The hour of a lesson on a 1600 x 1000 page, in the order it was recorded,
// its pen points 15 ms apart as a hand writes them.
std::shared_ptr<TStreamZLibListV3> lessonHour(double scale)
{
    std::mt19937 random(1);
    const int seconds = int(3600 * scale);
    const int strokes = int(5000 * scale);
    auto page = hourPage();
    const QByteArray second = voiceSecond();
    QByteArray voice;
    for (int i = 0; i < seconds; ++i)
        voice += second;
    page->AudioStream->assign(voice);

    Recorder recorder(*page->EventStream);
    const double strokeMs = seconds * 1000.0 / strokes;
    for (int i = 0; i < strokes; ++i) {
        recorder.silence(std::max(0, int(i * strokeMs - double(recorder.now()))));
        hourStroke(
            random,
            [&](QPointF at) {
                recorder.add(PointerMove{qint16(at.x()), qint16(at.y()), recorder.takeDelay()});
            },
            [&](QPointF at, int k) {
                recorder.pen(at, 15 * (k > 0), 2 + i % 3, i % 3 == 0 ? 13 : 0);
            });
        addHourExtras(*page, i, strokes, scale, random,
                      [&](const auto& body) { recorder.add(body); });
    }
    return page;
}

struct Parts
{
    double frames = 0; // PageFrames::advanceTo
    double video = 0;  // VideoEncoder::addFrame
    double sound = 0;  // decoding the voice and VideoEncoder::addVoice
    double finish = 0; // the encoders' queues and the trailer
    qint64 changed = 0;
    qint64 total = 0;
};

// The export's loop, with each part timed on its own.
Parts exportTimed(const std::shared_ptr<TStreamZLibListV3>& page, int fps, const QString& preset,
                  const QString& out)
{
    Parts parts;
    PageFrames frames(page, PageFramesOptions{});
    VideoEncoder encoder;
    VideoFormat format;
    format.size = frames.size();
    format.fps = fps;
    format.preset = preset;
    if (auto problem = encoder.open(out, format)) {
        std::fprintf(stderr, "bench_video: %s\n", qPrintable(*problem));
        std::exit(1);
    }
    const VoiceTrack track(*page->AudioStream);
    GsmDecoder decoder;
    std::vector<qint16> pcm;
    const qint64 count = (frames.lengthMs() * fps + 999) / 1000;
    qint64 fed = 0;
    for (qint64 f = 0; f < count; ++f) {
        auto start = Clock::now();
        const bool changed = frames.advanceTo((f * 1000 + fps - 1) / fps);
        parts.frames += secondsSince(start);
        start = Clock::now();
        encoder.addFrame(f, frames.frame(), changed ? frames.changedArea() : QRect());
        parts.video += secondsSince(start);
        parts.changed += changed;
        start = Clock::now();
        const qint64 want = (f + 1) * AudioPacket::kSampleRate / fps;
        while (fed < want) {
            if (fed % AudioPacket::kSamples == 0) {
                pcm.clear();
                const QByteArray packet = track.packet(fed / AudioPacket::kSamples);
                decoder.decode(packet.constData(), packet.size(), pcm);
                pcm.resize(AudioPacket::kSamples, 0);
            }
            const qint64 from = fed % AudioPacket::kSamples;
            const qint64 n = std::min<qint64>(AudioPacket::kSamples - from, want - fed);
            encoder.addVoice(pcm.data() + from, n);
            fed += n;
        }
        parts.sound += secondsSince(start);
    }
    const auto start = Clock::now();
    encoder.finish(count);
    parts.finish = secondsSince(start);
    parts.total = count;
    return parts;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool quick = args.contains("--quick");
    const int fpsAt = int(args.indexOf("--fps"));
    const int fps = fpsAt > 0 && fpsAt + 1 < args.size() ? args[fpsAt + 1].toInt() : 10;
    const int minutesAt = int(args.indexOf("--minutes"));
    const double scale = minutesAt > 0 && minutesAt + 1 < args.size()
                             ? args[minutesAt + 1].toDouble() / 60
                         : quick ? 0.1
                                 : 1.0;

    auto start = Clock::now();
    const std::shared_ptr<TStreamZLibListV3> page = lessonHour(scale);
    std::printf("page: %lld event bytes, %lld s of voice, made in %.1f s\n",
                page->EventStream->size(), page->AudioStream->size() / AudioPacket::kBytes,
                secondsSince(start));

    QTemporaryDir dir;
    const QString out = dir.filePath("hour.mp4");
    LessonVideoOptions options;
    options.fps = fps;
    const int presetAt = int(args.indexOf("--preset"));
    if (presetAt > 0 && presetAt + 1 < args.size())
        options.preset = args[presetAt + 1];
    start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    const LessonVideoResult result = exportLessonVideo(
        {0}, [&](int, QString&) { return page; }, out, options);
    const double wall = secondsSince(start);
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    if (!result.ok) {
        std::fprintf(stderr, "bench_video: %s\n", qPrintable(result.error));
        return 1;
    }
    const double lesson = double(result.lengthMs) / 1000;
    std::printf("export (%s %s, %d fps, %d x %d): %.0f s of lesson in %.1f s: %.1fx real time "
                "(goal >= 20x), %.1f MB\n",
                qPrintable(result.videoCodec), qPrintable(options.preset), fps, result.size.width(),
                result.size.height(), lesson, wall, lesson / wall, double(QFile(out).size()) / 1e6);
    // On a shared machine the wall clock counts the other programs too.
    std::printf("  processor time %.1f s: %.1fx real time per core busy\n", cpu, lesson / cpu);

    // The same page again: a fresh page, as the export parses and expands it.
    const Parts parts =
        exportTimed(lessonHour(scale), fps, options.preset, dir.filePath("parts.mp4"));
    const double sum = parts.frames + parts.video + parts.sound + parts.finish;
    std::printf("parts (%lld of %lld frames changed):\n", parts.changed, parts.total);
    std::printf("  drawing and composing  %6.1f s  %5.1f%%  %.0fx real time\n", parts.frames,
                100 * parts.frames / sum, lesson / parts.frames);
    std::printf("  pictures to H.264      %6.1f s  %5.1f%%  %.0fx real time\n", parts.video,
                100 * parts.video / sum, lesson / parts.video);
    std::printf("  voice to AAC           %6.1f s  %5.1f%%  %.0fx real time\n", parts.sound,
                100 * parts.sound / sum, lesson / parts.sound);
    std::printf("  finishing              %6.1f s  %5.1f%%\n", parts.finish,
                100 * parts.finish / sum);
    return 0;
}
