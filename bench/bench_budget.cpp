// The work budget: what real pages cost against it, what hostile pages cost
// in time once it stops them, and the thumbnailer's time on real and hostile
// files.
//
// Reports:
//   - the budget used by the hour-long benchmark page (timed and instant) and
//     by the pages of samples/demo.lsn, as a share of the page budget;
//   - for each hostile page, generated here (pens, brushes, regions,
//     ellipses, area clears, spray, notes' regions and segments): the seconds
//     its replay takes under the page budget and under the thumbnail's, and
//     nanoseconds per counted pixel as a ratio to wide pen segments measured
//     in the same run (the budget is fair when no kind is far above 1);
//   - `lsn render FILE --thumbnail 256` on samples/demo.lsn, on the 255-page
//     benchmark lesson and on each hostile lesson page, in seconds and as a
//     ratio to `lsn info` on the same file (goal: <= 0.2 s for the real ones,
//     < 3 s for the hostile ones).
//
//   - what real pages draw per byte they store, with and without their
//     voice (LessonBudget's factor is held far above the highest), and what
//     the hostile pages would ask per byte (at least their page budget);
//
//   bench_budget [--quick]   --quick: hostile pages of a tenth of the records

#include "HourPage.h"
#include "LargeLesson.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/notes/NotePlayer.h"
#include "core/raster/PageSurface.h"
#include "core/raster/WorkBudget.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/LessonBudget.h"
#include "core/render/PageRenderer.h"
#include "core/render/PlaybackPacer.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <utility>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::shared_ptr<TStreamZLibListV3> newPage(QSize size)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(size.width());
    page->Entry.setHeight(size.height());
    page->Entry.setColorIndex(39);
    return page;
}

const QSize kHostileSize(4096, 2048);

struct Hostile
{
    const char* name;
    std::function<void(TStreamZLibListV3&)> write; // the page's records
    QByteArray notes;                              // or a notes stream on an empty page
};

template <typename Body>
void add(TStreamZLibListV3& page, const Body& body, EventKind kind = Body::kKind)
{
    AppendRecord(*page.EventStream, 0, body, kind);
}

std::vector<Hostile> hostilePages(int scale)
{
    const int w = kHostileSize.width() - 1, h = kHostileSize.height() - 1;
    std::vector<Hostile> pages;
    pages.push_back(
        {"pen segments",
         [=](TStreamZLibListV3& page) {
             for (int i = 0; i < 100000 / scale; ++i)
                 add(page, PenPoint{qint16(i % 2 ? w : 0), qint16(i % 2 ? h : 0), 0, 255, 1, 0});
         },
         {}});
    pages.push_back(
        {"brush segments",
         [=](TStreamZLibListV3& page) {
             for (int i = 0; i < 100000 / scale; ++i)
                 add(page, PenPoint{qint16(i % 2 ? w : 0), qint16(i % 2 ? 0 : h), 0, 255, 2, 2});
         },
         {}});
    pages.push_back({"region lift/move/drop",
                     [=](TStreamZLibListV3& page) {
                         for (int i = 0; i < 3000 / scale; ++i)
                             for (quint8 op = 0; op < 3; ++op) {
                                 RegionMove r;
                                 r.left = 0, r.top = 0, r.right = w + 1, r.bottom = h + 1;
                                 r.op = op;
                                 add(page, r);
                             }
                     },
                     {}});
    pages.push_back({"ellipses 65536^2",
                     [=](TStreamZLibListV3& page) {
                         for (int i = 0; i < 20000 / scale; ++i) {
                             Figure f;
                             f.figureType = 2;
                             f.width = 255;
                             f.color = 3;
                             f.brushStyle = 1;
                             f.x1 = -30000, f.y1 = -30000, f.x2 = 35536, f.y2 = 35536;
                             add(page, f);
                         }
                     },
                     {}});
    pages.push_back({"area clears",
                     [=](TStreamZLibListV3& page) {
                         for (int i = 0; i < 100000 / scale; ++i)
                             add(page, AreaClear{0, 0, 0, 0, 0, 0});
                     },
                     {}});
    pages.push_back(
        {"spray points",
         [=](TStreamZLibListV3& page) {
             for (int i = 0; i < 1000000 / scale; ++i)
                 add(page, PenPoint{qint16(i % w), qint16(i / w % h), quint16(i), 10, 3, 4});
         },
         {}});
    QByteArray regions, segments;
    for (int i = 0; i < 15000 / scale; ++i) {
        NoteRegion r;
        r.left = -65536, r.top = -65536, r.right = 65536, r.bottom = 65536;
        r.op = quint8(i % 3);
        regions += noteRecord(r);
    }
    for (int i = 0; i < 400000 / scale; ++i) {
        NotePen p;
        p.x1 = 0, p.y1 = 0, p.x2 = qint16(w), p.y2 = qint16(h), p.width = 255, p.color = 2;
        segments += noteRecord(p);
    }
    pages.push_back({"notes: regions", {}, regions});
    pages.push_back({"notes: wide segments", {}, segments});
    return pages;
}

