// How soon drawing ends once a stop is requested (the program closing), and
// how soon the real player exits once told to end while it draws.
//
//   - a whole page that would take minutes to draw (pen segments of width
//     255 corner to corner on 4096 x 2048), rendered on a thread of normal
//     and of the lowest priority, stopped once it draws: milliseconds from
//     the stop to the render's return, and their ratio to rendering the page
//     with 20 of the same segments (mostly the page's set-up);
//   - the player playing that page (with its preview drawing), sent SIGTERM:
//     milliseconds to its exit, as a ratio to the same for a page of 20
//     such segments, in the same run. Medians of several runs;
//   - the player's window given Ctrl+Q as its page starts, while it brings in
//     records made before the page's recording (100,000 such segments) or
//     notes of 400,000 such segments: milliseconds from the key's sending to
//     the exit, as a ratio to the same for an ordinary page of that size;
//   - the editor's window told to quit ("退出", or SIGTERM) as soon as its
//     open of a page of 100,000 such segments returns, the page still being
//     drawn: milliseconds from the quit to the exit, as a ratio to the same
//     for an ordinary page of that size.
//
//   bench_closing [RUNS]    (default 5)

#include "core/format/StreamZLibListV3.h"
#include "core/render/PageRenderer.h"
#include "support/CoursewareBuilder.h"
#ifdef LSN_PLAYER_DRIVER
#include "support/HostileFiles.h"
#include "support/MeasuredProcess.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace lsn;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::shared_ptr<TStreamZLibListV3> heavyPage(int segments)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(4096);
    page->Entry.setHeight(2048);
    page->EventStream->assign(test::heavyPenEvents(segments));
    return page;
}

// Milliseconds from the stop to the render's return, the stop requested
// `afterMs` into the drawing.
double stopLatency(const std::shared_ptr<TStreamZLibListV3>& page, bool lowPriority, int afterMs)
{
    std::stop_source stop;
    std::atomic<qint64> returnedAt{0};
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        if (lowPriority)
            setpriority(PRIO_PROCESS, 0, 19);
        PageRenderOptions options;
        options.mode = SetupMode::Instant;
        options.stop = stop.get_token();
        renderPage(page, options);
        returnedAt = clock.nsecsElapsed();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    const qint64 stoppedAt = clock.nsecsElapsed();
    stop.request_stop();
    worker.join();
    return double(returnedAt - stoppedAt) / 1e6;
}

double renderMs(const std::shared_ptr<TStreamZLibListV3>& page)
{
    QElapsedTimer clock;
    clock.start();
    PageRenderOptions options;
    options.mode = SetupMode::Instant;
    renderPage(page, options);
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds from SIGTERM to the player's exit, sent once it plays.
double playerQuit(const QString& lesson, const QString& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LSN_PLAYER_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LSN_PLAYER_AUDIO"), QStringLiteral("silent"));
    env.insert(QStringLiteral("LSN_CONFIG_DIR"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    QProcess player;
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral(LSN_PLAYER_PATH), {lesson});
    QByteArray trace;
    while (!trace.contains("drawn from second") && player.waitForReadyRead(30000))
        trace += player.readAll();
    // Let the playback and the preview get well into the page.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QElapsedTimer clock;
    clock.start();
    player.terminate();
    if (!player.waitForFinished(120000)) {
        player.kill();
        player.waitForFinished();
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

#ifdef LSN_PLAYER_DRIVER
// Milliseconds from Ctrl+Q (pressed by the driver as soon as the window's
// thread turns to its events after the page started) to the exit.
double playerCtrlQ(const QStringList& arguments, const QString& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LSN_PLAYER_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LSN_CONFIG_DIR"), folder);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder);
    test::MeasuredProcess player(QStringLiteral(LSN_PLAYER_DRIVER), arguments);
    player.setEnvironment(env);
    player.setHangGuardSeconds(120);
    player.replyOnCue("lsnPlay: section 1 of 1 drawn from second 0", "quit\n");
    const test::MeasuredRun run = player.run();
    return run.exited && run.secondsAfterCue >= 0 ? run.secondsAfterCue * 1000 : -1;
}

void ctrlQFigures(int runs)
{
    QTemporaryDir dir;
    const QSize size = test::HostileFiles::kPage;
    const auto lesson = [&](const char* name, const QByteArray& events) {
        test::CoursewareBuilder builder;
        builder.page(QString::fromLatin1(name), size.width(), size.height()).events(events);
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".lsn"));
        builder.save(path);
        return path;
    };
    const QString ordinary = lesson("ordinary", test::heavyPenEvents(2, size));
    const QString before = lesson("before", test::heavyPenEvents(100000, size, -1));
    const QString notes = dir.filePath(QStringLiteral("heavy.lsnn"));
    {
        QFile file(notes);
        if (file.open(QIODevice::WriteOnly))
            file.write(test::HostileFiles::notesOfWideSegments(400000));
    }
    std::vector<double> base, page, withNotes;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir a, b, c;
        base.push_back(playerCtrlQ({ordinary}, a.path()));
        page.push_back(playerCtrlQ({before}, b.path()));
        withNotes.push_back(playerCtrlQ({ordinary, notes}, c.path()));
    }
    std::printf("player Ctrl+Q to exit, ordinary page: %.0f ms (baseline)\n", median(base));
    std::printf("player Ctrl+Q to exit, page drawn before its start: %.0f ms (ratio %.2f)\n",
                median(page), median(page) / median(base));
    std::printf("player Ctrl+Q to exit, heavy notes opening: %.0f ms (ratio %.2f)\n",
                median(withNotes), median(withNotes) / median(base));
}
#endif

#ifdef LSN_EDITOR_DRIVER
// Milliseconds from the quit ("quit" for "退出", "term" for SIGTERM, given
// to the driver as soon as the open returned) to the editor's exit.
double editorQuit(const QString& lesson, const QByteArray& quit)
{
    QTemporaryDir state;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"run", "config", "data", "home"}) {
        const QString path = state.filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), state.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("LSN_CONFIG_DIR"), state.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), state.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("HOME"), state.filePath(QStringLiteral("home")));
    // No sound server: the capture fails as without a microphone.
    env.insert(QStringLiteral("PULSE_SERVER"),
               QStringLiteral("unix:") + state.filePath(QStringLiteral("run/none")));
    test::MeasuredProcess editor(QStringLiteral(LSN_EDITOR_DRIVER), {lesson});
    editor.setEnvironment(env);
    editor.setHangGuardSeconds(120);
    editor.replyOnCue("driver: open returned", quit + "\n");
    const test::MeasuredRun run = editor.run();
    return run.exited && run.secondsAfterCue >= 0 ? run.secondsAfterCue * 1000 : -1;
}

