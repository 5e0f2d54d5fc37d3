// Section previews of a long lesson, and what drawing them costs the playback.
//
//   - per section: the background drawing of all previews of a generated
//     255-page lesson (each page a minute of voice and thousands of pen
//     points) through SectionPreviews, against decoding, drawing and scaling
//     the same pages directly on one thread (ratio); then the second open,
//     where every preview comes from the cache;
//   - pacing: a page of handwriting played by the real playback thread on the
//     system clock, alone and while the previews are drawn over and over
//     (nothing cached): each pen point's lateness against its schedule,
//     median and 99th percentile, and their ratio (target: about 1).
//
//   bench_previews [PAGES] [SECONDS]    (defaults 255 and 20)

#include "LessonScript.h"
#include "SampleVoice.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/PreviewCache.h"
#include "apps/player/SectionPreviews.h"
#include "core/audio/NullAudioOutput.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/CoursewareOpener.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/playback/DrawThread.h"
#include "core/raster/PageSurface.h"
#include "core/render/PageRenderer.h"
#include "ui/SectionListWidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <vector>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::lround(p * double(values.size() - 1)));
    return values[std::min(at, values.size() - 1)];
}

// The lesson the player's benchmark opens: a minute of speech-like voice and
// 3000 pen points per page, as the recorder writes them.
void writeLargeLesson(const QString& path, int pages)
{
    TStreamZLibListV3ListV3 courseware;
    for (int p = 0; p < pages; ++p) {
        auto page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setTitle(QStringLiteral("第 %1 节").arg(p + 1));
        page->Entry.setWidth(900);
        page->Entry.setHeight(600);
        page->Entry.setColorIndex(39);
        samples::LessonScript script(*page->EventStream);
        for (int i = 0; i < 3000; ++i) {
            PenPoint point;
            point.x = static_cast<qint16>(40 + (i * 13) % 820);
            point.y = static_cast<qint16>(40 + (i / 60) * 10 % 520);
            point.width = 3;
            point.color = static_cast<quint8>(p % 20);
            script.record(point, 20);
        }
        page->AudioStream->assign(
            samples::speechLikeVoice(script.durationSeconds(), quint32(p + 1)));
        page->Entry.setDuration(static_cast<qint16>(script.durationSeconds()));
        courseware.AddPage(page);
    }
    courseware.SaveToFile(path);
}

player::SectionPreviews::PageSource pagesOf(const TStreamZLibListV3ListV3& courseware)
{
    return [&courseware](int index) {
        return std::shared_ptr<const TStreamZLibListV3>(courseware.Pages[size_t(index)]);
    };
}

// Runs the previews of the whole lesson; milliseconds until the last.
double drawAllPreviews(player::SectionPreviews& previews, const QString& path,
                       const TStreamZLibListV3ListV3& courseware, bool onDisk)
{
    QEventLoop loop;
    const auto connection =
        QObject::connect(&previews, &player::SectionPreviews::finished, &loop, &QEventLoop::quit);
    const auto start = Clock::now();
    previews.open(path, onDisk, courseware.pageCount(), courseware.Header.version(),
                  pagesOf(courseware));
    previews.start();
    if (previews.isRunning())
        loop.exec();
    QObject::disconnect(connection);
    return msSince(start);
}

