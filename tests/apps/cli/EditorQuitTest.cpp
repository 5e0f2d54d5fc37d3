// The editor's quit while it opens a lesson whose page draws for seconds, as
// a child process (EditorUntilQuit: lsnProject's window, quit from outside
// through "退出" or SIGTERM once the open has returned). The process must end
// by itself with exit 0; the time from the quit to the end is reported
// (bench_closing sets it against an ordinary lesson), no limit is put on it.
#include "support/HostileFiles.h"
#include "support/MeasuredProcess.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

QProcessEnvironment editorEnvironment(const TempDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"run", "config", "data", "home"}) {
        const QString path = dir.file(QStringLiteral("env/") + QString::fromLatin1(folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env.insert("XDG_RUNTIME_DIR", dir.file("env/run"));
    env.insert("LSN_CONFIG_DIR", dir.file("env/config"));
    env.insert("XDG_DATA_HOME", dir.file("env/data"));
    env.insert("XDG_STATE_HOME", dir.file("env/data"));
    env.insert("HOME", dir.file("env/home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // No sound server: the capture fails as without a microphone.
    env.insert("PULSE_SERVER", "unix:" + dir.file("env/run/no-sound-server"));
    return env;
}

TEST(EditorQuit, EndsWhileAHeavyPageDrawsAndAfterAnOrdinaryOne)
{
    TempDir dir;
    const QString hostile = dir.file("hostile.lsn");
    writeFile(hostile, HostileFiles::cornerToCornerSegments(100000));
    struct Case
    {
        const char* name;
        QString lesson;
        QByteArray quit;
        QByteArray shown; // what the open left on the canvas
    };
    const Case cases[] = {
        {"demo, 退出", QStringLiteral(LSN_DEMO_LESSON), "quit\n", "page whole"},
        {"hostile page, 退出", hostile, "quit\n", "page drawing"},
        {"hostile page, SIGTERM", hostile, "term\n", "page drawing"},
    };
    for (const Case& c : cases) {
        MeasuredProcess process(QStringLiteral(LSN_EDITOR_DRIVER), {c.lesson});
        process.setEnvironment(editorEnvironment(dir));
        process.setHangGuardSeconds(300);
        process.replyOnCue("driver: open returned", c.quit);
        const MeasuredRun run = process.run();
        ASSERT_TRUE(run.exited) << c.name << ": " << run.endText().toStdString() << "\n"
                                << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_TRUE(run.out.contains("driver: open returned, " + c.shown)) << c.name << "\n"
                                                                           << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("driver: event loop ended")) << c.name;
        std::printf("%s: quit to exit %.3f s\n", c.name, run.secondsAfterCue);
    }
}

} // namespace
} // namespace lsn::test
