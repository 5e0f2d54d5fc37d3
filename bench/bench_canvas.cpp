// The recording canvas while the teacher draws: the cost of one pen move
// must not grow with what the page already holds.
//
// Move to repaint: from a synthesized pen move to the canvas's dirty region
// composed into the window's picture (DrawCanvas::mouseMove, takeDirtyRect,
// composeInto), on a 1920 x 1080 page that already holds 100,000 strokes,
// as a ratio to the same moves on an empty page measured in the same run,
// the two interleaved move by move, taking turns (target <= 1.2), and the 99th percentile
// in milliseconds (target well under one 60 Hz frame, 16.7 ms). For scale,
// the whole page composed per move, as a window without dirty rects would.
//
// Tablet rate: a medium brush driven by tablet packets with pressure at
// 200 Hz on the virtual clock: records appended per second of drawing, and
// the share of that second the canvas was busy on the dense page.
//
//   bench_canvas [--quick]
//     --quick: 10,000 strokes and a fifth of the moves

#include "core/events/EventReader.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/TickSource.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

const QSize kPage(1920, 1080);

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

double mean(const std::vector<double>& values)
{
    return values.empty()
               ? 0
               : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// A page of `strokes` handwritten-looking strokes of 30 points each (a
// random walk of 4-12 pixel steps), pen widths 1-4, all over the page.
std::shared_ptr<TStreamZLibListV3> densePage(int strokes)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(kPage.width());
    page->Entry.setHeight(kPage.height());
    page->Entry.setColorIndex(39);
    MemoryStream& events = *page->EventStream;
    events.reserve(qint64(strokes) * (8 + 30 * 12));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(10, kPage.width() - 10);
    std::uniform_int_distribution<int> y(10, kPage.height() - 10);
    std::uniform_int_distribution<int> step(-12, 12);
    std::uniform_int_distribution<int> width(1, 4);
    std::uniform_int_distribution<int> colour(0, 38);
    for (int s = 0; s < strokes; ++s) {
        QPoint at(x(random), y(random));
        const qint16 second = qint16(s / 30);
        AppendRecord(events, second, PointerMove{qint16(at.x()), qint16(at.y()), 20});
        const quint8 w = quint8(width(random));
        const quint8 c = quint8(colour(random));
        for (int i = 0; i < 30; ++i) {
            at = QPoint(std::clamp(at.x() + step(random), 1, kPage.width() - 1),
                        std::clamp(at.y() + step(random), 1, kPage.height() - 1));
            AppendRecord(events, second, PenPoint{qint16(at.x()), qint16(at.y()), 15, w, c, 0});
        }
    }
    return page;
}

qint64 recordCount(const MemoryStream& events, qint64 from)
{
    const MemoryStream tail = events.slice(from, events.size() - from);
    EventReader reader(tail);
    EventRecord record;
    qint64 count = 0;
    while (reader.next(record))
        ++count;
    return count;
}

// A canvas recording a page with its window's picture kept up to date.
struct Session
{
    explicit Session(std::shared_ptr<TStreamZLibListV3> page)
    {
        canvas.loadPage(std::move(page));
        canvas.startRecording();
        canvas.tools().choosePen(PenKind::Ballpoint);
        canvas.tools().penWidth = 3;
        canvas.tools().colorIndex = 13;
        repaint();
    }
    void repaint() { canvas.composeInto(view, canvas.takeDirtyRect()); }

    ManualTickSource clock{1000};
    DrawCanvas canvas{clock};
    QImage view;
};

// The pointer's path: loops across the page, a few pixels a move.
QPoint pathPoint(int i)
{
    const double t = i * 0.01;
    return {int(960 + 800 * std::sin(t) + 30 * std::sin(t * 17)),
            int(540 + 400 * std::sin(t * 1.3) + 30 * std::cos(t * 13))};
}

struct MoveTimes
{
    std::vector<double> empty, dense, denseWhole;
};

// Each move is one pen move and its repaint; a stroke is 100 moves.
MoveTimes measureMoves(Session& empty, Session& dense, int moves)
{
    MoveTimes times;
    QImage whole;
    for (int i = 0; i < moves; ++i) {
        const QPoint at = pathPoint(i);
        // Turn about, so neither page always meets the caches the other left.
        Session* const order[] = {i % 2 ? &dense : &empty, i % 2 ? &empty : &dense};
        for (Session* s : order) {
            s->clock.advance(5);
            if (i % 100 == 0)
                s->canvas.mousePress(at, PointerButton::Left);
            const auto start = Clock::now();
            s->canvas.mouseMove(at);
            s->repaint();
            (s == &empty ? times.empty : times.dense).push_back(msSince(start));
            if (i % 100 == 99)
                s->canvas.mouseRelease(at, PointerButton::Left);
        }
        if (i % 10 == 0) {
            const auto start = Clock::now();
            dense.canvas.composeInto(whole, QRect(QPoint(0, 0), kPage));
            times.denseWhole.push_back(msSince(start));
        }
    }
    return times;
}

