#include "PlatformFixture.h"

#include <atomic>
#include <thread>
#include <unistd.h>

namespace lsn::test {
namespace {

class HttpServer : public PlatformFixture
{
protected:
    std::string slice(std::uint64_t first, std::uint64_t last) const
    {
        return lessonBytes.substr(first, last - first + 1);
    }
};

struct RangeCase
{
    const char* range;
    unsigned status;
    const char* contentRange;  // "" when none is sent
    std::uint64_t first, last; // the bytes sent, for 200 and 206
};

TEST_F(HttpServer, SendsExactlyTheBytesEachRangeAsksFor)
{
    const RangeCase cases[] = {
        {"", 200, "", 0, 299999},
        {"bytes=0-0", 206, "bytes 0-0/300000", 0, 0},
        {"bytes=299999-299999", 206, "bytes 299999-299999/300000", 299999, 299999},
        {"bytes=0-44", 206, "bytes 0-44/300000", 0, 44},
        {"bytes=44-1563", 206, "bytes 44-1563/300000", 44, 1563},
        {"bytes=1000-", 206, "bytes 1000-299999/300000", 1000, 299999}, // several chunks
        {"bytes=-100", 206, "bytes 299900-299999/300000", 299900, 299999},
        {"bytes=299000-400000", 206, "bytes 299000-299999/300000", 299000, 299999},
        {"bytes=0-99999999999999999999999", 206, "bytes 0-299999/300000", 0, 299999},
        {"bytes=0-50,40-60", 206, "bytes 0-60/300000", 0, 60}, // overlapping: one part
        {"bytes=300000-", 416, "bytes */300000", 0, 0},
        {"bytes=-0", 416, "bytes */300000", 0, 0},
        {"bytes=abc", 416, "bytes */300000", 0, 0},
        {"bytes=9-3", 416, "bytes */300000", 0, 0},
        {"pages=1-2", 200, "", 0, 299999},
    };
    HttpProbe probe(address);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.range);
        const auto reply = probe.get("/lesson/2.lsn?f=0N", c.range);
        ASSERT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("content-range"), c.contentRange);
        EXPECT_EQ(reply.header("accept-ranges"), "bytes");
        EXPECT_TRUE(reply.keepAlive);
        if (c.status != 416) {
            EXPECT_EQ(reply.header("content-type"), "application/octet-stream");
            EXPECT_TRUE(reply.body == slice(c.first, c.last))
                << "got " << reply.body.size() << " bytes";
        }
    }
}

TEST_F(HttpServer, SendsSeveralRangesAsMultipartByteranges)
{
    HttpProbe probe(address);
    const auto reply = probe.get("/lesson/2.lsn", "bytes=200000-200009,0-9,100-199,105-110");
    ASSERT_EQ(reply.status, 206u);
    const std::string type = reply.header("content-type");
    const std::string prefix = "multipart/byteranges; boundary=";
    ASSERT_EQ(type.substr(0, prefix.size()), prefix);
    const std::string boundary = type.substr(prefix.size());
    EXPECT_EQ(std::stoul(reply.header("content-length")), reply.body.size());

    // In file order, the overlapping two joined.
    const std::pair<std::uint64_t, std::uint64_t> expected[] = {
        {0, 9}, {100, 199}, {200000, 200009}};
    std::string rest = reply.body;
    for (const auto& [first, last] : expected) {
        const std::string head = "\r\n--" + boundary +
                                 "\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Range: bytes " +
                                 std::to_string(first) + "-" + std::to_string(last) +
                                 "/300000\r\n\r\n";
        ASSERT_EQ(rest.substr(0, head.size()), head);
        rest.erase(0, head.size());
        ASSERT_TRUE(rest.substr(0, last - first + 1) == slice(first, last));
        rest.erase(0, last - first + 1);
    }
    EXPECT_EQ(rest, "\r\n--" + boundary + "--\r\n");
}

TEST_F(HttpServer, LessonsNeedAKeyOfSomeoneInTheirRoom)
{
    HttpProbe probe(address);
    EXPECT_EQ(probe.get("/lesson/1.lsn", "bytes=0-0").status, 403u);
    EXPECT_EQ(probe.get("/lesson/1.lsn?k=" + std::string(32, 'a'), "bytes=0-0").status, 403u);
    EXPECT_EQ(probe.get("/lesson/1.lsn?k=" + login("/v1/login", "erin"), "bytes=0-0").status, 403u);
    EXPECT_EQ(probe.get("/lesson/1.lsn?k=" + login("/t1/login", "dave"), "bytes=0-0").status, 403u);
    EXPECT_EQ(probe.get("/lesson/1.lsn?k=" + login("/t1/login", "alice"), "bytes=0-0").status,
              206u);
    EXPECT_EQ(
        probe.get("/lesson/1.lsn?k=" + login("/v1/login", "bob") + "&f=0N", "bytes=0-0").status,
        206u);
    EXPECT_EQ(probe.get("/lesson/3.lsn?f=0N").status, 404u);
}

