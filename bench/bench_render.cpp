// Rendering a page's records, against bare QPainter baselines on the same
// strokes, measured in one run. Strokes are real handwriting (stroke medians
// of Chinese characters, samples/handwriting/bench-characters.json).
//
// Workload 1: an hour-long page, about 200,000 pen points in strokes of 20-60
// points, 2,000 figures and lines, 200 text blocks, 50 erasures, pictures.
// Workload 2: an 816 x 1056 page of 100,000 strokes of 30 points, width 2
// (3 million pen points), also written as a Xournal++ file.
//
// Reports, each as a ratio to a baseline measured in the same run:
//   - RenderAll, timed look and instant, against antialiased QPainter drawing
//     the same segments one by one and as one polyline per stroke
//     (target: timed look <= 1.3 x the polyline baseline); records per second;
//   - the stroke index's share of the timed replay;
//   - compositing the full layer stack of a 1920 x 1080 page against one
//     full-image QPainter::drawImage (target <= 3);
//   - the whole `lsn render` process on workload 2 against
//     `xournalpp -i out.png file.xopp --export-png-dpi=96`, runs alternating
//     (target <= 0.2), when xournalpp is installed.
//
//   bench_render [--quick] [--only N]
//     --quick: a tenth of each workload, no processes;
//     --only N: workload N alone, in-process (for a profiler), 3 the compositing;
//     --write DIR: only write the workloads as DIR/lesson.lsn and DIR/dense.lsn;
//     --workers N: N ink workers instead of one per core (0: none).

#include "HourPage.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>
#include <zlib.h>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

using Polyline = std::vector<QPointF>;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Keeps the shortest of the runs, because other work on the machine can only add time. With zero
// runs the starting value 1e300 comes back, so callers pass at least one.
template <typename Work> double bestOf(int runs, Work work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, secondsSince(start));
    }
    return best;
}

// Every stroke median of every character, in the 1024 box with y up.
std::vector<Polyline> loadMedians(const QString& path)
{
    // A file that cannot be opened and text that does not parse both end as an empty list, which
    // main takes as failure. Object keys are walked in sorted order, so the strokes come in the
    // same order each time.
    QFile file(path);
    std::vector<Polyline> strokes;
    if (!file.open(QIODevice::ReadOnly))
        return strokes;
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        for (const QJsonValue& strokeValue : it.value().toArray()) {
            Polyline stroke;
            for (const QJsonValue& point : strokeValue.toArray()) {
                const QJsonArray xy = point.toArray();
                stroke.emplace_back(xy[0].toDouble(), xy[1].toDouble());
            }
            // resample reads the first two points without checking, so a shorter stroke must not
            // get into the list.
            if (stroke.size() >= 2)
                strokes.push_back(stroke);
        }
    }
    return strokes;
}

// `count` points spread evenly along the polyline.
Polyline resample(const Polyline& line, int count)
{
    // Holds the length along the line up to each vertex. For (0,0), (10,0), (10,30) it is 0, 10,
    // 40; with a count of 5 the targets are 0, 10, 20, 30, 40, and the one at 20 lies a third of
    // the way along the second segment, at (10,10).
    std::vector<double> at{0};
    for (size_t i = 1; i < line.size(); ++i)
        at.push_back(at.back() + QLineF(line[i - 1], line[i]).length());
    Polyline out;
    size_t j = 1;
    for (int k = 0; k < count; ++k) {
        // The last target is the full length, so both ends of the line are kept. The max avoids
        // dividing by zero when one point is asked for.
        const double s = at.back() * k / std::max(1, count - 1);
        // The targets only grow, so j never has to go back and the line is walked once. It stops
        // at the last vertex even if rounding puts s slightly past the end.
        while (j + 1 < line.size() && at[j] < s)
            ++j;
        // Two equal neighbouring points give a segment of length zero; the floor keeps the
        // division finite and the clamp keeps the result on the segment.
        const double span = std::max(1e-9, at[j] - at[j - 1]);
        const double f = std::clamp((s - at[j - 1]) / span, 0.0, 1.0);
        out.push_back(line[j - 1] + (line[j] - line[j - 1]) * f);
    }
    return out;
}

