// Time to the first section playing: a lesson opened from lsn-platform by
// its web address (header, table and the first section by range, then the
// rest behind it) against the same file opened from disk, in one window of
// one process; medians of several opens and their ratio.
//
//   bench_weblesson [PAGES] [RUNS]    (default 60 pages, 15 runs)

#include "LargeLesson.h"
#include "apps/player/Play2Form.h"
#include "core/audio/NullAudioOutput.h"
#include "core/prompt/Prompter.h"
#include "server/platform/Credentials.h"
#include "server/platform/HttpServer.h"
#include "server/platform/PlatformService.h"
#include "server/platform/SqliteStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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

// Processes events until the window plays; false when it never does.
bool untilPlaying(player::TPlay2Form& window)
{
    QElapsedTimer patience;
    patience.start();
    while (!window.isPlaying()) {
        if (patience.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    if (!platform::Credentials::initialise())
        return 1;

    QTemporaryDir temp;
    QDir().mkpath(temp.filePath("lessons"));
    const QString file = writeLargeLesson(temp.filePath("lessons/big.lsn"), pages);
    qputenv("LSN_CONFIG_DIR", temp.filePath("config").toLocal8Bit());

    platform::SqliteStore store(temp.filePath("platform.db").toStdString());
    store.addUser({0, "t", "t", platform::UserRole::Teacher, true, "x"});
    store.addRoom({0, 1, "r", "", ""});
    store.addCourse({0, 1, "c", ""});
    const auto id =
        store.addLesson({0, 1, "l", true, "lessons/big.lsn", QFileInfo(file).size(), 0});
    platform::ServiceOptions options;
    options.dataFolder = temp.path().toStdString();
    platform::PlatformService service(store, options);
    platform::HttpServer server(service);
    const std::string address = server.start("127.0.0.1:0");
    const QString url = QStringLiteral("http://%1/lesson/%2.lsn?f=0N|l")
                            .arg(QString::fromStdString(address))
                            .arg(id);

    player::PlayerEnvironment environment;
    environment.makeOutput = [](Prompter&) { return std::make_unique<NullAudioOutput>(); };
    environment.listenForCommands = false;
    SilentPrompter prompter;
    environment.prompter = &prompter;
    player::TPlay2Form window(environment);

    std::vector<double> disk, web;
    for (int r = 0; r < runs; ++r) {
        window.closeLesson();
        QElapsedTimer timer;
        timer.start();
        window.openCourseware(file);
        if (!untilPlaying(window))
            return 2;
        disk.push_back(double(timer.nsecsElapsed()) / 1e6);

        window.closeLesson();
        timer.restart();
        window.runChannelCommand(url);
        if (!untilPlaying(window))
            return 3;
        web.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double d = median(disk);
    const double w = median(web);
    std::printf("first section playing, %d pages, %lld bytes, median of %d:\n", pages,
                static_cast<long long>(QFileInfo(file).size()), runs);
    std::printf("  from disk        %8.2f ms\n", d);
    std::printf("  from the server  %8.2f ms   ratio %.2f\n", w, w / d);
    window.closeLesson();
    server.stop();
    return 0;
}
