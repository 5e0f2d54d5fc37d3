// Small hostile files through the real programs: each case of the
// hostile-file tests (support/HostileFiles) run through the lsn tool, or the
// player and then its quit, as a child process. Per case: the seconds it
// ran, for the player the seconds from Ctrl+Q to the end of the process,
// its peak memory (the kernel's account), and the ratio of its seconds to a
// baseline of the same kind measured in this run on the demo lesson (its
// thumbnail, its first page, the player on it).
//
// Then a lesson of 255 such pages (HostileFiles::manyPageCases) through each
// whole-lesson command: render --all, export-pdf, export-video.
//
// Targets: every case within 10 s and 1.5 GB, a thumbnail within 3 s, the
// 255-page lesson within 60 s.
//
//   bench_hostile [GUARD_SECONDS [NAME_PART]]
//   bench_hostile --write DIR     only writes each case's files, into DIR/NAME
// GUARD_SECONDS (default 60) ends a case that runs longer, reported as such.

#include "support/HostileFiles.h"
#include "support/MeasuredProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

using namespace lsn;
using test::HostileCase;
using test::HostileFiles;
using test::MeasuredProcess;
using test::MeasuredRun;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kTargetSeconds = 10;
constexpr double kThumbnailSeconds = 3;
constexpr double kManyPagesSeconds = 60;
constexpr int kManyPages = 255;
constexpr double kTargetBytes = 1.5 * 1024 * 1024 * 1024;