// One pen stroke in whole page pixels. The recorded page, the QPainter baselines and the Xournal++
// file are all made from these, so they draw the same lines.
struct Stroke
{
    std::vector<QPoint> points; // the pointer move, then one pen point each
    int width = 2;
    int color = 0;
};

// Strokes of characters written in rows over a page, `size` pixels a character.
std::vector<Stroke> writeStrokes(const std::vector<Polyline>& medians, QSize page, int strokeCount,
                                 int minPoints, int maxPoints, double size, std::mt19937& random)
{
    std::vector<Stroke> strokes;
    strokes.reserve(size_t(strokeCount));
    // A margin of 10 pixels is kept on each side. A 1600 x 1000 page at 70 pixels a character
    // gives 22 columns and 14 rows, 308 cells; the max keeps the modulo below valid on a page
    // smaller than one character.
    const int perRow = std::max(1, int((page.width() - 20) / size));
    const int rows = std::max(1, int((page.height() - 20) / size));
    int cell = 0;
    size_t next = 0;
    while (int(strokes.size()) < strokeCount) {
        // Cells fill row by row and start again at the top when the page is full: with 14 rows of
        // 22, cell 308 lands on cell 0 again. Later strokes then cross earlier ones.
        const QPointF origin(10 + (cell % perRow) * size, 10 + ((cell / perRow) % rows) * size);
        ++cell;
        // A cell takes the next five medians whichever characters they belong to; `next` runs on
        // through the list and wraps at its end, so the list must not be empty.
        for (int s = 0; s < 5 && int(strokes.size()) < strokeCount; ++s) {
            const Polyline& median = medians[next++ % medians.size()];
            // Both limits are included. The stroke gets one point more than this, because its
            // first point becomes the pointer move and is not counted as a pen point.
            const int count = minPoints + int(random() % unsigned(maxPoints - minPoints + 1));
            Stroke stroke;
            stroke.color = int(random() % 3 == 0 ? 13 : 0);
            // Scales from the 1024 box to the cell and turns y downwards, with 900 as the cell's
            // top edge. At 70 pixels a character, (512, 388) becomes 35 right and 35 down from the
            // origin. A y of 1024 reaches about 8 pixels above the cell, which still fits in the
            // page margin.
            for (const QPointF& p : resample(median, count + 1))
                stroke.points.emplace_back(int(origin.x() + p.x() * size / 1024.0),
                                           int(origin.y() + (900 - p.y()) * size / 1024.0));
            strokes.push_back(stroke);
        }
    }
    return strokes;
}

// A page ready to replay together with the strokes it was made from. `records` counts everything
// appended to the event stream, pointer moves included, while `penPoints` leaves those moves out;
// whoever appends a record must keep the counts in step.
struct Workload
{
    std::shared_ptr<TStreamZLibListV3> page;
    std::vector<Stroke> strokes;
    qint64 records = 0;
    qint64 penPoints = 0;
};

void appendStrokes(Workload& w, qint64 firstMs, qint64 lastMs)
{
    MemoryStream& events = *w.page->EventStream;
    const size_t n = w.strokes.size();
    for (size_t i = 0; i < n; ++i) {
        const Stroke& stroke = w.strokes[i];
        // Spreads the strokes evenly over the time span; all records of one stroke share its
        // second. Of 5,000 strokes over an hour, stroke 2,500 gets second 1800 and the last gets
        // 3599. The product needs 64 bits: 3,600,000 ms times 100,000 strokes is far beyond 32.
        const auto second = qint16((firstMs + (lastMs - firstMs) * qint64(i) / qint64(n)) / 1000);
        PointerMove move{qint16(stroke.points[0].x()), qint16(stroke.points[0].y()), 200};
        AppendRecord(events, second, move);
        for (size_t k = 1; k < stroke.points.size(); ++k) {
            PenPoint p{qint16(stroke.points[k].x()), qint16(stroke.points[k].y()), 15,
                       quint8(stroke.width),         quint8(stroke.color),         0};
            AppendRecord(events, second, p);
            ++w.penPoints;
        }
        // One pointer move plus the pen points is exactly the number of points in the stroke.
        w.records += qint64(stroke.points.size());
    }
}