struct BrushRun
{
    qint64 records = 0;
    double wallMs = 0;
    std::vector<double> packetMs; // each packet to its repaint
};

// A medium brush stroke after stroke, tablet packets 5 ms apart on the
// virtual clock, each repainted as it comes.
BrushRun brushAtTabletRate(Session& s, int packets)
{
    BrushRun run;
    s.canvas.tools().choosePen(PenKind::MediumBrush);
    const qint64 before = s.canvas.eventStream().size();
    const auto start = Clock::now();
    for (int i = 0; i < packets; ++i) {
        s.clock.advance(5);
        const bool tipDown = i % 200 != 199;
        const int pressure = 300 + int(250 * std::sin(i * 0.05));
        const auto packetStart = Clock::now();
        s.canvas.tabletPacket(pathPoint(i * 2), pressure, tipDown);
        s.repaint();
        run.packetMs.push_back(msSince(packetStart));
    }
    run.wallMs = msSince(start);
    s.canvas.restoreDrawingHandlers();
    run.records = recordCount(s.canvas.eventStream(), before);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const int strokes = quick ? 10000 : 100000;
    const int moves = quick ? 2000 : 10000;

    auto page = densePage(strokes);
    const auto loadStart = Clock::now();
    Session dense(page);
    const double loadMs = msSince(loadStart);
    Session empty(densePage(0));
    std::printf("Page of %d strokes (%lld records) opened and drawn in %.0f ms\n", strokes,
                recordCount(dense.canvas.eventStream(), 0), loadMs);

    measureMoves(empty, dense, 200); // warm-up
    const MoveTimes t = measureMoves(empty, dense, moves);
    const double ratio = mean(t.dense) / mean(t.empty);
    std::printf("\nPen move to repaint, %d moves of a ballpoint (width 3), interleaved:\n", moves);
    std::printf("  empty page      mean %.3f ms  median %.3f ms  p99 %.3f ms\n", mean(t.empty),
                percentile(t.empty, 0.5), percentile(t.empty, 0.99));
    std::printf("  %6d strokes  mean %.3f ms  median %.3f ms  p99 %.3f ms\n", strokes,
                mean(t.dense), percentile(t.dense, 0.5), percentile(t.dense, 0.99));
    std::printf("  ratio of means %.2fx (target <= 1.2), median ratio %.2fx; p99 %.2f ms "
                "(target well under 16.7 ms)\n",
                ratio, percentile(t.dense, 0.5) / percentile(t.empty, 0.5),
                percentile(t.dense, 0.99));
    std::printf("  for scale: the whole page composed per move: mean %.3f ms (%.0fx a dirty "
                "repaint)\n",
                mean(t.denseWhole), mean(t.denseWhole) / mean(t.dense));

    // What the moves drew, as the window shows it: the check that they drew.
    qint64 inked = 0;
    for (int y = 0; y < empty.view.height(); ++y)
        for (int x = 0; x < empty.view.width(); ++x)
            inked += empty.view.pixel(x, y) != 0xFFFFFFFF;
    std::printf("  (the moves inked %lld pixels of the empty page; the view %s the page)\n", inked,
                empty.view == empty.canvas.composite() ? "matches" : "DOES NOT MATCH");

    const int packets = quick ? 2000 : 10000;
    const BrushRun brush = brushAtTabletRate(dense, packets);
    const double drawnSeconds = packets * 0.005;
    std::printf("\nMedium brush at 200 tablet packets a second, %.0f s of drawing on the dense "
                "page:\n",
                drawnSeconds);
    std::printf("  %.0f records appended per second of drawing; the canvas busy %.1f%% of it "
                "(%.0f packets a second at most)\n",
                double(brush.records) / drawnSeconds,
                100.0 * brush.wallMs / (drawnSeconds * 1000.0), packets / (brush.wallMs / 1000.0));
    std::printf("  packet to repaint: median %.3f ms, p99 %.3f ms\n",
                percentile(brush.packetMs, 0.5), percentile(brush.packetMs, 0.99));
    return 0;
}
