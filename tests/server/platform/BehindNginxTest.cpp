// The platform as it is deployed: nginx from the sample configuration in
// front of two lsn-platform processes sharing one PostgreSQL database and
// one data folder, nginx sending the lessons' bytes itself once a process has
// checked the request.
#include "HttpProbe.h"
#include "PlatformFixture.h"
#include "PostgresCluster.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lsn::test {
namespace {

// The service's own answer when a proxy sends the files: the checks of a
// lesson request stay, only the bytes move.
class FileRedirect : public PlatformFixture
{
protected:
    platform::HttpAnswer ask(const std::string& target, const std::string& method = "GET")
    {
        platform::ServiceOptions options;
        options.dataFolder = dir.path().toStdString();
        options.now = [this] { return clock.load(); };
        options.fileRedirect = "/lsn-files/";
        platform::PlatformService redirecting(*store, options);
        platform::HttpRequest request;
        request.method = method;
        request.target = target;
        request.range = "bytes=0-9";
        return redirecting.handle(request);
    }

    static std::string field(const platform::HttpAnswer& answer, const std::string& name)
    {
        for (const auto& [n, value] : answer.headers) {
            if (n == name) {
                return value;
            }
        }
        return {};
    }
};

TEST_F(FileRedirect, NamesTheCheckedFileInsteadOfSendingIt)
{
    for (const char* method : {"GET", "HEAD"}) {
        SCOPED_TRACE(method);
        const auto answer = ask("/lesson/2.lsn?f=0N", method);
        EXPECT_EQ(answer.status, 200u);
        EXPECT_EQ(answer.fileDescriptor, -1);
        EXPECT_EQ(answer.body, "");
        EXPECT_EQ(field(answer, "X-Accel-Redirect"), "/lsn-files/lessons/a.lsn");
    }
    // Refused as before, and no file named.
    const std::string key = login("/v1/login", "erin");
    const std::pair<std::string, unsigned> refused[] = {
        {"/lesson/1.lsn?f=0N", 403},
        {"/lesson/1.lsn?k=" + key + "&f=0N", 403},
        {"/lesson/9.lsn", 404},
        {"/lesson/2.lsn/../1.lsn", 404},
    };
    for (const auto& [target, status] : refused) {
        SCOPED_TRACE(target);
        const auto answer = ask(target);
        EXPECT_EQ(answer.status, status);
        EXPECT_EQ(field(answer, "X-Accel-Redirect"), "");
    }
    // A stored name the proxy might read otherwise is not handed to it.
    store->addLesson({0, 1, "坏", true, "lessons/a b%2e.lsn", kLessonBytes, 1});
    writeFile(dir.file("lessons/a b%2e.lsn"), "x");
    EXPECT_EQ(ask("/lesson/3.lsn").status, 404u);
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port of the loopback address nothing listens on just now (nginx cannot
// be asked for one the kernel picks).
quint16 unusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool accepts(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Replaces the one occurrence of `from` in `text`; false when it is not there.
bool replaceOnce(QByteArray& text, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = text.indexOf(from);
    if (at < 0 || text.indexOf(from, at + 1) >= 0) {
        return false;
    }
    text.replace(at, from.size(), to);
    return true;
}

class BehindNginx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::Credentials::initialise());
        nginxPath = QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/bin"});
        if (nginxPath.isEmpty()) {
            GTEST_SKIP() << "nginx is not installed";
        }
        std::string whyNot;
        PostgresCluster* cluster = PostgresCluster::shared(whyNot);
        if (!cluster) {
            GTEST_SKIP() << "no PostgreSQL: " << whyNot;
        }
        database = QString::fromStdString(cluster->newDatabase());
        shareDataFolderWithNginx();
    }

    void TearDown() override
    {
        for (QProcess* process : {&nginx, &servers[0], &servers[1]}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(30000);
            }
        }
    }

    QString data() const { return dir.file("data"); }

    // As deployed: nginx's workers are in the data folder's group, which may
    // pass through it and read the lessons, not the rest. As root the
    // workers run as nobody, so the group is nobody's.
    void shareDataFolderWithNginx()
    {
        ASSERT_TRUE(QDir().mkpath(data() + "/lessons"));
        ::chmod(dir.path().toLocal8Bit().constData(), 0711);
        ::chmod(data().toLocal8Bit().constData(), 0710);
        ::chmod((data() + "/lessons").toLocal8Bit().constData(), 02750);
        if (::geteuid() == 0) {
            const group* nogroup = ::getgrnam("nogroup");
            ASSERT_NE(nogroup, nullptr);
            ASSERT_EQ(::chown(data().toLocal8Bit().constData(), 0, nogroup->gr_gid), 0);
            ASSERT_EQ(::chown((data() + "/lessons").toLocal8Bit().constData(), 0, nogroup->gr_gid),
                      0);
        }
    }