TEST_F(HttpServer, NoAddressLeavesTheDataFolder)
{
    // A file beside the data folder, a lesson whose stored path points at it,
    // and a link inside the lessons' folder that points out.
    const QString outside = dir.file("../outside-" + QString::number(::getpid()) + ".lsn");
    writeFile(outside, "secret");
    const auto course = 1;
    store->addLesson(
        {0, course, "escape", true, "../" + QFileInfo(outside).fileName().toStdString(), 6, 0});
    store->addLesson(
        {0, course, "absolute", true, QFileInfo(outside).absoluteFilePath().toStdString(), 6, 0});
    ASSERT_EQ(::symlink(QFileInfo(outside).absoluteFilePath().toLocal8Bit().constData(),
                        dir.file("lessons/link.lsn").toLocal8Bit().constData()),
              0);
    store->addLesson({0, course, "link", true, "lessons/link.lsn", 6, 0});

    const char* targets[] = {"/lesson/3.lsn",
                             "/lesson/4.lsn",
                             "/lesson/5.lsn", // the three above
                             "/lesson/../platform.db",
                             "/lesson/%2e%2e/platform.db",
                             "/lesson/..%2fplatform.db",
                             "/lesson/2.lsn/../../platform.db",
                             "/lesson/2.lsn%00",
                             "/lesson/02.lsn",
                             "/lesson/.lsn",
                             "/lesson/2.lsn/",
                             "/../platform.db",
                             "/platform.db",
                             "/lessons/a.lsn",
                             "//etc/passwd"};
    HttpProbe probe(address);
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        const auto reply = probe.get(target);
        EXPECT_EQ(reply.status, 404u);
        EXPECT_EQ(reply.body.find("secret"), std::string::npos);
    }
    QFile::remove(outside);
}

TEST_F(HttpServer, RefusesALargeBodyBeforeReadingIt)
{
    // The header alone: the answer comes although no byte of the body was sent.
    HttpProbe probe(address);
    probe.send("POST /t1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n");
    const auto reply = probe.read();
    EXPECT_EQ(reply.status, 413u);
    EXPECT_FALSE(reply.keepAlive);

    // A body on a path that takes none.
    HttpProbe other(address);
    other.send("POST /lesson/2.lsn HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n");
    EXPECT_EQ(other.read().status, 413u);

    // A chunked body that grows past the limit.
    HttpProbe chunked(address);
    chunked.send("POST /t1/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "10000\r\n" +
                 std::string(0x10000, 'a') + "\r\n");
    EXPECT_EQ(chunked.read().status, 413u);
}

TEST_F(HttpServer, RefusesAHugeHeader)
{
    HttpProbe probe(address);
    probe.send("GET /lesson/2.lsn HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(20000, 'a') +
               "\r\n\r\n");
    EXPECT_EQ(probe.read().status, 431u);
}

TEST_F(HttpServer, HonoursConnectionClose)
{
    HttpProbe probe(address);
    probe.send(
        "GET /lesson/2.lsn HTTP/1.1\r\nHost: x\r\nRange: bytes=0-1\r\nConnection: close\r\n\r\n");
    const auto reply = probe.read();
    EXPECT_EQ(reply.status, 206u);
    EXPECT_FALSE(reply.keepAlive);
    EXPECT_TRUE(probe.closedByServer());
}

TEST_F(HttpServer, AnswersHeadAndExpectContinue)
{
    HttpProbe probe(address);
    probe.send("HEAD /lesson/2.lsn HTTP/1.1\r\nHost: x\r\nRange: bytes=0-9\r\n\r\n");
    const auto head = probe.read(true);
    EXPECT_EQ(head.status, 200u);
    EXPECT_EQ(head.header("content-length"), "300000");
    EXPECT_EQ(head.body, "");
    // The same connection goes on: nothing of the file was sent after the HEAD.
    EXPECT_EQ(probe.get("/lesson/2.lsn", "bytes=0-9").body, slice(0, 9));

    const std::string body = formBody({{"user", "bob"}, {"passwd", "秘密-bob"}});
    probe.send("POST /v1/login HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n");
    EXPECT_EQ(probe.read().status, 100u);
    probe.send(body);
    const auto login = probe.read();
    EXPECT_EQ(firstRecord(login.body)["status"], "0");
}

// Logins, lists and ranges on many connections at once: the store and the
// work pool shared by every connection thread.
TEST_F(HttpServer, ServesManyConnectionsAtOnce)
{
    constexpr int kClients = 8;
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            HttpProbe probe(address);
            for (int i = 0; i < 4; ++i) {
                const std::string key = firstRecord(
                    probe.post("/v1/login", formBody({{"user", "bob"}, {"passwd", "秘密-bob"}}))
                        .body)["k"];
                const auto rooms = firstRecord(probe.post("/v1/room", "k=" + key).body);
                const std::uint64_t first = static_cast<std::uint64_t>(c * 1000 + i);
                const auto bytes =
                    probe.get("/lesson/1.lsn?k=" + key, "bytes=" + std::to_string(first) + "-" +
                                                            std::to_string(first + 70000));
                if (rooms.count("rid") && bytes.body == slice(first, first + 70000)) {
                    ++good;
                }
            }
        });
    }
    for (std::thread& t : clients) {
        t.join();
    }
    EXPECT_EQ(good.load(), kClients * 4);
}

class HttpServerTimeouts : public HttpServer
{
protected:
    void SetUp() override
    {
        platform::HttpLimits limits;
        limits.idleTimeout = std::chrono::milliseconds(300);
        limits.transferTimeout = std::chrono::milliseconds(300);
        start(limits);
    }
};

TEST_F(HttpServerTimeouts, ClosesIdleAndSlowConnections)
{
    HttpProbe idle(address);
    EXPECT_TRUE(idle.closedByServer());

    HttpProbe slowHeader(address);
    slowHeader.send("GET /lesson/2.lsn HTTP/1.1\r\nHost: x\r\n");
    EXPECT_TRUE(slowHeader.closedByServer());

    HttpProbe slowBody(address);
    slowBody.send("POST /t1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nuser=");
    EXPECT_TRUE(slowBody.closedByServer());

    // After an answer, the kept-alive connection waiting for more.
    HttpProbe afterAnswer(address);
    EXPECT_EQ(afterAnswer.get("/lesson/2.lsn", "bytes=0-0").status, 206u);
    EXPECT_TRUE(afterAnswer.closedByServer());
}

} // namespace
} // namespace lsn::test