struct Run
{
    double seconds = 0;
    qint64 used = 0;
    bool stopped = false;
};

Run replay(const Hostile& hostile, const std::shared_ptr<TStreamZLibListV3>& page, qint64 budget)
{
    Run run;
    const auto start = Clock::now();
    PageRenderOptions options;
    options.workBudget = budget;
    options.diagnostics = [&](const Diagnostic& d) {
        run.stopped = run.stopped || d.source == DiagnosticSource::WorkBudget;
    };
    if (!hostile.notes.isEmpty())
        options.finish = [&](PageSurface& surface, const PageLayers& layers) {
            NotePlayer player(surface);
            NotePlayer::Options notes;
            notes.budget = budget;
            run.stopped = player.play(layers.notes, hostile.notes, notes).budgetSpent;
        };
    renderPage(page, options);
    run.seconds = secondsSince(start);
    return run;
}

// What the page's replay counts against its budget (none is met).
qint64 pageCost(const std::shared_ptr<TStreamZLibListV3>& page, SetupMode mode, int index = 0)
{
    PageSurface surface;
    NoWaitPacer pacer;
    InterpreterObserver observer;
    EventInterpreter interpreter(surface, pacer, observer,
                                 mode == SetupMode::Timed ? PlaybackProfile::timedPlayer(4)
                                                          : PlaybackProfile::instantPlayer());
    interpreter.setWorkBudget(std::numeric_limits<qint64>::max() / 32);
    PageSetup setup = PageSetup::of(*page, index, FormatVersion::kWritten, mode);
    setup.withObjects = false;
    setup.renderStream = false;
    interpreter.setupPage(page, setup);
    if (mode == SetupMode::Timed)
        interpreter.fastForward(page->EventStream ? page->EventStream->size() : 0);
    else
        interpreter.renderAll();
    return interpreter.workBudget().used();
}

// The bytes the page takes in a file (its blob), and the same without its
// voice.
std::pair<qint64, qint64> storedBytes(TStreamZLibListV3& page)
{
    const qint64 whole = page.SerializePage().size();
    PageStreamPtr voice = std::exchange(page.AudioStream, std::make_shared<MemoryStream>());
    const qint64 silent = page.SerializePage().size();
    page.AudioStream = voice;
    page.SerializePage();
    return {whole, silent};
}

// The page's drawing per stored byte: the highest ratio met so far, by name.
struct PerByte
{
    double most = 0;
    QString where;
    void add(const QString& name, qint64 cost, TStreamZLibListV3& page)
    {
        const auto [whole, silent] = storedBytes(page);
        const double ratio = double(cost) / double(std::max<qint64>(1, silent));
        std::printf("  %-36s %10.3g pixels, %9lld bytes (%9lld without voice): %8.2f per "
                    "byte without voice, %8.2f with\n",
                    qPrintable(name), double(cost), static_cast<long long>(whole),
                    static_cast<long long>(silent), ratio,
                    double(cost) / double(std::max<qint64>(1, whole)));
        if (ratio > most) {
            most = ratio;
            where = name;
        }
    }
};

double runTool(const QStringList& arguments)
{
    const auto start = Clock::now();
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(LSN_CLI_PATH), arguments);
    tool.waitForFinished(-1);
    const double seconds = secondsSince(start);
    if (tool.exitStatus() != QProcess::NormalExit)
        std::printf("  (lsn %s crashed)\n", qPrintable(arguments.join(' ')));
    return seconds;
}

template <typename Work> double bestOf(int runs, Work work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, work());
    return best;
}

