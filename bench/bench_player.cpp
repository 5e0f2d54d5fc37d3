// The player against the command-line renderer on the same files.
//
//   - start-up: from starting lsnPlay to its first drawn record, for
//     samples/demo.lsn and for a generated 255-page lesson, as a ratio to
//     `lsn render FILE --page 1` (start, load, draw page 1, write a PNG) of
//     the same file; both are whole processes, medians of several runs;
//   - switching sections in the 255-page lesson inside one window (stop the
//     section playing, decode the new one, set it up, draw its first record):
//     median and 99th percentile, and their ratio to decoding the same page
//     alone.
//
//   bench_player [PAGES]    (default 255)

#include "LargeLesson.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/Play2Form.h"
#include "core/audio/NullAudioOutput.h"
#include "core/events/EventBodies.h"
#include "core/format/CoursewareOpener.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lsn;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

QProcessEnvironment quietEnvironment(const QString& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LSN_PLAYER_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LSN_PLAYER_AUDIO"), QStringLiteral("silent"));
    env.insert(QStringLiteral("LSN_CONFIG_DIR"), folder);
    // A private runtime folder: no running player can take the file over.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    return env;
}

// Milliseconds from starting the player until it reports its first drawn record.
double playerFirstDraw(const QString& file, const QString& folder)
{
    QProcess player;
    player.setProcessEnvironment(quietEnvironment(folder));
    QElapsedTimer timer;
    timer.start();
    player.start(QStringLiteral(LSN_PLAYER_PATH), {file});
    QByteArray seen;
    while (!seen.contains(" drawn from second ") && timer.elapsed() < 60000) {
        player.waitForReadyRead(5);
        seen += player.readAllStandardOutput();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    player.kill();
    player.waitForFinished();
    return ms;
}

double renderFirstPage(const QString& file, const QString& folder)
{
    QProcess render;
    render.setProcessEnvironment(quietEnvironment(folder));
    QElapsedTimer timer;
    timer.start();
    render.start(QStringLiteral(LSN_CLI_PATH),
                 {QStringLiteral("render"), file, QStringLiteral("--page"), QStringLiteral("1"),
                  QStringLiteral("-o"), folder + QStringLiteral("/page1.png")});
    render.waitForFinished(60000);
    return double(timer.nsecsElapsed()) / 1e6;
}

void startUp(const QString& name, const QString& file, const QString& folder)
{
    std::vector<double> player, render;
    for (int run = 0; run < 5; ++run) {
        player.push_back(playerFirstDraw(file, folder));
        render.push_back(renderFirstPage(file, folder));
    }
    const double p = median(player), r = median(render);
    std::printf("%-22s first drawn record %8.1f ms | lsn render --page 1 %8.1f ms | ratio %.2f\n",
                qPrintable(name), p, r, p / r);
}

void switching(const QString& file, int pages, const QString& folder)
{
    qputenv("LSN_CONFIG_DIR", folder.toLocal8Bit());
    player::PlayerEnvironment environment;
    environment.makeOutput = [](Prompter&) { return std::make_unique<NullAudioOutput>(); };
    environment.listenForCommands = false;
    SilentPrompter prompter;
    environment.prompter = &prompter;
    player::TPlay2Form window(environment);
    window.openCourseware(file);

    std::vector<double> switches, decodes;
    const int count = std::min(200, pages * 2);
    for (int k = 1; k <= count; ++k) {
        const int index = (k * 37) % pages;
        QElapsedTimer timer;
        timer.start();
        window.selectSection(index);
        switches.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    // The same pages decoded alone, from a fresh load.
    const auto courseware = loadReadablePages(file);
    for (int k = 1; k <= count; ++k) {
        const int index = (k * 37) % pages;
        auto page = std::make_shared<TStreamZLibListV3>();
        page->Entry = courseware->Pages[size_t(index)]->Entry;
        page->PageBlob = courseware->Pages[size_t(index)]->PageBlob;
        QElapsedTimer timer;
        timer.start();
        player::decodePage(*page);
        decodes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double m = median(switches), p99 = percentile(switches, 0.99), d = median(decodes);
    std::printf("section switch (%d pages, %d switches): median %.2f ms, p99 %.2f ms; "
                "decode alone median %.2f ms; ratio median/decode %.2f, p99/decode %.2f\n",
                pages, count, m, p99, d, m / d, p99 / d);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 255) : 255;
    QTemporaryDir dir;
    const QString large = writeLargeLesson(dir.filePath(QStringLiteral("large.lsn")), pages);
    std::printf("large lesson: %d pages, %lld KB\n", pages,
                static_cast<long long>(QFileInfo(large).size() / 1024));
    startUp(QStringLiteral("samples/demo.lsn"), QStringLiteral(LSN_SOURCE_DIR "/samples/demo.lsn"),
            dir.path());
    startUp(QStringLiteral("%1-page lesson").arg(pages), large, dir.path());
    switching(large, pages, dir.path());
    return 0;
}
