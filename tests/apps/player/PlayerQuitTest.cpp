// The real player told to end (SIGTERM, as a session logging out or `kill`
// does) while it plays a page that would take minutes to draw and draws the
// same page's preview: it closes as if the user had quit and exits. And the
// player's window quit with Ctrl+Q while it brings in a page or notes that
// would take seconds to draw: the drawing is not the window's to wait for.
#include "support/CoursewareBuilder.h"
#include "support/HostileFiles.h"
#include "support/MeasuredProcess.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

using namespace lsn::test;

namespace {

TEST(PlayerQuit, TerminationWhileAHeavyPageDrawsEndsTheProcess)
{
    TempDir dir;
    CoursewareBuilder builder;
    builder.page(QStringLiteral("重"), 4096, 2048).events(heavyPenEvents(400000));
    const QString lesson = dir.file(QStringLiteral("heavy.lsn"));
    ASSERT_TRUE(builder.save(lesson));
    for (const char* folder : {"run", "config", "data", "cache"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));
    QFile::setPermissions(dir.file(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LSN_PLAYER_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LSN_PLAYER_AUDIO"), QStringLiteral("silent"));
    env.insert(QStringLiteral("LSN_CONFIG_DIR"), dir.file(QStringLiteral("config")));
    // A private runtime folder: no other player takes the file over.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.file(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.file(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.file(QStringLiteral("cache")));
    QProcess player;
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray trace;
    QObject::connect(&player, &QProcess::readyRead, [&] { trace += player.readAll(); });
    player.start(QStringLiteral(LSN_PLAYER_PROGRAM), {lesson});
    ASSERT_TRUE(player.waitForStarted());
    // The section plays (its records drawn on the playback thread) and its
    // preview draws in the background.
    const bool playing = waitUntil([&] { return trace.contains("section 1 of 1 drawn from"); });
    if (!playing)
        player.kill();
    ASSERT_TRUE(playing) << trace.constData();

    QElapsedTimer quit;
    quit.start();
    player.terminate();
    // A hang guard, not a speed check: drawn out, the page takes minutes.
    const bool exited = player.waitForFinished(120000);
    if (!exited)
        player.kill();
    ASSERT_TRUE(exited);
    std::printf("quit to exit: %lld ms\n", static_cast<long long>(quit.elapsed()));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << trace.constData();
    EXPECT_EQ(player.exitCode(), 0);
}

#ifdef LSN_PLAYER_DRIVER
// What is brought in as the lesson opens: the records of a page made before
// its recording (drawn before its first second plays), or the notes opened
// over an ordinary page. Each would take seconds to draw whole.
TEST(PlayerQuit, CtrlQWhileAPageOrNotesAreBroughtInEndsTheProcess)
{
    const QSize size = HostileFiles::kPage;
    const struct
    {
        const char* name;
        QByteArray events;
        QByteArray notes;
    } cases[] = {
        // What the others compare with: the page's set-up and the teardown.
        {"ordinary page", heavyPenEvents(2, size), {}},
        {"page drawn before its start", heavyPenEvents(100000, size, -1), {}},
        {"notes opened over the page", heavyPenEvents(2, size),
         HostileFiles::notesOfWideSegments(400000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CoursewareBuilder builder;
        builder.page(QStringLiteral("重"), size.width(), size.height()).events(c.events);
        QStringList arguments{dir.file(QStringLiteral("heavy.lsn"))};
        ASSERT_TRUE(builder.save(arguments.front()));
        if (!c.notes.isEmpty()) {
            arguments << dir.file(QStringLiteral("heavy.lsnn"));
            writeFile(arguments.back(), c.notes);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LSN_PLAYER_TRACE"), QStringLiteral("1"));
        env.insert(QStringLiteral("LSN_CONFIG_DIR"), dir.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path());
        MeasuredProcess player(QStringLiteral(LSN_PLAYER_DRIVER), arguments);
        player.setEnvironment(env);
        // A hang guard only: drawn out, the page or the notes take seconds.
        player.setHangGuardSeconds(120);
        // Written once the page is set up, as its drawing begins (the notes
        // are opened right after); the driver reads it, and presses Ctrl+Q,
        // as soon as the window's thread turns to its events.
        player.replyOnCue("lsnPlay: section 1 of 1 drawn from second 0", "quit\n");
        const MeasuredRun run = player.run();
        ASSERT_TRUE(run.exited) << run.endText().toStdString() << run.out.constData();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.contains("driver: event loop ended")) << run.out.constData();
        // Nothing ran into its budget: the quit ended the drawing first.
        EXPECT_FALSE(run.out.contains("stopped after")) << run.out.constData();
        std::printf("%s: Ctrl+Q to exit %.0f ms\n", c.name, run.secondsAfterCue * 1000);
    }
}
#endif

} // namespace