void thumbnail(const QString& name, const QString& file, const QString& out)
{
    const double info = bestOf(3, [&] { return runTool({"info", file}); });
    const double thumb = bestOf(3, [&] {
        return runTool({"render", file, "--thumbnail", "256", "-o", out});
    });
    std::printf("thumbnail %-24s %6.3f s, lsn info %6.3f s: ratio %.2f\n", qPrintable(name), thumb,
                info, thumb / info);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const double page = double(WorkBudget::kPagePixels);

    PerByte perByte;
    std::printf("drawing per stored byte of real pages:\n");
    const auto hour = stampedHourPage();
    for (const SetupMode mode : {SetupMode::Timed, SetupMode::Instant}) {
        const qint64 used = pageCost(hour, mode);
        std::printf("hour page (%s): %.3g pixels of work, %.2f %% of the page budget\n",
                    mode == SetupMode::Timed ? "timed" : "instant", double(used),
                    100.0 * double(used) / page);
        perByte.add(
            QStringLiteral("hour page (%1)").arg(mode == SetupMode::Timed ? "timed" : "instant"),
            used, *hour);
    }
    {
        QTemporaryDir large;
        TStreamZLibListV3ListV3 lesson;
        if (lesson.LoadFromFile(writeLargeLesson(large.filePath("large.lsn"), 3)) >= 0)
            for (int i = 0; i < lesson.pageCount(); ++i)
                if (lesson.Pages[size_t(i)]->ParseBlob() >= 0)
                    perByte.add(QStringLiteral("benchmark lesson page %1").arg(i + 1),
                                pageCost(lesson.Pages[size_t(i)], SetupMode::Timed, i),
                                *lesson.Pages[size_t(i)]);
    }
    const QString demo = QStringLiteral(LSN_SOURCE_DIR "/samples/demo.lsn");
    TStreamZLibListV3ListV3 demoLesson;
    if (demoLesson.LoadFromFile(demo) >= 0) {
        qint64 most = 0;
        for (int i = 0; i < demoLesson.pageCount(); ++i)
            if (demoLesson.Pages[size_t(i)]->ParseBlob() >= 0) {
                const qint64 cost = pageCost(demoLesson.Pages[size_t(i)], SetupMode::Timed, i);
                most = std::max(most, cost);
                perByte.add(QStringLiteral("samples/demo.lsn page %1").arg(i + 1), cost,
                            *demoLesson.Pages[size_t(i)]);
            }
        std::printf("samples/demo.lsn: %d pages, the costliest %.3g pixels of work, %.4f %% of the "
                    "page budget\n",
                    demoLesson.pageCount(), double(most), 100.0 * double(most) / page);
    }

    std::printf("the most per stored byte: %.2f (%s); LessonBudget allows a page %lld, %.0f "
                "times that, and a file %lld per byte, %.0f times\n",
                perByte.most, qPrintable(perByte.where),
                static_cast<long long>(LessonBudget::kPixelsPerStoredByte),
                double(LessonBudget::kPixelsPerStoredByte) / std::max(perByte.most, 1e-9),
                static_cast<long long>(LessonBudget::kLessonPixelsPerByte),
                double(LessonBudget::kLessonPixelsPerByte) / std::max(perByte.most, 1e-9));

    QTemporaryDir dir;
    std::vector<std::pair<QString, QString>> files;
    double penNs = 0;
    for (const Hostile& hostile : hostilePages(quick ? 10 : 1)) {
        auto built = newPage(kHostileSize);
        if (hostile.write)
            hostile.write(*built);
        const Run full = replay(hostile, built, WorkBudget::kPagePixels);
        const Run thumb = replay(hostile, built, WorkBudget::kThumbnailPixels);
        // Time per counted pixel, taken where the budget bounds the work.
        const double ns = full.seconds * 1e9 / double(full.stopped ? WorkBudget::kPagePixels : 1);
        if (penNs == 0)
            penNs = ns;
        if (hostile.write) {
            const qint64 stored = storedBytes(*built).first;
            std::printf("%-22s %lld stored bytes: asks at least %.0f pixels per byte; "
                        "LessonBudget gives it %.3g pixels\n",
                        hostile.name, static_cast<long long>(stored),
                        double(WorkBudget::kPagePixels) / double(stored),
                        double(LessonBudget::forStoredBytes(stored)));
        }
        std::printf("%-22s page budget %6.2f s%s, thumbnail budget %6.2f s%s; %.3f ns per pixel: "
                    "ratio to pens %.2f\n",
                    hostile.name, full.seconds, full.stopped ? " (stopped)" : "", thumb.seconds,
                    thumb.stopped ? " (stopped)" : "", ns, ns / penNs);
        // The thumbnailer draws no notes: only the lesson's own pages are written.
        if (!hostile.notes.isEmpty())
            continue;
        TStreamZLibListV3ListV3 lesson;
        lesson.AddPage(built);
        const QString path = dir.filePath(QStringLiteral("hostile%1.lsn").arg(files.size()));
        lesson.SaveToFile(path);
        files.emplace_back(QString::fromLatin1(hostile.name), path);
    }

    if (QStringLiteral(LSN_CLI_PATH).isEmpty())
        return 0;
    const QString out = dir.filePath(QStringLiteral("thumb.png"));
    thumbnail(QStringLiteral("samples/demo.lsn"), demo, out);
    thumbnail(QStringLiteral("255-page lesson"),
              writeLargeLesson(dir.filePath(QStringLiteral("large.lsn")), 255), out);
    for (const auto& [name, path] : files)
        thumbnail(name, path, out);
    return 0;
}
