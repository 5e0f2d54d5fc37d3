#include "HttpProbe.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lsn::test {
namespace {

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class PlatformCommandLine : public ::testing::Test
{
protected:
    Outcome run(QStringList arguments, const QByteArray& input = {})
    {
        arguments << "--data" << data();
        QProcess process;
        process.start(LSN_PLATFORM_PATH, arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        return Outcome{process.exitCode(), process.readAllStandardOutput(),
                       process.readAllStandardError()};
    }
    QString data() const { return dir.file("data"); }

    TempDir dir;
};

TEST_F(PlatformCommandLine, RefusesWrongUseWithExitCodeTwo)
{
    const QStringList wrong[] = {
        {},
        {"bogus"},
        {"user"},
        {"user", "add", "x"}, // no role
        {"user", "add", "x", "--role", "admin"},
        {"user", "add", "x", "--role", "student", "--role", "teacher"},
        {"user", "add", "x\ty", "--role", "student"}, // a control character
        {"user", "disable", "nobody"},
        {"user", "passwd", "nobody"},
        {"room", "add", "r", "--teacher", "nobody"},
        {"course", "add", "c", "--room", "7"},
        {"course", "add", "c", "--room", "1; DROP TABLE rooms"},
        {"lesson", "add", "missing.lsn", "--course", "1"},
        {"serve", "extra"},
        {"serve", "--listen"},
        {"serve", "--listen", "localhost:80"}, // an IP address, not a name
        {"serve", "--listen", "127.0.0.1:65536"},
        {"serve", "--session-hours", "0"},
        {"serve", "--session-hours", "999999999999999999"},
        {"user", "list", "--password", "x"},                  // passwords never come as arguments
        {"user", "list", "--database", "sqlite:///tmp/x.db"}, // only PostgreSQL addresses
    };
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome r = run(arguments, "pw\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith("lsn-platform: ")) << r.err.toStdString();
    }
    // With no password on standard input, nobody is added.
    EXPECT_EQ(run({"user", "add", "x", "--role", "student"}).exitCode, 2);
    EXPECT_EQ(run({"user", "list"}).out, "");

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("lesson add FILE.lsn --course COURSE-ID"));
    EXPECT_TRUE(run({"--version"}).out.startsWith("lsn-platform "));
}

TEST_F(PlatformCommandLine, AnUnreachableDatabaseFailsWithoutShowingItsPassword)
{
    // Nothing listens on port 1 of the loopback address.
    const Outcome r = run({"user", "list", "--database", "postgresql://lsn:hunter2@127.0.0.1:1/x"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("lsn-platform: cannot open the database")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("hunter2")) << r.err.toStdString();
}

TEST_F(PlatformCommandLine, AdministersUsersAndLessonsAndServesThem)
{
    const QByteArray password = "Zebra-Quartz-77";
    ASSERT_EQ(
        run({"user", "add", "alice", "--role", "teacher", "--display", "王老师"}, password + "\n")
            .exitCode,
        0);
    ASSERT_EQ(run({"user", "add", "bob", "--role", "student"}, "first\n").exitCode, 0);
    ASSERT_EQ(run({"user", "passwd", "bob"}, password + "\r\n").exitCode, 0);
    ASSERT_EQ(run({"user", "add", "carol", "--role", "student"}, password + "\n").exitCode, 0);
    ASSERT_EQ(run({"user", "disable", "carol"}).exitCode, 0);
    EXPECT_EQ(run({"user", "add", "alice", "--role", "teacher"}, "x\n").exitCode, 2);
    EXPECT_EQ(run({"user", "list"}).out,
              "1\talice\tteacher\tenabled\t王老师\n2\tbob\tstudent\tenabled\tbob\n"
              "3\tcarol\tstudent\tdisabled\tcarol\n");
    ASSERT_EQ(run({"room", "add", "一班", "--teacher", "alice"}).out, "1\n");
    EXPECT_EQ(run({"room", "add", "二班", "--teacher", "bob"}).exitCode, 2); // not a teacher
    ASSERT_EQ(run({"room", "member", "1", "bob"}).exitCode, 0);
    ASSERT_EQ(run({"course", "add", "语文", "--room", "1"}).out, "1\n");
    ASSERT_EQ(run({"section", "add", "第一节", "--course", "1"}).out, "1\n");

    // Only a courseware is taken.
    writeFile(dir.file("notes.lsn"), QByteArray(5000, 'x'));
    EXPECT_EQ(run({"lesson", "add", dir.file("notes.lsn"), "--course", "1"}).exitCode, 2);
    CoursewareBuilder builder;
    builder.page("第 1 节").duration(30).page("第 2 节").duration(12);
    ASSERT_TRUE(builder.save(dir.file("春晓.lsn")));
    const QByteArray lesson = readFile(dir.file("春晓.lsn"));
    ASSERT_EQ(run({"lesson", "add", dir.file("春晓.lsn"), "--course", "1", "--free"}).out, "1\n");
    ASSERT_EQ(run({"lesson", "add", dir.file("春晓.lsn"), "--course", "1", "--title", "夜"}).out,
              "2\n");

    // The folder and what it holds are the platform user's alone; the log
    // says who did what and never holds a password.
    struct stat info
    {};
    ASSERT_EQ(::stat(data().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const QByteArray log = readFile(data() + "/changes.log");
    EXPECT_EQ(log.count('\n'), 11);
    EXPECT_TRUE(log.contains("user disable carol"));
    EXPECT_TRUE(log.contains("lesson add 春晓 id=1 course=1"));
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains("first"));

    QProcess server;
    server.start(LSN_PLATFORM_PATH, {"serve", "--listen", "127.0.0.1:0", "--data", data()});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine(); }, 60000));
    const QByteArray line = server.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("listening on 127.0.0.1:")) << line.toStdString();
    const std::string address = line.mid(13).toStdString();
    {
        HttpProbe probe(address);
        const auto ok = probe.post("/v1/login", formBody({{"version", "1.0.0.2"},
                                                          {"user", "bob"},
                                                          {"passwd", password.toStdString()}}));
        EXPECT_NE(ok.body.find("status=\"0\""), std::string::npos) << ok.body;
        const auto old = probe.post("/v1/login", formBody({{"user", "bob"}, {"passwd", "first"}}));
        EXPECT_NE(old.body.find("status=\"1\""), std::string::npos) << old.body;
        const auto disabled = probe.post(
            "/t1/login", formBody({{"user", "carol"}, {"passwd", password.toStdString()}}));
        EXPECT_NE(disabled.body.find("status=\"-1\""), std::string::npos);
        const auto free = probe.post("/v1/free", "k=");
        EXPECT_NE(free.body.find("name=\"春晓\""), std::string::npos) << free.body;
        const auto whole = probe.get("/lesson/1.lsn?f=0N");
        EXPECT_EQ(whole.status, 200u);
        EXPECT_TRUE(whole.body == lesson.toStdString());
        EXPECT_EQ(probe.get("/lesson/2.lsn?f=0N", "bytes=0-0").status, 403u);
    }
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(60000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    const QByteArray serverLog = server.readAllStandardError();
    EXPECT_TRUE(serverLog.contains("login /v1/login user=2 status=0"));
    EXPECT_FALSE(serverLog.contains(password));
}

} // namespace
} // namespace lsn::test