void editorFigures(int runs)
{
    QTemporaryDir dir;
    const QSize size = test::HostileFiles::kPage;
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("ordinary"), size.width(), size.height())
        .events(test::heavyPenEvents(2, size));
    const QString ordinary = dir.filePath(QStringLiteral("ordinary.lsn"));
    builder.save(ordinary);
    const QString heavy = dir.filePath(QStringLiteral("heavy.lsn"));
    {
        QFile file(heavy);
        if (file.open(QIODevice::WriteOnly))
            file.write(test::HostileFiles::cornerToCornerSegments(100000));
    }
    for (const char* quit : {"quit", "term"}) {
        std::vector<double> base, drawing;
        for (int i = 0; i < runs; ++i) {
            base.push_back(editorQuit(ordinary, quit));
            drawing.push_back(editorQuit(heavy, quit));
        }
        const char* how = *quit == 'q' ? "退出" : "SIGTERM";
        std::printf("editor %s to exit, ordinary page: %.0f ms (baseline)\n", how, median(base));
        std::printf("editor %s to exit, heavy page being drawn: %.0f ms (ratio %.2f)\n", how,
                    median(drawing), median(drawing) / median(base));
    }
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto heavy = heavyPage(400000);
    const auto light = heavyPage(20);

    std::vector<double> base, normal, low;
    for (int i = 0; i < runs; ++i) {
        base.push_back(renderMs(light));
        // Stopped well past the page's set-up (most of the light page's
        // time), which no stop shortens: into the drawing of the segments.
        const int into = int(2 * base.back()) + 300;
        normal.push_back(stopLatency(heavy, false, into));
        low.push_back(stopLatency(heavy, true, into));
    }
    std::printf("20 segments drawn whole: %.1f ms (baseline)\n", median(base));
    std::printf("stop to return, normal priority: %.1f ms (ratio %.2f)\n", median(normal),
                median(normal) / median(base));
    std::printf("stop to return, lowest priority: %.1f ms (ratio %.2f)\n", median(low),
                median(low) / median(base));

    QTemporaryDir dir;
    test::CoursewareBuilder heavyLesson;
    heavyLesson.page(QStringLiteral("heavy"), 4096, 2048).events(test::heavyPenEvents(400000));
    test::CoursewareBuilder lightLesson;
    lightLesson.page(QStringLiteral("light"), 4096, 2048).events(test::heavyPenEvents(20));
    const QString heavyPath = dir.filePath(QStringLiteral("heavy.lsn"));
    const QString lightPath = dir.filePath(QStringLiteral("light.lsn"));
    heavyLesson.save(heavyPath);
    lightLesson.save(lightPath);
    std::vector<double> quitHeavy, quitLight;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir state;
        quitLight.push_back(playerQuit(lightPath, state.path()));
        QTemporaryDir state2;
        quitHeavy.push_back(playerQuit(heavyPath, state2.path()));
    }
    std::printf("player SIGTERM to exit, light page: %.0f ms (baseline)\n", median(quitLight));
    std::printf("player SIGTERM to exit, heavy page: %.0f ms (ratio %.2f)\n", median(quitHeavy),
                median(quitHeavy) / median(quitLight));
#ifdef LSN_PLAYER_DRIVER
    ctrlQFigures(runs);
#endif
#ifdef LSN_EDITOR_DRIVER
    editorFigures(runs);
#endif
    return 0;
}