    // One administration command on the shared database; its standard output.
    QByteArray administer(QStringList arguments, const QByteArray& input = {})
    {
        arguments << "--data" << data() << "--database" << database;
        QProcess process;
        process.start(LSN_PLATFORM_PATH, arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput().trimmed();
    }

    // Starts `process` serving; the port it listens on, 0 when it did not.
    quint16 serve(QProcess& process)
    {
        process.start(LSN_PLATFORM_PATH,
                      {"serve", "--listen", "127.0.0.1:0", "--data", data(), "--database", database,
                       "--accel-redirect", "/lsn-files/"});
        if (!process.waitForStarted() ||
            !waitUntil(
                [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
                60000) ||
            !process.canReadLine()) {
            return 0;
        }
        const QByteArray line = process.readLine().trimmed();
        return static_cast<quint16>(line.mid(line.lastIndexOf(':') + 1).toUInt());
    }

    // nginx with the sample's server and upstream blocks pointed at this
    // test's processes, port and folder; the port, 0 when it did not start.
    quint16 startNginx(quint16 first, quint16 second)
    {
        QByteArray sample = readFile(LSN_SOURCE_DIR "/deploy/nginx/lsn-platform.conf");
        const quint16 port = unusedPort();
        const bool pointed =
            replaceOnce(sample, "server 127.0.0.1:8081 ",
                        "server 127.0.0.1:" + QByteArray::number(first) + " ") &&
            replaceOnce(sample, "server 127.0.0.1:8082 ",
                        "server 127.0.0.1:" + QByteArray::number(second) + " ") &&
            replaceOnce(sample, "listen 80;",
                        "listen 127.0.0.1:" + QByteArray::number(port) + ";") &&
            replaceOnce(sample, "alias /var/lib/lsn-platform/lessons/;",
                        "alias " + data().toUtf8() + "/lessons/;") &&
            replaceOnce(sample, "access_log /var/log/nginx/lsn-platform.access.log",
                        "access_log " + dir.file("nginx/access.log").toUtf8());
        EXPECT_TRUE(pointed) << "the sample's lines changed";
        const QString prefix = dir.file("nginx");
        QDir().mkpath(prefix);
        writeFile(prefix + "/lsn-platform.conf", sample);
        // One worker: the processes then take requests strictly in turn.
        const QByteArray main =
            QStringLiteral("daemon off; worker_processes 1; pid %1/nginx.pid;\n"
                           "error_log %1/error.log info;\n"
                           "events { worker_connections 64; }\n"
                           "http {\n"
                           "  client_body_temp_path %1/body; proxy_temp_path %1/proxy;\n"
                           "  fastcgi_temp_path %1/fastcgi; uwsgi_temp_path %1/uwsgi;\n"
                           "  scgi_temp_path %1/scgi;\n"
                           "  include %1/lsn-platform.conf; }\n")
                .arg(prefix)
                .toUtf8();
        writeFile(prefix + "/nginx.conf", main);
        nginx.setProcessChannelMode(QProcess::MergedChannels);
        nginx.start(nginxPath,
                    {"-p", prefix, "-e", prefix + "/error.log", "-c", prefix + "/nginx.conf"});
        if (!nginx.waitForStarted() ||
            !waitUntil([&] { return accepts(port) || nginx.state() == QProcess::NotRunning; }) ||
            nginx.state() == QProcess::NotRunning) {
            ADD_FAILURE() << "nginx did not start: " << nginx.readAll().toStdString()
                          << readFile(prefix + "/error.log").toStdString();
            return 0;
        }
        return port;
    }

    TempDir dir;
    QString nginxPath;
    QString database;
    QProcess servers[2];
    QProcess nginx;
};

TEST_F(BehindNginx, LogsInAndSendsLessonsByRangeThroughTheInternalLocation)
{
    // A lesson that takes several of nginx's reads: pages with voice.
    CoursewareBuilder builder;
    builder.page("第 1 节").audio(noiseBytes(1625 * 40, 3)).duration(40);
    builder.page("第 2 节").audio(noiseBytes(1625 * 20, 4)).duration(20);
    ASSERT_TRUE(builder.save(dir.file("春晓.lsn")));
    const std::string lesson = readFile(dir.file("春晓.lsn")).toStdString();
    administer({"user", "add", "alice", "--role", "teacher"}, "Alice-pw-1\n");
    administer({"user", "add", "bob", "--role", "student"}, "Bob-pw-1\n");
    administer({"user", "add", "erin", "--role", "student"}, "Erin-pw-1\n");
    administer({"room", "add", "一班", "--teacher", "alice"});
    administer({"room", "member", "1", "bob"});
    administer({"course", "add", "语文", "--room", "1"});
    ASSERT_EQ(administer({"lesson", "add", dir.file("春晓.lsn"), "--course", "1"}), "1");

    const quint16 first = serve(servers[0]);
    const quint16 second = serve(servers[1]);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    const quint16 port = startNginx(first, second);
    ASSERT_NE(port, 0);

    HttpProbe probe("127.0.0.1:" + std::to_string(port));
    const auto loginOf = [&](const std::string& user, const std::string& password) {
        const auto reply =
            probe.post("/v1/login", formBody({{"user", user}, {"passwd", password}}));
        EXPECT_EQ(reply.status, 200u);
        const auto at = reply.body.find(" k=\"");
        const auto end = reply.body.find('"', at + 4);
        return at == std::string::npos ? std::string() : reply.body.substr(at + 4, end - at - 4);
    };
    // Two logins in a row go to the two processes; a key either hands out
    // opens the lesson at both.
    const std::string bob = loginOf("bob", "Bob-pw-1");
    const std::string erin = loginOf("erin", "Erin-pw-1");
    ASSERT_EQ(bob.size(), 32u);
    ASSERT_EQ(erin.size(), 32u);

    const std::uint64_t size = lesson.size();
    const std::string target = "/lesson/1.lsn?k=" + bob + "&f=0N";
    struct Piece
    {
        std::string range;
        std::uint64_t first, last;
    };
    const Piece pieces[] = {
        {"bytes=0-43", 0, 43},
        {"bytes=44-" + std::to_string(size / 2), 44, size / 2},
        {"bytes=" + std::to_string(size / 2 + 1) + "-", size / 2 + 1, size - 1},
        {"bytes=-100", size - 100, size - 1},
    };
    std::string assembled;
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.range);
        const auto reply = probe.get(target, piece.range);
        ASSERT_EQ(reply.status, 206u);
        EXPECT_EQ(reply.header("content-range"), "bytes " + std::to_string(piece.first) + "-" +
                                                     std::to_string(piece.last) + "/" +
                                                     std::to_string(size));
        EXPECT_EQ(reply.header("content-type"), "application/octet-stream");
        // nginx's own file answer (its ETag), not bytes a process sent.
        EXPECT_FALSE(reply.header("etag").empty());
        EXPECT_EQ(reply.header("x-accel-redirect"), "");
        ASSERT_TRUE(reply.body == lesson.substr(piece.first, piece.last - piece.first + 1))
            << "got " << reply.body.size() << " bytes";
        if (piece.first == assembled.size()) {
            assembled += reply.body;
        }
    }
    EXPECT_TRUE(assembled == lesson);
    const auto whole = probe.get(target);
    EXPECT_EQ(whole.status, 200u);
    EXPECT_TRUE(whole.body == lesson);

