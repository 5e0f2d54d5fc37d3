// How fast lsn-platform hands out lesson bytes by range, against nginx
// serving the same file in the same run (when nginx is installed): many
// keep-alive connections, each asking for ranges of one large lesson, as
// players downloading sections do. A third row is the deployed way: nginx in
// front of lsn-platform, which checks each request and has nginx send the
// bytes (X-Accel-Redirect).
#include "HttpProbe.h"
#include "core/jobs/UsableCores.h"
#include "server/platform/Credentials.h"
#include "server/platform/HttpServer.h"
#include "server/platform/PlatformService.h"
#include "server/platform/SqliteStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr std::uint64_t kFileBytes = 256ull << 20;

struct Load
{
    const char* name;
    std::uint64_t rangeBytes;
    int connections;
    int requestsEach;
};

struct Result
{
    double requestsPerSecond = 0;
    double bytesPerSecond = 0;
    int failures = 0;
};

Result runLoad(const std::string& address, const std::string& target, const Load& load)
{
    std::atomic<int> failures{0};
    std::atomic<std::uint64_t> bytes{0};
    std::vector<std::thread> clients;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < load.connections; ++c) {
        clients.emplace_back([&, c] {
            std::mt19937_64 random(static_cast<std::uint64_t>(c) + 1);
            lsn::test::HttpProbe probe(address);
            for (int i = 0; i < load.requestsEach; ++i) {
                const std::uint64_t first = random() % (kFileBytes - load.rangeBytes);
                const auto reply =
                    probe.get(target, "bytes=" + std::to_string(first) + "-" +
                                          std::to_string(first + load.rangeBytes - 1));
                if (reply.status != 206 || reply.body.size() != load.rangeBytes) {
                    ++failures;
                    return;
                }
                bytes += reply.body.size();
            }
        });
    }
    for (std::thread& t : clients) {
        t.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double requests = static_cast<double>(load.connections * load.requestsEach);
    return Result{requests / seconds, static_cast<double>(bytes.load()) / seconds, failures.load()};
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using namespace lsn::platform;
    if (!Credentials::initialise()) {
        return 1;
    }
    QTemporaryDir temp;
    // nginx's worker runs as nobody: its root must be readable by all.
    const QString root = temp.filePath("www");
    QDir().mkpath(root + "/lesson");
    ::chmod(temp.path().toLocal8Bit().constData(), 0755);
    ::chmod(root.toLocal8Bit().constData(), 0755);
    ::chmod((root + "/lesson").toLocal8Bit().constData(), 0755);
    {
        QFile file(root + "/lesson/1.lsn");
        file.open(QIODevice::WriteOnly);
        std::mt19937_64 random(7);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::uint64_t written = 0; written < kFileBytes; written += block.size() * 8) {
            for (auto& word : block) {
                word = random();
            }
            file.write(reinterpret_cast<const char*>(block.data()),
                       static_cast<qint64>(block.size() * 8));
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                            QFile::ReadGroup);
    }
    SqliteStore store(temp.filePath("platform.db").toStdString());
    store.addUser({0, "t", "t", UserRole::Teacher, true, "x"});
    store.addRoom({0, 1, "r", "", ""});
    store.addCourse({0, 1, "c", ""});
    store.addLesson({0, 1, "l", true, "lesson/1.lsn", static_cast<std::int64_t>(kFileBytes), 0});
    ServiceOptions options;
    options.dataFolder = root.toStdString();
    PlatformService service(store, options);
    HttpServer server(service);
    const std::string ours = server.start("127.0.0.1:0");
    options.fileRedirect = "/lsn-files/";
    PlatformService redirecting(store, options);
    HttpServer behind(redirecting);
    const std::string behindAddress = behind.start("127.0.0.1:0");

    QProcess nginx;
    std::string theirs;
    std::string fronted;
    const QString nginxPath = QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/bin"});
    if (!nginxPath.isEmpty()) {
        const quint16 port = freePort();
        const quint16 frontPort = freePort();
        const QString prefix = temp.path();
        QFile conf(prefix + "/nginx.conf");
        conf.open(QIODevice::WriteOnly);
        conf.write(
            QStringLiteral(
                "daemon off; worker_processes %1; pid %2/nginx.pid; error_log %2/error.log;\n"
                "events { worker_connections 1024; }\n"
                "http { access_log off; sendfile on; keepalive_requests 100000;\n"
                "  client_body_temp_path %2/body; proxy_temp_path %2/proxy;\n"
                "  fastcgi_temp_path %2/fastcgi; uwsgi_temp_path %2/uwsgi; scgi_temp_path "
                "%2/scgi;\n"
                "  server { listen 127.0.0.1:%3; root %4; }\n"
                "  upstream platform { server %5; keepalive 64; }\n"
                "  server { listen 127.0.0.1:%6;\n"
                "    location / { proxy_pass http://platform; proxy_http_version 1.1;\n"
                "      proxy_set_header Connection \"\"; }\n"
                "    location /lsn-files/ { internal; alias %4/; } } }\n")
                .arg(lsn::usableCores())
                .arg(prefix)
                .arg(port)
                .arg(root)
                .arg(QString::fromStdString(behindAddress))
                .arg(frontPort)
                .toUtf8());
        conf.close();
        nginx.start(nginxPath, {"-p", prefix, "-c", prefix + "/nginx.conf"});
        for (int i = 0; i < 100 && !answers(port); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (answers(port)) {
            theirs = "127.0.0.1:" + std::to_string(port);
            fronted = "127.0.0.1:" + std::to_string(frontPort);
        }
    }

    std::printf("lesson of %llu MiB, %d usable cores; nginx: %s\n",
                static_cast<unsigned long long>(kFileBytes >> 20), lsn::usableCores(),
                theirs.empty() ? "not found (no ratio)" : nginxPath.toLocal8Bit().constData());
    const Load loads[] = {
        {"1 MiB ranges, 64 connections", 1 << 20, 64, 20},
        {"64 KiB ranges, 256 connections", 64 << 10, 256, 40},
        {"45-byte header ranges, 64 connections", 45, 64, 300},
    };
    for (const Load& load : loads) {
        // One warm-up of each, so the file is in the page cache for both.
        runLoad(ours, "/lesson/1.lsn", {load.name, load.rangeBytes, 4, 4});
        const Result a = runLoad(ours, "/lesson/1.lsn", load);
        std::printf("%-40s lsn-platform %8.0f req/s %7.0f MB/s%s\n", load.name, a.requestsPerSecond,
                    a.bytesPerSecond / 1e6, a.failures ? " FAILURES" : "");
        if (!theirs.empty()) {
            runLoad(theirs, "/lesson/1.lsn", {load.name, load.rangeBytes, 4, 4});
            const Result b = runLoad(theirs, "/lesson/1.lsn", load);
            std::printf(
                "%-40s nginx        %8.0f req/s %7.0f MB/s%s   ratio lsn-platform/nginx %.2f\n", "",
                b.requestsPerSecond, b.bytesPerSecond / 1e6, b.failures ? " FAILURES" : "",
                a.requestsPerSecond / b.requestsPerSecond);
            runLoad(fronted, "/lesson/1.lsn", {load.name, load.rangeBytes, 4, 4});
            const Result c = runLoad(fronted, "/lesson/1.lsn", load);
            std::printf("%-40s behind nginx %8.0f req/s %7.0f MB/s%s   ratio behind/nginx %.2f\n",
                        "", c.requestsPerSecond, c.bytesPerSecond / 1e6,
                        c.failures ? " FAILURES" : "", c.requestsPerSecond / b.requestsPerSecond);
        }
    }
    server.stop();
    behind.stop();
    if (nginx.state() != QProcess::NotRunning) {
        nginx.terminate();
        nginx.waitForFinished(10000);
    }
    return 0;
}
