// Replaying a section's notes against rendering the same strokes as a lesson
// page, and the cost of one pen move of the note tools, measured in one run.
//
// Workload: 100,000 note pen segments (2,500 strokes of 40 segments, widths
// 1-4, a 1024 x 768 page), and the same strokes as a lesson page's records
// (a pointer move to each stroke's start, then one pen point per segment).
//
// Reports, each as a ratio to a baseline measured in the same run:
//   - PlayNoteStream of the notes onto the note layer against the lesson
//     page's renderAll in the player's look (target <= 1.2);
//   - one pen move of the note tools (record made, drawn on the note layer
//     under the surface's lock, appended to the section's stream) against the
//     playback thread applying one lesson pen point, the work a pen move
//     takes from under a playing lesson.
//
//   bench_notes [--quick]   --quick: a tenth of the workload

#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/notes/NotePlayer.h"
#include "core/notes/NoteTools.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

struct Stroke
{
    std::vector<QPoint> points;
    int width;
    int color;
};

std::vector<Stroke> strokes(int count, int segments)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(40, 980), y(40, 720), step(-6, 6), w(1, 4), c(0, 38);
    std::vector<Stroke> out;
    for (int s = 0; s < count; ++s) {
        Stroke stroke{{QPoint(x(random), y(random))}, w(random), c(random)};
        for (int i = 0; i < segments; ++i)
            stroke.points.push_back(stroke.points.back() + QPoint(step(random), step(random)));
        out.push_back(std::move(stroke));
    }
    return out;
}

template <typename Work> double bestOf(int runs, Work work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

std::shared_ptr<TStreamZLibListV3> lessonPage(const std::vector<Stroke>& all)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(1024);
    page->Entry.setHeight(768);
    page->Entry.setColorIndex(39);
    MemoryStream& events = *page->EventStream;
    for (const Stroke& s : all) {
        AppendRecord(events, 0, PointerMove{qint16(s.points[0].x()), qint16(s.points[0].y()), 0});
        for (size_t i = 1; i < s.points.size(); ++i)
            AppendRecord(events, 0,
                         PenPoint{qint16(s.points[i].x()), qint16(s.points[i].y()), 0,
                                  quint8(s.width), quint8(s.color), 0});
    }
    return page;
}

QByteArray noteStream(const std::vector<Stroke>& all)
{
    QByteArray notes;
    for (const Stroke& s : all)
        for (size_t i = 1; i < s.points.size(); ++i)
            notes += noteRecord(NotePen{qint16(s.points[i - 1].x()), qint16(s.points[i - 1].y()),
                                        qint16(s.points[i].x()), qint16(s.points[i].y()),
                                        quint8(s.width), quint8(s.color), 0});
    return notes;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const std::vector<Stroke> all = strokes(quick ? 250 : 2500, 40);
    const auto page = lessonPage(all);
    const QByteArray notes = noteStream(all);

    PageSurface surface;
    NoWaitPacer pacer;
    InterpreterObserver observer;
    EventInterpreter interpreter(surface, pacer, observer, PlaybackProfile::timedPlayer(4));
    PageSetup setup;
    setup.size = QSize(1024, 768);
    setup.withObjects = false;
    setup.renderStream = false;
    interpreter.setStrokeIndexEnabled(false);
    interpreter.setupPage(page, setup);
    NotePlayer player(surface);
    Layer* noteLayer = interpreter.layers().notes;

    // Runs alternate, so both see the same load of a shared machine.
    double lesson = 1e300, replay = 1e300;
    for (int run = 0; run < 7; ++run) {
        lesson = std::min(lesson, bestOf(1, [&] { interpreter.renderAll(); }));
        replay = std::min(replay, bestOf(1, [&] { player.play(noteLayer, notes); }));
    }
    const qint64 records = qint64(notes.size() / (kNoteHeaderSize + 13));
    std::printf("notes replay: %lld pen records in %.1f ms, lesson page of the same strokes "
                "%.1f ms: ratio %.2f (goal <= 1.2)\n",
                static_cast<long long>(records), replay * 1e3, lesson * 1e3, replay / lesson);

    // One pen move while a lesson plays, against one lesson pen point applied.
    QByteArray section;
    NoteTools tools(
        player, [&] { return noteLayer; }, [&] { return &section; });
    tools.setTool(NoteTool::Pen);
    const int moves = quick ? 2000 : 20000;
    const double toolTime = bestOf(3, [&] {
        section.clear();
        tools.press({100, 100});
        for (int i = 0; i < moves; ++i)
            tools.move({100 + (i * 7) % 800, 100 + (i * 3) % 600});
        tools.release({100, 100});
    });
    EventRecord record;
    record.kind = quint8(EventKind::PenPoint);
    const double lessonPoint = bestOf(3, [&] {
        for (int i = 0; i < moves; ++i) {
            const PenPoint p{qint16(100 + (i * 7) % 800), qint16(100 + (i * 3) % 600), 0, 2, 13, 0};
            record.body = QByteArray(PenPoint::kSize, '\0');
            p.write(record.body.data());
            interpreter.apply(record, true);
        }
    });
    std::printf("pen move: %.2f us per move, lesson pen point %.2f us: ratio %.2f\n",
                toolTime / moves * 1e6, lessonPoint / moves * 1e6, toolTime / lessonPoint);
    return 0;
}