    // Without rights, and the internal location from outside.
    EXPECT_EQ(probe.get("/lesson/1.lsn?f=0N", "bytes=0-43").status, 403u);
    EXPECT_EQ(probe.get("/lesson/1.lsn?k=" + erin + "&f=0N", "bytes=0-43").status, 403u);
    const QStringList stored = QDir(data() + "/lessons").entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    const auto direct = probe.get("/lsn-files/lessons/" + stored.front().toStdString());
    EXPECT_EQ(direct.status, 404u);
    EXPECT_TRUE(direct.body.find(lesson.substr(0, 44)) == std::string::npos);

    // The keys in the lessons' addresses stay out of nginx's log.
    nginx.terminate();
    ASSERT_TRUE(nginx.waitForFinished(30000));
    const QByteArray access = readFile(dir.file("nginx/access.log"));
    EXPECT_TRUE(access.contains("GET /lesson/1.lsn HTTP/1.1\" 206")) << access.toStdString();
    EXPECT_FALSE(access.contains(QByteArray::fromStdString(bob)));

    // Both processes answered (each logs its logins), and stop cleanly.
    for (QProcess& server : servers) {
        server.terminate();
        ASSERT_TRUE(server.waitForFinished(30000));
        EXPECT_EQ(server.exitCode(), 0);
        EXPECT_TRUE(server.readAllStandardError().contains("login /v1/login user="));
    }
}

} // namespace
} // namespace lsn::test
