#include "net/http/HttpClient.h"

#include "PlatformFixture.h"
#include "core/text/GbkCodec.h"
#include "net/platform/PlatformLogin.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <optional>

namespace lsn::net {
namespace {

using test::waitUntil;

// A peer on 127.0.0.1 for what the platform never does: it keeps every
// connection and either stays silent or, once a whole request (header and
// Content-Length body) has come, sends `answer`.
class ScriptedPeer
{
public:
    explicit ScriptedPeer(QByteArray answer = {}) : answer_(std::move(answer))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received += socket->readAll();
                    if (!answer_.isEmpty() && requestComplete()) {
                        socket->write(answer_);
                        answer_.clear();
                    }
                });
            }
        });
    }

    QUrl url(const QString& path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    int connections = 0;
    QByteArray received;

private:
    bool requestComplete() const
    {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        qsizetype length = 0;
        for (const QByteArray& line : received.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        return received.size() >= end + 4 + length;
    }

    QTcpServer server_;
    QByteArray answer_;
};

// Runs a request to its end; the reply is kept for its result.
std::unique_ptr<HttpReply> finish(HttpReply* reply)
{
    std::unique_ptr<HttpReply> owned(reply);
    EXPECT_TRUE(waitUntil([&] { return owned->isFinished(); }));
    return owned;
}

class HttpClientTest : public test::PlatformFixture
{
protected:
    HttpSettings settings()
    {
        HttpSettings settings = HttpSettings::defaults();
        settings.platformUrl = QUrl(QStringLiteral("http://") + QString::fromStdString(address));
        return settings;
    }

    std::optional<LoginResult> login(HttpClient& client, LoginPath path, const QString& user,
                                     const QString& password)
    {
        std::optional<LoginResult> result;
        QObject context;
        requestLogin(client, path, user, password, &context,
                     [&](const LoginResult& r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result;
    }
};

TEST_F(HttpClientTest, LoginsAgainstThePlatform)
{
    using O = LoginResult::Outcome;
    struct Case
    {
        LoginPath path;
        const char* user;
        const char* password; // null: the user's own
        O outcome;
    };
    const Case cases[] = {
        {LoginPath::Teacher, "alice", nullptr, O::Success},
        {LoginPath::Teacher, "alice", "秘密-bob", O::WrongPassword},
        {LoginPath::Teacher, "nobody", nullptr, O::UnknownUser},
        {LoginPath::Teacher, "carol", nullptr, O::UnknownUser}, // disabled
        {LoginPath::Teacher, "bob", nullptr, O::UnknownUser},   // a student
        {LoginPath::Student, "bob", nullptr, O::Success},
        {LoginPath::Student, "bob", "wrong", O::WrongPassword},
        {LoginPath::Online, "alice", nullptr, O::Success},
        {LoginPath::Works, "alice", nullptr, O::Success},
        {LoginPath::Works, "alice", "秘密", O::WrongPassword},
    };
    HttpClient client(settings());
    for (const Case& c : cases) {
        const QString user = QString::fromUtf8(c.user);
        const QString password =
            c.password ? QString::fromUtf8(c.password) : QStringLiteral("秘密-") + user;
        const auto result = login(client, c.path, user, password);
        ASSERT_TRUE(result.has_value());
        SCOPED_TRACE(loginPathText(c.path).toStdString() + " " + c.user);
        EXPECT_EQ(result->outcome, c.outcome) << result->reason.toStdString();
        const bool success = c.outcome == O::Success;
        if (c.path == LoginPath::Works) {
            EXPECT_EQ(result->submitAddress.contains(QLatin1String("/space1/submit?k=")), success);
        } else {
            EXPECT_EQ(result->key.isEmpty(), !success);
        }
    }
    const auto alice =
        login(client, LoginPath::Teacher, QStringLiteral("alice"), QStringLiteral("秘密-alice"));
    EXPECT_EQ(alice->name, QStringLiteral("王老师"));
    const auto online =
        login(client, LoginPath::Online, QStringLiteral("bob"), QStringLiteral("秘密-bob"));
    EXPECT_EQ(online->userType, QStringLiteral("1"));
    EXPECT_FALSE(online->uid.isEmpty());
}

TEST_F(HttpClientTest, RangedGetsRebuildTheLessonByteForByte)
{
    HttpClient client(settings());
    const auto student =
        login(client, LoginPath::Student, QStringLiteral("bob"), QStringLiteral("秘密-bob"));
    ASSERT_EQ(student->outcome, LoginResult::Outcome::Success);
    QUrl lesson = client.platformUrl();
    lesson.setPath(QStringLiteral("/lesson/1.lsn"));
    lesson.setQuery(QStringLiteral("k=") + student->key);

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // A head, a middle piece, and the rest to the end: the pieces a player
    // asks for while it buffers.
    const std::pair<qint64, qint64> pieces[] = {{0, 1}, {1, 65535}, {65536, 100000}, {165536, -1}};
    for (const auto& [from, length] : pieces) {
        qint64 lastProgress = -1;
        auto* reply = client.getRange(lesson, from, length, &sink);
        QObject::connect(reply, &HttpReply::progress,
                         [&](qint64 done, qint64) { lastProgress = done; });
        const auto done = finish(reply);
        ASSERT_TRUE(done->result().ok) << from << ": " << done->result().error.toStdString();
        EXPECT_EQ(done->result().status, 206);
        EXPECT_EQ(lastProgress, length < 0 ? kLessonBytes - from : length);
    }
    EXPECT_EQ(sink.data(), QByteArray::fromStdString(lessonBytes));

    // Without the key the lesson is not handed out, and nothing is written.
    QBuffer refused;
    refused.open(QIODevice::WriteOnly);
    lesson.setQuery(QString());
    const auto denied = finish(client.getRange(lesson, 0, 10, &refused));
    EXPECT_FALSE(denied->result().ok);
    EXPECT_EQ(denied->result().failure, HttpResult::Failure::Status);
    EXPECT_EQ(denied->result().status, 403);
    EXPECT_TRUE(refused.data().isEmpty());
}

TEST_F(HttpClientTest, AWholeAnswerToARangeIsRefusedNotWrittenInPlace)
{
    ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    HttpClient client(settings());
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    const auto reply = finish(client.getRange(peer.url(QStringLiteral("/a.lsn")), 2, -1, &sink));
    EXPECT_FALSE(reply->result().ok);
    EXPECT_EQ(reply->result().failure, HttpResult::Failure::Status);
    EXPECT_TRUE(sink.data().isEmpty());
    EXPECT_TRUE(peer.received.contains("Range: bytes=2-\r\n")) << peer.received.toStdString();
}

TEST_F(HttpClientTest, ASilentServerTimesOut)
{
    ScriptedPeer silent;
    HttpSettings quick = settings();
    quick.platformUrl = silent.url();
    quick.formTimeout = std::chrono::milliseconds(300);
    HttpClient client(quick);
    std::optional<LoginResult> result;
    QObject context;
    requestLogin(client, LoginPath::Teacher, QStringLiteral("alice"), QStringLiteral("x"), &context,
                 [&](const LoginResult& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, LoginResult::Outcome::Unreachable);
    EXPECT_EQ(silent.connections, 1);

    auto* reply = client.postForm(QStringLiteral("/t1/room"), FormFields{{"k", "x"}});
    const auto timedOut = finish(reply);
    EXPECT_EQ(timedOut->result().failure, HttpResult::Failure::TimedOut);
}

TEST_F(HttpClientTest, MultipartUploadSendsFieldsInOrderThenTheFile)
{
    ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    HttpClient client(settings());
    QByteArray content(200000, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 31);
    }
    QBuffer file(&content);
    file.open(QIODevice::ReadOnly);
    qint64 sent = 0;
    auto* reply =
        client.postMultipart(peer.url(QStringLiteral("/t1/upload")),
                             FormFields{{QStringLiteral("k"), QStringLiteral("key")},
                                        {QStringLiteral("title"), QStringLiteral("春晓")}},
                             UploadFile{QStringLiteral("data"), QStringLiteral("春晓.lsn"), &file});
    QObject::connect(reply, &HttpReply::progress, [&](qint64 done, qint64) { sent = done; });
    const auto done = finish(reply);
    ASSERT_TRUE(done->result().ok) << done->result().error.toStdString();
    EXPECT_EQ(done->result().body, QByteArray("ok"));
    const QByteArray& wire = peer.received;
    const qsizetype key = wire.indexOf("name=\"k\"\r\n\r\nkey\r\n");
    const qsizetype title =
        wire.indexOf("name=\"title\"\r\n\r\n" + encodeGbk(QStringLiteral("春晓")));
    const qsizetype data =
        wire.indexOf("name=\"data\"; filename=\"" + encodeGbk(QStringLiteral("春晓.lsn")) + '"');
    EXPECT_GE(key, 0);
    EXPECT_GT(title, key);
    EXPECT_GT(data, title);
    EXPECT_GT(wire.indexOf(content), data);
    // The whole request counts: the parts' headers and the file.
    EXPECT_GT(sent, content.size());
    EXPECT_LT(sent, content.size() + 1000);
}

TEST_F(HttpClientTest, PlainHttpToAnotherHostWarnsOnce)
{
    HttpSettings remote = settings();
    // A documentation address: nothing answers there, which is fine here.
    remote.platformUrl = QUrl(QStringLiteral("http://192.0.2.1:9/"));
    remote.formTimeout = std::chrono::milliseconds(200);
    HttpClient client(remote);
    QStringList warned;
    client.setPlainHttpWarning([&](const QString& host) { warned << host; });
    finish(client.postForm(QStringLiteral("/t1/login"), FormFields{{"user", "a"}}));
    finish(client.postForm(QStringLiteral("/t1/login"), FormFields{{"user", "a"}}));
    EXPECT_EQ(warned, QStringList{QStringLiteral("192.0.2.1")});

    // The platform on this machine never warns.
    HttpClient local(settings());
    local.setPlainHttpWarning([&](const QString& host) { warned << host; });
    finish(local.postForm(QStringLiteral("/t1/room"), FormFields{{"k", "x"}}));
    EXPECT_EQ(warned.size(), 1);
}

} // namespace
} // namespace lsn::net