std::shared_ptr<TStreamZLibListV3> newPage(QSize size)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    // Must come before a caller writes to the page, since they dereference its stream pointers
    // without checking them.
    page->ensureStreams();
    page->Entry.setWidth(size.width());
    page->Entry.setHeight(size.height());
    page->Entry.setColorIndex(39);
    return page;
}

// Workload 1: an hour of a lesson on a 1600 x 1000 page.
Workload lessonHour(const std::vector<Polyline>& medians, double scale)
{
    // The fixed seed gives the same page on each run. Every later use of `random` draws from this
    // one sequence, so adding or removing a draw changes all the content made after it.
    std::mt19937 random(1);
    Workload w;
    const QSize size(1600, 1000);
    w.page = newPage(size);
    // Strokes of 20 to 60 pen points average 40, so 5,000 of them give the 200,000 points of a
    // full-scale page.
    w.strokes = writeStrokes(medians, size, int(5000 * scale), 20, 60, 70, random);
    for (Stroke& s : w.strokes)
        s.width = 2 + int(random() % 3);
    // The strokes go in first, and each group below starts again at second 0. The stream is
    // therefore ordered by kind of record, not by time.
    appendStrokes(w, 0, 3600 * 1000);
    MemoryStream& events = *w.page->EventStream;
    for (int i = 0; i < int(2000 * scale); ++i) {
        const auto second = qint16(i * 3600 / int(2000 * scale));
        // The ranges leave room for the line, rectangle and ellipse extents added below: the
        // furthest right is 1399 + 150 and the furthest down 849 + 99, both inside 1600 x 1000.
        const int x = int(random() % 1400), y = int(random() % 850);
        if (i % 3 == 0) {
            LineFigure l{quint8(i % 7),
                         3,
                         quint8(i % 40),
                         qint16(x),
                         qint16(y),
                         qint16(x + 150),
                         qint16(y + int(random() % 100)),
                         0};
            AppendRecord(events, second, l);
        } else if (i % 3 == 1) {
            // Rectangles and ellipses share the line's record body and differ only in the kind
            // passed along. Within this branch i is 1, 4, 7 and so on, so its parity alternates
            // the two: 1 is a rectangle, 4 an ellipse.
            LineFigure b{quint8(i % 8),  2, quint8(i % 40), qint16(x), qint16(y), qint16(x + 120),
                         qint16(y + 90), 0};
            AppendRecord(events, second, b,
                         i % 2 ? EventKind::RectFigure : EventKind::EllipseFigure);
        } else {
            AppendRecord(events, second, hourFigure(i, x, y));
        }
        ++w.records;
    }
    for (int i = 0; i < int(200 * scale); ++i) {
        const int x = int(random() % 1400);
        const int y = int(random() % 900);
        // The step of 18 seconds does not change with the scale: 200 texts reach second 3582,
        // while the 20 of a quick run all fall before second 343.
        AppendRecord(events, qint16(i * 18), hourText(i, x, y));
        ++w.records;
    }
    for (int i = 0; i < int(50 * scale); ++i) {
        AppendRecord(events, qint16(i * 70),
                     EraserPoint{qint16(random() % 1500), qint16(random() % 900), 0, 3});
        ++w.records;
    }
    // The pictures are not scaled down, so a quick run carries the same four. Resource ids start
    // at 1, and the layer record has to name the id its resource was added with.
    for (int i = 0; i < 4; ++i) {
        w.page->AddResource(std::make_unique<TStreamZLibV3>(i + 1, ResourceState::Plain,
                                                            photoPng(400, 300, random)));
        ImageLayerOp op;
        op.resId = quint16(i + 1);
        op.x = qint16(100 + i * 350), op.y = 600, op.w = 300, op.h = 225;
        AppendRecord(events, qint16(i * 900), op);
        ++w.records;
    }
    return w;
}

// Workload 2: 100,000 strokes of 30 points on a letter-sized page.
Workload denseStrokes(const std::vector<Polyline>& medians, double scale)
{
    std::mt19937 random(2);
    Workload w;
    const QSize size(816, 1056);
    w.page = newPage(size);
    // Equal limits give exactly 30 pen points a stroke. The 16 x 21 cells hold 336 characters and
    // 100,000 strokes fill 20,000 cells, so each cell is written over about 60 times, which is
    // what makes the page dense.
    w.strokes = writeStrokes(medians, size, int(100000 * scale), 30, 30, 48, random);
    appendStrokes(w, 0, 3600 * 1000);
    return w;
}

