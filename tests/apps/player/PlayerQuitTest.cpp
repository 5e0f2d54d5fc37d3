// The real player told to end (SIGTERM, as a session logging out or `kill`
// does) while it plays a page that would take minutes to draw and draws the
// same page's preview: it closes as if the user had quit and exits.
#include "support/CoursewareBuilder.h"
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

} // namespace
