// Players that keep a connection open and say nothing: the server holds ten
// thousand of them at once and still answers.
#include "HttpProbe.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QProcess>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace lsn::test {
namespace {

constexpr int kIdleConnections = 10000;

// The descriptors `pid` holds open.
int openDescriptors(qint64 pid)
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot).size());
}

class IdleConnections : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const int fd : idle) {
            ::close(fd);
        }
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(60000);
        }
    }

    TempDir dir;
    QProcess server;
    std::vector<int> idle;
};

TEST_F(IdleConnections, TenThousandAreHeldAndTheServerStillAnswers)
{
    // This process holds one end of each; the server raises its own limit.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t needed = kIdleConnections + 256;
    if (limit.rlim_max < needed) {
        GTEST_SKIP() << "the descriptor limit is " << limit.rlim_max;
    }
    if (limit.rlim_cur < needed) {
        limit.rlim_cur = needed;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }

    // The server starts with a shell's usual limit, as it would be started
    // by hand; it raises its own.
    server.setChildProcessModifier([] {
        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        usual.rlim_cur = 1024;
        ::setrlimit(RLIMIT_NOFILE, &usual);
    });
    server.start(LSN_PLATFORM_PATH,
                 {"serve", "--listen", "127.0.0.1:0", "--data", dir.file("data")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(waitUntil(
        [&] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, 60000));
    const QByteArray line = server.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("listening on 127.0.0.1:")) << line.toStdString();
    const std::string address = line.mid(13).toStdString();
    const int before = openDescriptors(server.processId());

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port =
        htons(static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < kIdleConnections; ++i) {
        // Not waiting for each: a server that stops accepting must fail
        // the count below, not hang the test in connect.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0) << "after " << i;
        idle.push_back(fd);
        const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ASSERT_TRUE(connected == 0 || errno == EINPROGRESS) << "after " << i;
    }
    // Accepted and held, every one of them at once.
    EXPECT_TRUE(waitUntil(
        [&] { return openDescriptors(server.processId()) >= before + kIdleConnections; }, 60000))
        << openDescriptors(server.processId()) - before << " held";

    // A newcomer is answered, and so is one of the idle when it speaks.
    HttpProbe newcomer(address);
    const auto free = newcomer.post("/v1/free", "k=");
    EXPECT_EQ(free.status, 200u);
    EXPECT_NE(free.body.find("<records"), std::string::npos) << free.body;
    ::fcntl(idle.back(), F_SETFL, 0);
    const char request[] = "GET /lesson/1.lsn HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(::write(idle.back(), request, sizeof request - 1),
              static_cast<ssize_t>(sizeof request - 1));
    char answer[12] = {};
    ASSERT_EQ(::recv(idle.back(), answer, sizeof answer, MSG_WAITALL),
              static_cast<ssize_t>(sizeof answer));
    EXPECT_EQ(std::string(answer, sizeof answer), "HTTP/1.1 404"); // no such lesson
}

} // namespace
} // namespace lsn::test