// Decoding, drawing and scaling each page on this thread, as the worker does.
double drawDirectly(const QString& path)
{
    const auto courseware = loadReadablePages(path);
    const auto start = Clock::now();
    for (int i = 0; i < courseware->pageCount(); ++i) {
        auto page = std::make_shared<TStreamZLibListV3>();
        page->Entry = courseware->Pages[size_t(i)]->Entry;
        page->PageBlob = courseware->Pages[size_t(i)]->PageBlob;
        player::decodePage(*page);
        PageRenderOptions options;
        options.mode = SetupMode::Instant;
        options.pageIndex = i;
        options.fileVersion = courseware->Header.version();
        const QImage picture = renderPage(page, options)
                                   .scaled(SectionListWidget::kPreviewSize, Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
        if (picture.isNull())
            std::printf("page %d drew nothing\n", i);
    }
    return msSince(start);
}

// ---- pacing ---------------------------------------------------------------

struct ScheduledPoint
{
    QPoint point;
    qint64 scheduleMs;
};

struct PacingPage
{
    std::shared_ptr<TStreamZLibListV3> page;
    std::vector<ScheduledPoint> points;
};

// Strokes of 20-60 pen points 10-25 ms apart with pauses between them; the
// second marks carry the silences as a recording would.
PacingPage handwritingPage(int seconds)
{
    std::mt19937 random(11);
    PacingPage result;
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(1280);
    page->Entry.setHeight(800);
    page->Entry.setColorIndex(39);
    page->AudioStream->assign(QByteArray(qsizetype(seconds + 1) * AudioPacket::kBytes, '\0'));
    result.page = page;
    MemoryStream& events = *page->EventStream;
    qint64 now = 0;
    int pending = 0;
    auto silence = [&](int ms) {
        while (pending + ms >= 1000) {
            const int step = 1000 - pending;
            now += step;
            ms -= step;
            AppendRecord(events, qint16(now / 1000), SecondMark{1000});
            pending = 0;
        }
        pending += ms;
        now += ms;
    };
    auto takeDelay = [&] { return quint16(std::exchange(pending, 0)); };
    AppendRecord(events, 0, PointerMove{20, 20, 0});
    while (now < qint64(seconds) * 1000 - 2000) {
        silence(150 + int(random() % 400));
        QPointF at(double(20 + random() % 1200), double(20 + random() % 740));
        AppendRecord(events, qint16(now / 1000),
                     PointerMove{qint16(at.x()), qint16(at.y()), takeDelay()});
        const int count = 20 + int(random() % 41);
        const double heading = double(random() % 628) / 100.0;
        for (int i = 0; i < count; ++i) {
            silence(10 + int(random() % 16));
            at += QPointF(3 * std::cos(heading + 0.1 * i), 3 * std::sin(heading + 0.1 * i));
            const QPoint p(std::clamp(int(at.x()), 1, 1279), std::clamp(int(at.y()), 1, 799));
            AppendRecord(events, qint16(now / 1000),
                         PenPoint{qint16(p.x()), qint16(p.y()), takeDelay(), 3, 0, 0});
            result.points.push_back({p, now});
        }
    }
    return result;
}

class PacingHost : public PlaybackHost
{
public:
    explicit PacingHost(QEventLoop& loop) : loop_(loop) { drawn_.reserve(1 << 16); }

    void drawingAt(QPoint point) override
    {
        const double at = msSince(start);
        const std::lock_guard lock(mutex_);
        drawn_.push_back({point, qint64(std::lround(at))});
    }
    void pageEnded() override
    {
        QMetaObject::invokeMethod(
            &loop_, [this] { loop_.quit(); }, Qt::QueuedConnection);
    }
    std::vector<ScheduledPoint> drawn() const
    {
        const std::lock_guard lock(mutex_);
        return drawn_;
    }

    Clock::time_point start;

private:
    QEventLoop& loop_;
    mutable std::mutex mutex_;
    std::vector<ScheduledPoint> drawn_;
};

struct Pacing
{
    double median = 0;
    double p99 = 0;
    size_t timed = 0;
    int previewsDrawn = 0;
};

// Plays the page; with `previews`, their drawing runs again and again meanwhile.
Pacing playPage(const PacingPage& workload, player::SectionPreviews* previews,
                const QString& lessonPath, const TStreamZLibListV3ListV3& courseware)
{
    QEventLoop loop;
    PacingHost host(loop);
    PageSurface surface;
    NullAudioOutput output;
    TDrawThread thread(surface, output, host);
    QTimer clockTimer; // the window's clock
    clockTimer.setInterval(500);
    QObject::connect(&clockTimer, &QTimer::timeout, [&] { thread.audioSecond(); });

    Pacing result;
    QMetaObject::Connection again, counted;
    auto restart = [&] {
        previews->open(lessonPath, false, courseware.pageCount(), courseware.Header.version(),
                       pagesOf(courseware));
        previews->start();
    };
    if (previews) {
        again = QObject::connect(previews, &player::SectionPreviews::finished, restart);
        counted = QObject::connect(previews, &player::SectionPreviews::previewReady,
                                   [&result] { ++result.previewsDrawn; });
        restart();
    }
    PageSetup setup = PageSetup::of(*workload.page, 0, 4, SetupMode::Timed);
    setup.withObjects = false;
    thread.startPage(workload.page, setup, 0, [&host] { host.start = Clock::now(); });
    clockTimer.start();
    loop.exec();
    if (previews) {
        QObject::disconnect(again);
        QObject::disconnect(counted);
        previews->cancel();
    }

    const std::vector<ScheduledPoint> drawn = host.drawn();
    std::vector<double> lateness;
    size_t next = 0;
    for (const ScheduledPoint& d : drawn) {
        while (next < workload.points.size() && workload.points[next].point != d.point)
            ++next;
        if (next == workload.points.size())
            break;
        lateness.push_back(double(d.scheduleMs - workload.points[next].scheduleMs));
        ++next;
    }
    result.median = percentile(lateness, 0.5);
    result.p99 = percentile(lateness, 0.99);
    result.timed = lateness.size();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // A private cache: the first pass finds nothing.
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 255) : 255;
    const int seconds = argc > 2 ? std::clamp(std::atoi(argv[2]), 5, 600) : 20;

    const QString path = dir.filePath(QStringLiteral("large.lsn"));
    writeLargeLesson(path, pages);
    const auto courseware = loadReadablePages(path);
    std::printf("lesson: %d pages, %lld KB\n", pages,
                static_cast<long long>(QFileInfo(path).size() / 1024));

    player::SectionPreviews previews;
    previews.setPreviewSize(SectionListWidget::kPreviewSize);
    const double background = drawAllPreviews(previews, path, *courseware, true);
    const double direct = drawDirectly(path);
    std::printf("previews drawn in the background: %.1f ms per section; directly on one thread: "
                "%.1f ms per section; ratio %.2f\n",
                background / pages, direct / pages, background / direct);
    const double cached = drawAllPreviews(previews, path, *courseware, true);
    std::printf("second open, every preview from the cache: %.1f ms for %d sections "
                "(%.3f ms per section)\n",
                cached, pages, cached / pages);

    const PacingPage workload = handwritingPage(seconds);
    const Pacing alone = playPage(workload, nullptr, path, *courseware);
    const Pacing busy = playPage(workload, &previews, path, *courseware);
    std::printf("pacing over %d s (%zu pen points): lateness median %.1f ms, p99 %.1f ms alone; "
                "median %.1f ms, p99 %.1f ms while %d previews were drawn\n",
                seconds, workload.points.size(), alone.median, alone.p99, busy.median, busy.p99,
                busy.previewsDrawn);
    std::printf("ratio with previews / alone: median %.2f, p99 %.2f\n",
                (busy.median + 1) / (alone.median + 1), (busy.p99 + 1) / (alone.p99 + 1));
    return 0;
}
