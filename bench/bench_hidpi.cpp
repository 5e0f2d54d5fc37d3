// Drawing a page for a high-density screen against drawing it at 1:1,
// measured in one run: an hour-long lesson page (about 200,000 pen points,
// 2,000 figures, 200 text blocks, 50 erasures, 4 pictures on a 1600 x 1000
// page) replayed at once and composed at surface scale 2 against scale 1,
// then fitted, as the player's view paints it, to a 1920 x 1080 viewport
// (3840 x 2160 device pixels at ratio 2). Scale 2 has four times the
// pixels; the goal is at most 4.5 times the cost.
//
//   bench_hidpi [--quick]     --quick: a tenth of the hour, one run

#include "HourPage.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/playback/DrawThread.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/PlaybackPacer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An hour of a lesson in recording order, second marks carrying the time.
std::shared_ptr<TStreamZLibListV3> lessonHour(double scale)
{
    std::mt19937 random(1);
    auto page = hourPage();
    MemoryStream& events = *page->EventStream;
    const int strokes = int(5000 * scale);
    const int perSecond = std::max(1, strokes / int(3600 * scale));
    qint16 second = 0;
    for (int i = 0; i < strokes; ++i) {
        if (i % perSecond == 0)
            AppendRecord(events, second++, SecondMark{1000});
        hourStroke(
            random,
            [&](QPointF at) {
                AppendRecord(events, second, PointerMove{qint16(at.x()), qint16(at.y()), 0});
            },
            [&](QPointF at, int) {
                AppendRecord(events, second,
                             PenPoint{qint16(at.x()), qint16(at.y()), 15, quint8(2 + i % 3),
                                      quint8(i % 3 == 0 ? 13 : 0), 0});
            });
        addHourExtras(*page, i, strokes, scale, random,
                      [&](const auto& body) { AppendRecord(events, second, body); });
    }
    return page;
}

struct Costs
{
    double replay = 1e300, compose = 1e300, fit = 1e300;
    QSize picture;
    double total() const { return replay + compose + fit; }
};

Costs measure(const std::shared_ptr<TStreamZLibListV3>& page, int scale, int runs)
{
    Costs costs;
    // The viewport in device pixels; the page fitted keeps its aspect.
    const QSize device(1920 * scale, 1080 * scale);
    for (int run = 0; run < runs; ++run) {
        PageSurface surface;
        surface.setScale(scale);
        NoWaitPacer pacer;
        PlaybackHost observer;
        EventInterpreter interpreter(surface, pacer, observer, PlaybackProfile::timedPlayer(4));
        PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
        setup.withObjects = false;
        interpreter.setupPage(page, setup);
        auto start = Clock::now();
        interpreter.renderAll();
        costs.replay = std::min(costs.replay, msSince(start));

        QImage composed;
        start = Clock::now();
        composed = interpreter.composite();
        costs.compose = std::min(costs.compose, msSince(start));
        costs.picture = composed.size();

        // As PageView paints a fitted page: smooth, straight into the
        // screen's pixels.
        const QSizeF pageSize = composed.deviceIndependentSize();
        const double fit = std::min(1920 / pageSize.width(), 1080 / pageSize.height());
        QImage screen(device, QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(scale);
        start = Clock::now();
        {
            QPainter painter(&screen);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(0, 0), pageSize * fit), composed,
                              QRectF(composed.rect()));
        }
        costs.fit = std::min(costs.fit, msSince(start));
    }
    return costs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const auto page = lessonHour(quick ? 0.1 : 1.0);
    const int runs = quick ? 1 : 3;
    const Costs one = measure(page, 1, runs);
    const Costs two = measure(page, 2, runs);
    std::printf("an hour-long 1600 x 1000 page%s, best of %d\n", quick ? " (a tenth)" : "", runs);
    std::printf("                         scale 1 (%dx%d)   scale 2 (%dx%d)   ratio\n",
                one.picture.width(), one.picture.height(), two.picture.width(),
                two.picture.height());
    const auto row = [](const char* what, double a, double b) {
        std::printf("  %-22s %10.1f ms      %10.1f ms    %5.2fx\n", what, a, b, b / a);
    };
    row("replay at once", one.replay, two.replay);
    row("compose", one.compose, two.compose);
    row("fit to 1920x1080", one.fit, two.fit);
    row("all", one.total(), two.total());
    std::printf("  scale 2 against scale 1: %.2fx the cost for 4x the pixels (goal <= 4.5)\n",
                two.total() / one.total());
    return 0;
}