struct NullObserver : InterpreterObserver
{};

// Negative means not set, because 0 is a valid request for no workers. main sets it before the
// first replay and renderOnce applies it; the compositing report and the separate processes do not
// use it.
int inkWorkers = -1; // --workers N; the interpreter's default otherwise

// Builds a new surface and interpreter for each call, so no replay finds anything drawn by the one
// before. The interpreter is declared last and so destroyed first, while the surface, pacer and
// observer it was given still exist.
double renderOnce(const Workload& w, const PlaybackProfile& profile, SetupMode mode, bool index)
{
    PageSurface surface;
    NoWaitPacer pacer;
    NullObserver observer;
    EventInterpreter interpreter(surface, pacer, observer, profile);
    interpreter.setStrokeIndexEnabled(index);
    if (inkWorkers >= 0)
        interpreter.setInkWorkers(inkWorkers);
    PageSetup setup = PageSetup::of(*w.page, 0, 4, mode);
    setup.withObjects = false;
    setup.renderStream = false;
    interpreter.setupPage(w.page, setup);
    // Page setup stays outside the measurement. The elapsed time is read before the locals are
    // destroyed, so tearing down the surface is not counted either.
    const auto start = Clock::now();
    interpreter.renderAll();
    return secondsSince(start);
}

double painterBaseline(const Workload& w, bool polylines)
{
    QImage image(int(w.page->Entry.width()), int(w.page->Entry.height()),
                 QImage::Format_ARGB32_Premultiplied);
    // Besides clearing the image, this touches all its memory before the clock starts, so
    // first-use costs of the pages do not fall on the baseline.
    image.fill(0);
    const auto start = Clock::now();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<QPointF> centres;
    for (const Stroke& s : w.strokes) {
        painter.setPen(QPen(QColor(s.color ? 0xFF0000FFu : 0xFF010000u), s.width, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        centres.clear();
        // A pixel's centre lies half a unit from its corner in painter coordinates, so pixel 10 is
        // drawn through 10.5.
        for (const QPoint& p : s.points)
            centres.emplace_back(p.x() + 0.5, p.y() + 0.5);
        if (polylines) {
            painter.drawPolyline(centres.data(), int(centres.size()));
        } else {
            // A stroke of 30 pen points makes 30 separate calls, each with its own round caps, so
            // the joints are painted twice. The polyline above is stroked as one shape and covers
            // them once.
            for (size_t k = 1; k < centres.size(); ++k)
                painter.drawLine(QLineF(centres[k - 1], centres[k]));
        }
    }
    // Ends the painter inside the measured span, so that finishing the drawing counts as part of
    // it.
    painter.end();
    return secondsSince(start);
}

void reportWorkload(const char* name, const Workload& w, int runs)
{
    // The baselines run exactly `runs` times, which is once for the full second workload, while
    // the replays below run at least three times.
    const double segments = bestOf(runs, [&] { painterBaseline(w, false); });
    const double polylines = bestOf(runs, [&] { painterBaseline(w, true); });
    double timed = 1e300, timedNoIndex = 1e300, instant = 1e300;
    // Each replay at least three times, taking turns, so that whichever
    // comes first after the baselines (fresh memory, cold caches) is not
    // always the same one.
    for (int i = 0; i < std::max(runs, 3); ++i) {
        // The start moves on by one each round: timed, without index, instant; then without index,
        // instant, timed; then instant, timed, without index. After three rounds each variant has
        // been first, second and third once.
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
            case 0:
                timed = std::min(
                    timed, renderOnce(w, PlaybackProfile::timedPlayer(4), SetupMode::Timed, true));
                break;
            case 1:
                timedNoIndex = std::min(timedNoIndex, renderOnce(w, PlaybackProfile::timedPlayer(4),
                                                                 SetupMode::Timed, false));
                break;
            default:
                // The instant look is measured without the stroke index, so its figure compares
                // with the unindexed timed replay rather than the indexed one.
                instant = std::min(instant, renderOnce(w, PlaybackProfile::instantPlayer(),
                                                       SetupMode::Instant, false));
                break;
            }
        }
    }
    std::printf("\n%s: %lld records, %lld pen points, %zu strokes, page %d x %d\n", name,
                static_cast<long long>(w.records), static_cast<long long>(w.penPoints),
                w.strokes.size(), w.page->Entry.width(), w.page->Entry.height());
    std::printf("  QPainter segments one by one   %8.3f s\n", segments);
    std::printf("  QPainter one polyline a stroke %8.3f s\n", polylines);
    std::printf("  RenderAll timed look           %8.3f s  %5.2fx polylines  %5.2fx segments  %.2f "
                "M records/s\n",
                timed, timed / polylines, timed / segments, double(w.records) / timed / 1e6);
    // The index's share is the extra time relative to the replay without it: 1.05 s against 1.00 s
    // prints +5.0%. When the difference is smaller than the noise the sign can be negative.
    std::printf("    without the stroke index     %8.3f s  (the index costs %+.1f%%)\n",
                timedNoIndex, 100.0 * (timed - timedNoIndex) / timedNoIndex);
    std::printf("  RenderAll instant              %8.3f s  %5.2fx polylines  %5.2fx segments  %.2f "
                "M records/s\n",
                instant, instant / polylines, instant / segments,
                double(w.records) / instant / 1e6);
}

