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

#include "LargeLesson.h"
#include "Pacing.h"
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

    const std::vector<double> lateness = latenessOf(workload, host);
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

    const PacingPage workload = handwritingPage(seconds, false);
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