QProcessEnvironment environment(const QString& folder, const QStringList& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"run", "config", "data", "home"}) {
        const QString path = QDir(folder).filePath(QStringLiteral("env/") + name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env.insert("XDG_RUNTIME_DIR", QDir(folder).filePath("env/run"));
    env.insert("LSN_CONFIG_DIR", QDir(folder).filePath("env/config"));
    env.insert("XDG_DATA_HOME", QDir(folder).filePath("env/data"));
    env.insert("XDG_STATE_HOME", QDir(folder).filePath("env/data"));
    env.insert("HOME", QDir(folder).filePath("env/home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LSN_PLAYER_TRACE", "1");
    for (const QString& entry : extra)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    return env;
}

MeasuredRun measure(bool player, const HostileCase::Prepared& prepared, const QString& folder,
                    int guardSeconds)
{
    MeasuredProcess process(QString::fromUtf8(player ? LSN_PLAYER_DRIVER : LSN_CLI_PATH),
                            prepared.arguments);
    process.setEnvironment(environment(folder, prepared.environment));
    process.setHangGuardSeconds(guardSeconds);
    if (player)
        process.replyOnCue(prepared.cue, "quit\n");
    return process.run();
}

// The size of the files a case wrote (its inputs), and what a sparse one
// takes on disk.
QString inputSize(const QString& folder)
{
    qint64 size = 0, onDisk = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        struct stat info
        {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        size += info.st_size;
        onDisk += qint64(info.st_blocks) * 512;
    }
    if (onDisk < size / 2)
        return QStringLiteral("%1 MiB (%2 KB on disk)")
            .arg(double(size) / kMiB, 0, 'f', 0)
            .arg(double(onDisk) / 1000, 0, 'f', 0);
    return QStringLiteral("%1 KB").arg(double(size) / 1000, 0, 'f', 1);
}

struct Baselines
{
    double thumbnail = 0;
    double page = 0;
    double player = 0;
};

void printRow(const char* name, const MeasuredRun& run, double baseline, bool thumbnail,
              const QString& size = QString(), double limit = 0)
{
    if (limit == 0)
        limit = thumbnail ? kThumbnailSeconds : kTargetSeconds;
    const bool within = run.exited && !run.stoppedByGuard && run.seconds <= limit &&
                        double(run.peakRssBytes) <= kTargetBytes;
    char quit[32] = "-";
    if (run.secondsAfterCue >= 0)
        std::snprintf(quit, sizeof quit, "%.2f", run.secondsAfterCue);
    std::printf("%-32s %8.2f %8.2f %8s %9.0f %9.1fx  %-29s %-5s %s\n", name, run.seconds,
                run.cpuSeconds, quit, double(run.peakRssBytes) / kMiB,
                baseline > 0 ? run.seconds / baseline : 0.0, run.endText().toUtf8().constData(),
                within ? "ok" : "OVER", size.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--write") {
        std::vector<HostileCase> all = HostileFiles::cases();
        for (HostileCase& c : HostileFiles::manyPageCases(kManyPages))
            all.push_back(std::move(c));
        for (const HostileCase& c : all) {
            const QString folder = QDir(QString::fromLocal8Bit(argv[2])).filePath(c.name);
            QDir().mkpath(folder);
            const HostileCase::Prepared prepared = c.prepare(folder);
            std::printf("%s: %s\n", c.name, prepared.arguments.join(' ').toUtf8().constData());
        }
        return 0;
    }
    const int guard = argc > 1 ? std::atoi(argv[1]) : 60;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString demo = QStringLiteral(LSN_SOURCE_DIR "/samples/demo.lsn");

    std::printf("hostile files: seconds, seconds from Ctrl+Q to the end (player), peak memory, "
                "ratio to the demo lesson's run of the same kind; cases end after %d s\n",
                guard);
    std::printf("%-32s %8s %8s %8s %9s %10s  %-29s %-5s %s\n", "case", "seconds", "cpu s", "quit s",
                "peak MiB", "ratio", "end", "target", "input");

    Baselines base;
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const MeasuredRun thumbnail = measure(
            false,
            {{"render", demo, "--thumbnail", "256", "-o", folder + "/thumbnail.png"}, {}, {}},
            folder, guard);
        base.thumbnail = thumbnail.seconds;
        printRow("baseline: demo thumbnail", thumbnail, base.thumbnail, true);
        const MeasuredRun page =
            measure(false, {{"render", demo, "--page", "1", "-o", folder + "/page.png"}, {}, {}},
                    folder, guard);
        base.page = page.seconds;
        printRow("baseline: demo page 1", page, base.page, false);
        const MeasuredRun player = measure(true, {{demo}, {}, "drawn from second"}, folder, guard);
        base.player = player.seconds;
        printRow("baseline: demo in the player", player, base.player, false);
    }

    int over = 0;
    for (const HostileCase& c : HostileFiles::cases()) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        QTemporaryDir dir;
        const HostileCase::Prepared prepared = c.prepare(dir.path());
        const QString size = inputSize(dir.path());
        const bool player = c.program == HostileCase::Program::Player;
        const MeasuredRun run = measure(player, prepared, dir.path(), guard);
        const double baseline = player ? base.player : c.thumbnail ? base.thumbnail : base.page;
        printRow(c.name, run, baseline, c.thumbnail, size);
        const double limit = c.thumbnail ? kThumbnailSeconds : kTargetSeconds;
        if (!run.exited || run.seconds > limit || double(run.peakRssBytes) > kTargetBytes)
            ++over;
    }
    // The ratio of each to one of its pages drawn alone (render --page), which
    // keeps the page's own budget: without the lesson's budget each command
    // would draw every page that long, about 255 times as long in all.
    std::printf("a lesson of %d hostile pages through each whole-lesson command, ratios to "
                "its first page drawn alone:\n",
                kManyPages);
    double onePage = 0;
    for (const HostileCase& c : HostileFiles::manyPageCases(kManyPages)) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        QTemporaryDir dir;
        const HostileCase::Prepared prepared = c.prepare(dir.path());
        const QString size = inputSize(dir.path());
        if (onePage == 0) {
            const MeasuredRun alone = measure(false,
                                              {{"render", prepared.arguments.at(1), "--page", "1",
                                                "-o", dir.filePath("alone.png")},
                                               {},
                                               {}},
                                              dir.path(), guard);
            onePage = alone.seconds;
            printRow("baseline: one of its pages", alone, onePage, false);
        }
        const MeasuredRun run = measure(false, prepared, dir.path(), guard);
        printRow(c.name, run, onePage, false, size, kManyPagesSeconds);
        std::printf("  %lld of %d pages said they stopped\n",
                    static_cast<long long>(run.err.count("of drawing work")), kManyPages);
        if (!run.exited || run.seconds > kManyPagesSeconds ||
            double(run.peakRssBytes) > kTargetBytes)
            ++over;
    }
    std::printf("%d case(s) over their target\n", over);
    return 0;
}