void reportCompositing()
{
    std::mt19937 random(3);
    auto page = newPage(QSize(1920, 1080));
    page->BackgroundStream->assign(photoPng(1920, 1080, random));
    page->LogoStream->assign(photoPng(200, 80, random));
    page->LogoPlacement.setOpacity(128);
    MemoryStream& events = *page->EventStream;
    for (int i = 0; i < 3; ++i) {
        page->AddResource(std::make_unique<TStreamZLibV3>(i + 1, ResourceState::Plain,
                                                          photoPng(400, 300, random)));
        ImageLayerOp op;
        op.resId = quint16(i + 1);
        op.x = qint16(100 + i * 500), op.y = 500, op.w = 400, op.h = 300;
        AppendRecord(events, 0, op);
    }
    Figure highlight;
    highlight.figureType = 5;
    highlight.param = -11;
    highlight.color = 26;
    highlight.x1 = 200, highlight.y1 = 100, highlight.x2 = 900, highlight.y2 = 300;
    AppendRecord(events, 0, highlight);
    // Forty strokes of twenty points, each within a hand's reach, over the page.
    QPoint at;
    // Each group of 20 begins with a pointer move to a new place, followed by 19 pen points that
    // go on from it.
    for (int i = 0; i < 800; ++i) {
        if (i % 20 == 0) {
            at = QPoint(40 + int(random() % 1800), 40 + int(random() % 1000));
            AppendRecord(events, 0, PointerMove{qint16(at.x()), qint16(at.y()), 0});
            continue;
        }
        // A step is -4 to 8 pixels across and -4 to 4 down. Across it averages 2, so a stroke
        // drifts about 38 pixels to the right, as writing does, and stays small.
        at += QPoint(int(random() % 13) - 4, int(random() % 9) - 4);
        AppendRecord(events, 0, PenPoint{qint16(at.x()), qint16(at.y()), 0, 3, 0, 0});
    }

    PageSurface surface;
    NoWaitPacer pacer;
    NullObserver observer;
    EventInterpreter interpreter(surface, pacer, observer, PlaybackProfile::timedPlayer(4));
    PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
    setup.withObjects = false;
    interpreter.setupPage(page, setup);
    // The layers have to be drawn before they can be composited; this replay is only preparation
    // and is not timed.
    interpreter.renderAll();

    const int rounds = 60;
    QImage target;
    // A first pass outside the clock: the target starts as a null image, and creating it must not
    // count in the rounds.
    surface.compositeInto(target);
    const QImage picture = surface.baseImage();
    QImage plain(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // Taking turns, so that a change in the machine's load between the two
    // does not end up in the ratio.
    double stack = 1e300, drawImage = 1e300;
    for (int turn = 0; turn < 5; ++turn) {
        // One sample is 60 composites, long enough to time well, and the report divides by the
        // same count: 0.12 s for a sample prints as 2.00 ms.
        stack = std::min(stack, bestOf(1, [&] {
                             for (int i = 0; i < rounds; ++i)
                                 surface.compositeInto(target);
                         }));
        drawImage = std::min(drawImage, bestOf(1, [&] {
                                 for (int i = 0; i < rounds; ++i) {
                                     // A new painter each round makes its setup part of the
                                     // baseline, so one round stands for a complete, separate
                                     // draw.
                                     QPainter painter(&plain);
                                     painter.drawImage(0, 0, picture);
                                 }
                             }));
    }
    std::printf("\nCompositing a 1920 x 1080 page of %d layers: %.2f ms, one drawImage %.2f ms: "
                "%.2fx (target <= 3)\n",
                surface.layerCount(), 1000 * stack / rounds, 1000 * drawImage / rounds,
                stack / drawImage);
}

bool gzipFile(const QString& path, const QByteArray& bytes)
{
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb6");
    if (!file)
        return false;
    // gzwrite takes an unsigned length and returns an int, 0 on error, so the whole text must fit
    // in an int to compare equal.
    const bool ok = gzwrite(file, bytes.constData(), unsigned(bytes.size())) == int(bytes.size());
    // The close stands first in the condition so that it runs even after a failed write. It also
    // writes out what is still buffered, so its own result decides success too.
    return gzclose(file) == Z_OK && ok;
}

QByteArray xournalXml(const Workload& w)
{
    // The page is 612 x 792 points, which is 816 x 1056 pixels at 0.75 points a pixel, and
    // exporting at 96 dpi gives that size back. The size is fixed here, so only a workload on a
    // page of those dimensions matches it.
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                     "<xournal creator=\"bench\" fileversion=\"4\"><title>t</title>\n"
                     "<page width=\"612.00\" height=\"792.00\"><background type=\"solid\" "
                     "color=\"#ffffffff\" style=\"plain\"/><layer>\n";
    for (const Stroke& s : w.strokes) {
        xml += "<stroke tool=\"pen\" color=\"";
        xml += s.color ? "#0000ffff" : "#000001ff";
        // Widths and positions are converted from pixels to points: a width of 2 becomes 1.50, and
        // pixel 10 has its centre at 10.5 x 0.75 = 7.875.
        xml += "\" width=\"" + QByteArray::number(s.width * 0.75, 'f', 2) + "\">";
        // Starts with the pointer move's position, because the first segment of the stroke runs
        // from there to the first pen point.
        for (size_t k = 0; k < s.points.size(); ++k) {
            if (k)
                xml += ' ';
            xml += QByteArray::number((s.points[k].x() + 0.5) * 0.75, 'f', 2) + ' ' +
                   QByteArray::number((s.points[k].y() + 0.5) * 0.75, 'f', 2);
        }
        xml += "</stroke>\n";
    }
    xml += "</layer></page></xournal>\n";
    return xml;
}

// Measures a whole process, from launch to exit. A program that cannot start, takes more than ten
// minutes or exits with a nonzero code gives -1 instead of a time.
double runProcess(const QString& program, const QStringList& args)
{
    QProcess process;
    // Lets the program's error messages through to the console, since the result says only that it
    // failed.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = Clock::now();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return secondsSince(start);
}

bool saveLesson(const Workload& w, const QString& path)
{
    TStreamZLibListV3ListV3 courseware;
    // The lesson holds this one page, so its canvas takes the page's size.
    courseware.Header.setCanvasWidth(quint16(w.page->Entry.width()));
    courseware.Header.setCanvasHeight(quint16(w.page->Entry.height()));
    courseware.AddPage(w.page);
    return courseware.SaveToFile(path);
}

void reportProcesses(const Workload& w)
{
    const QString lsn = QStringLiteral(LSN_CLI_PATH);
    if (lsn.isEmpty() || !QFile::exists(lsn)) {
        std::printf("\nlsn render process: the lsn tool was not built\n");
        return;
    }
    QTemporaryDir dir;
    // LSN_BENCH_KEEP=1 leaves the workload files for a profiler.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("LSN_BENCH_KEEP"));
    const QString lesson = dir.filePath("dense.lsn");
    const QString xopp = dir.filePath("dense.xopp");
    if (!saveLesson(w, lesson) || !gzipFile(xopp, xournalXml(w))) {
        std::printf("\ncannot write the workload files\n");
        return;
    }
    const QString xournal = QStandardPaths::findExecutable("xournalpp");
    std::vector<double> ours, theirs;
    // The two programs alternate so that a change in the machine's load affects both. The count
    // must stay at 3: the report reads element 1 of the sorted times as the median and says so in
    // its text.
    for (int round = 0; round < 3; ++round) {
        ours.push_back(
            runProcess(lsn, {"render", lesson, "--page", "1", "-o", dir.filePath("lsn.png")}));
        if (!xournal.isEmpty())
            theirs.push_back(
                runProcess(xournal, {"-i", dir.filePath("xopp.png"), xopp, "--export-png-dpi=96"}));
    }
    std::sort(ours.begin(), ours.end());
    if (!dir.autoRemove())
        std::printf("\nworkload files kept in %s\n", qPrintable(dir.path()));
    std::printf("\nWhole process on workload 2 (%s, %.0f MB): lsn render %.3f s (median of 3)\n",
                "one page", double(QFileInfo(lesson).size()) / 1e6, ours[1]);
    // Without the program `theirs` is empty, so this return has to come before its median is read.
    if (xournal.isEmpty()) {
        std::printf("  xournalpp is not installed: no comparison\n");
        return;
    }
    std::sort(theirs.begin(), theirs.end());
    std::printf("  xournalpp -i out.png --export-png-dpi=96   %.3f s (median of 3): %.2fx (target "
                "<= 0.2)\n",
                theirs[1], ours[1] / theirs[1]);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, because that is when Qt picks its
    // platform plugin. The child processes inherit it, so the renderer needs no display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const double scale = quick ? 0.1 : 1.0;
    const std::vector<Polyline> medians =
        loadMedians(QStringLiteral(LSN_SOURCE_DIR "/samples/handwriting/bench-characters.json"));
    // Stops here because writeStrokes takes an index modulo the number of medians, which would
    // divide by zero on an empty list.
    if (medians.empty()) {
        std::fprintf(stderr, "bench_render: cannot read the handwriting data\n");
        return 2;
    }
    const qsizetype writeAt = app.arguments().indexOf("--write");
    // A missing option gives -1 and index 0 is the program's own name, so only a position above 0
    // counts. The second test makes sure that a value follows; the options below are read in the
    // same way.
    if (writeAt > 0 && writeAt + 1 < app.arguments().size()) {
        const QDir dir(app.arguments()[writeAt + 1]);
        // The second file is written only if the first was saved. --quick applies here too and
        // gives a tenth of each workload.
        const bool written = saveLesson(lessonHour(medians, scale), dir.filePath("lesson.lsn")) &&
                             saveLesson(denseStrokes(medians, scale), dir.filePath("dense.lsn"));
        return written ? 0 : 1;
    }
    const qsizetype workersAt = app.arguments().indexOf("--workers");
    if (workersAt > 0 && workersAt + 1 < app.arguments().size())
        inkWorkers = app.arguments()[workersAt + 1].toInt();
    const qsizetype onlyAt = app.arguments().indexOf("--only");
    // 0 stands for running everything, which is also what a value that is not a number turns into.
    const int only =
        onlyAt > 0 && onlyAt + 1 < app.arguments().size() ? app.arguments()[onlyAt + 1].toInt() : 0;
    if (only == 3) {
        reportCompositing();
        return 0;
    }
    // The first workload is a temporary that is freed when this statement ends, before the much
    // larger second one is built.
    if (only == 0 || only == 1)
        reportWorkload("Workload 1 (an hour of a lesson)", lessonHour(medians, scale), 3);
    // Returns before building the second workload, which would cost millions of appended records
    // that nothing uses.
    if (only == 1)
        return 0;
    const Workload dense = denseStrokes(medians, scale);
    // At full size one run of each baseline is enough, as it is long; a quick run is short and
    // noisier, so it takes the best of three.
    reportWorkload("Workload 2 (100,000 strokes of 30 points)", dense, quick ? 3 : 1);
    if (only == 2)
        return 0;
    reportCompositing();
    // The dense workload is kept in a variable up to here because the process comparison writes
    // the same strokes to both file formats.
    if (!quick)
        reportProcesses(dense);
    return 0;
}
