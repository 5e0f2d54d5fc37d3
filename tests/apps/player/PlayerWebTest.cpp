// Lessons played from the platform while they download, through a relay that
// lets the answers through only as fast as the test allows.
#include "PlayerWindowSupport.h"
#include "apps/player/notes/PlayerNotes.h"
#include "apps/player/web/WebDownloadWindow.h"
#include "apps/player/web/WebUploadWindow.h"
#include "core/notes/NoteRecords.h"
#include "core/notes/NotesList.h"
#include "net/http/HttpClient.h"
#include "server/platform/PlatformFixture.h"
#include "support/CoursewareBuilder.h"
#include "ui/SectionListWidget.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

// Passes a connection's requests on at once and its answers only within the
// allowance the test grants, so that what has arrived when is the test's
// choice, not the machine's speed.
class ThrottlingRelay : public QObject
{
public:
    explicit ThrottlingRelay(quint16 target) : target_(target)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection())
                relay(client);
        });
    }

    quint16 port() const { return server_.serverPort(); }
    void allow(qint64 bytes)
    {
        allowance_ += bytes;
        pump();
    }
    void allowAll()
    {
        unlimited_ = true;
        pump();
    }
    // Answer bytes the server sent that wait for the allowance.
    qint64 held() const
    {
        qint64 held = 0;
        for (const auto& link : links_)
            held += link->pending.size();
        return held;
    }
    qint64 allowance() const { return allowance_; }

private:
    struct Link
    {
        QTcpSocket* client = nullptr;
        QTcpSocket* upstream = nullptr;
        QByteArray pending;
        bool upstreamClosed = false;
    };

    void relay(QTcpSocket* client)
    {
        auto link = std::make_unique<Link>();
        Link* raw = link.get();
        raw->client = client;
        raw->upstream = new QTcpSocket(this);
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this,
                [raw] { raw->upstream->write(raw->client->readAll()); });
        connect(client, &QTcpSocket::disconnected, this, [raw] { raw->upstream->abort(); });
        connect(raw->upstream, &QTcpSocket::readyRead, this, [this, raw] {
            raw->pending += raw->upstream->readAll();
            pump();
        });
        connect(raw->upstream, &QTcpSocket::disconnected, this, [this, raw] {
            raw->upstreamClosed = true;
            pump();
        });
        raw->upstream->connectToHost(QHostAddress::LocalHost, target_);
        links_.push_back(std::move(link));
    }

    void pump()
    {
        for (const auto& link : links_) {
            const qint64 n = unlimited_ ? link->pending.size()
                                        : std::min<qint64>(link->pending.size(), allowance_);
            if (n > 0) {
                link->client->write(link->pending.left(n));
                link->pending.remove(0, n);
                if (!unlimited_)
                    allowance_ -= n;
            }
            if (link->upstreamClosed && link->pending.isEmpty() &&
                link->client->state() == QAbstractSocket::ConnectedState)
                link->client->disconnectFromHost();
        }
    }

    QTcpServer server_;
    quint16 target_;
    std::vector<std::unique_ptr<Link>> links_;
    qint64 allowance_ = 0;
    bool unlimited_ = false;
};

// Sound that does not compress, so a section's bytes are what its length says.
QByteArray noise(int seconds)
{
    QByteArray bytes(qsizetype(seconds) * 1625, '\0');
    QRandomGenerator random(static_cast<quint32>(seconds));
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Three sections: a short, cheap first one, and a last one of incompressible
// sound that takes long to come.
QByteArray webLesson()
{
    CoursewareBuilder builder;
    builder.page(QStringLiteral("第一节"))
        .events(penEvents(300, 200))
        .audio(voice(60))
        .duration(60);
    builder.page(QStringLiteral("第二节")).events(penEvents(10, 50)).audio(voice(5)).duration(5);
    builder.page(QStringLiteral("第三节")).events(penEvents(10, 50)).audio(noise(60)).duration(60);
    return builder.bytes();
}

class PlayerWebTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        lesson = webLesson();
        writeFile(dir.file("lessons/web.lsn"), lesson);
        const auto id =
            store->addLesson({0, 1, "网络课", true, "lessons/web.lsn", lesson.size(), 95});
        const quint16 port =
            static_cast<quint16>(std::stoi(address.substr(address.rfind(':') + 1)));
        relay = std::make_unique<ThrottlingRelay>(port);
        lessonId = id;
        url = QStringLiteral("http://127.0.0.1:%1/lesson/%2.lsn?f=0N").arg(relay->port()).arg(id);
    }

    bool sectionAvailable(int index) const
    {
        return player.window->findChild<SectionListWidget*>()->section(index).available;
    }
    QString sectionStatus(int index) const
    {
        return player.window->findChild<SectionListWidget*>()->section(index).status;
    }

    QByteArray lesson;
    std::int64_t lessonId = 0;
    std::unique_ptr<ThrottlingRelay> relay;
    QString url;
    PlayerFixture player;
};

TEST_F(PlayerWebTest, TheFirstSectionPlaysWhileTheLastStillComes)
{
    auto& window = *player.window;
    window.runChannelCommand(url + QStringLiteral("|网络课"));

    // Let the answers through a little at a time until the first section
    // plays: the list is there before any section is.
    while (!window.isPlaying()) {
        relay->allow(2048);
        ASSERT_TRUE(waitUntil([&] { return window.isPlaying() || relay->allowance() == 0; }));
        ASSERT_TRUE(waitUntil([&] { return window.isPlaying() || relay->held() > 0; }))
            << "the server stopped answering before the first section played";
    }
    ASSERT_EQ(window.sectionCount(), 3);
    EXPECT_EQ(window.currentSection(), 0);
    EXPECT_TRUE(sectionAvailable(0));
    EXPECT_FALSE(sectionAvailable(2));
    EXPECT_EQ(player.prompter.messages.size(), 0u);

    // A section on its way reports how far it is, in the list and the status bar.
    relay->allow(8192);
    ASSERT_TRUE(waitUntil([&] { return sectionStatus(2).endsWith(QLatin1Char('%')); }));
    EXPECT_TRUE(window.downloadStatusText().startsWith(QStringLiteral("   缓冲 ")))
        << window.downloadStatusText().toStdString();
    EXPECT_TRUE(window.downloading());

    // The rest comes while the first section plays on, undisturbed.
    relay->allowAll();
    ASSERT_TRUE(waitUntil([&] { return sectionAvailable(2); }));
    EXPECT_TRUE(window.isPlaying());
    EXPECT_EQ(window.currentSection(), 0);
    EXPECT_FALSE(window.downloading());
    EXPECT_EQ(sectionStatus(2), QString());

    // Every section is the one on the platform.
    for (int i = 0; i < 3; ++i) {
        const auto page = window.session().decodedSection(i);
        ASSERT_TRUE(page) << i;
        EXPECT_GT(page->AudioStream->size(), 0) << i;
    }
    EXPECT_EQ(window.session().decodedSection(2)->AudioStream->size(), 60 * 1625);
}

TEST_F(PlayerWebTest, ClosingWhileDownloadingAsksFirst)
{
    auto& window = *player.window;
    window.show();
    window.runChannelCommand(url + QStringLiteral("|网络课"));
    relay->allow(1);
    ASSERT_TRUE(waitUntil([&] { return relay->allowance() == 0; }));
    ASSERT_TRUE(window.downloading());

    player.prompter.yesNoAnswers = {false};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.downloading());
    ASSERT_EQ(player.prompter.questions.size(), 1);
    EXPECT_EQ(player.prompter.questions.front(), QStringLiteral("Lumo正在载入，确定要停止吗？"));

    player.prompter.yesNoAnswers = {true};
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.downloading());
}

TEST_F(PlayerWebTest, TheStudentsNotesComeWithTheLessonWhenItsAddressSaysSo)
{
    TOnlineNotesV2List kept;
    kept.add();
    kept.entry(0)->notes = noteRecord(NotePen{1800, 1024, 2300, 1024, 4, 3, 0});
    const std::string bob = login("/v1/login", "bob");
    ASSERT_EQ(bob.size(), 32u);
    const QString base = url.left(url.indexOf(QLatin1Char('?')));
    const QString withKey = base + QStringLiteral("?k=") + QString::fromStdString(bob);

    const struct
    {
        const char* what;
        QString address;
        QByteArray stored; // bob's notes on the platform; empty: as before
        QByteArray laid;   // what section 0 holds once the lesson plays
    } cases[] = {
        {"none kept", withKey + QStringLiteral("&f=0Y"), {}, {}},
        {"his notes", withKey + QStringLiteral("&f=0Y"), kept.fileBytes(), kept.entry(0)->notes},
        {"the flag in lower case", withKey + QStringLiteral("&f=0y"), kept.fileBytes(),
         kept.entry(0)->notes},
        {"no notes asked for", withKey + QStringLiteral("&f=0N"), kept.fileBytes(), {}},
        // The platform refuses an address without a key: the notes are absent.
        {"refused", base + QStringLiteral("?f=0Y"), kept.fileBytes(), {}},
        {"not a notes file", withKey + QStringLiteral("&f=0Y"), QByteArray("not notes"), {}},
    };
    relay->allowAll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.stored.isEmpty()) {
            writeFile(dir.file("lessons/bob.lsnn"), c.stored);
            platform::NotesRecord record;
            record.lessonId = lessonId;
            record.userId = 2;
            record.path = "lessons/bob.lsnn";
            record.length = c.stored.size();
            record.handedInAt = kStart;
            store->putNotes(record);
        }
        PlayerFixture fresh;
        auto& window = *fresh.window;
        window.runChannelCommand(c.address + QStringLiteral("|网络课"));
        ASSERT_TRUE(
            waitUntil([&] { return window.sectionCount() == 3 && !window.fetchingWebNotes(); }));
        const TOnlineNotesV2* first = window.notes().list().entry(0);
        EXPECT_EQ(first ? first->notes : QByteArray(), c.laid);
        // Every section has its entry for what the student adds.
        if (!c.laid.isEmpty()) {
            EXPECT_EQ(window.notes().list().count(), 3);
        }
        EXPECT_TRUE(fresh.prompter.messages.empty());
        ASSERT_TRUE(waitUntil([&] { return !window.downloading(); }));
    }
}

TEST_F(PlayerWebTest, TheDownloadWindowBringsAFileOrStaysWithWhyNot)
{
    using player::WebDownloadWindow;
    net::HttpClient client;
    const QString direct = QString::fromStdString("http://" + address);
    {
        WebDownloadWindow window(
            client, QUrl(direct + QStringLiteral("/lesson/%1.lsn?f=0N").arg(lessonId)));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("正在载入，请稍后..."));
        EXPECT_EQ(window.progressText(), QStringLiteral("0.0%"));
        window.open();
        ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(window.received(), lesson);
        EXPECT_TRUE(window.progressText().startsWith(QStringLiteral("100.000000% , ")))
            << window.progressText().toStdString();
    }
    {
        // No such lesson: the window says why and waits for the user.
        WebDownloadWindow window(client, QUrl(direct + QStringLiteral("/lesson/999.lsn?f=0N")));
        window.open();
        ASSERT_TRUE(waitUntil([&] { return window.progressText() != QStringLiteral("0.0%"); }));
        EXPECT_TRUE(window.isVisible());
        window.findChild<QPushButton*>()->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(window.received().isEmpty());
    }
}

TEST(PlayerWebDownloadWindow, SaysHowFarHowFastAndHowLong)
{
    using W = player::WebDownloadWindow;
    const struct
    {
        qint64 done, total;
        double speed;
        const char* line;
    } cases[] = {
        {0, 0, 0.0, "0.000000% , 0.00 b/s , 0m0s"},
        {512, 2048, 512.0, "25.000000% , 512.00 b/s , 0m3s"},
        {1 << 20, 4 << 20, 2048.0, "25.000000% , 2.00 Kb/s , 25m36s"},
        {0, qint64(200) << 20, 1024.0, "0.000000% , 1.00 Kb/s , 2 d 8 h 53m20s"},
        {0, qint64(4000) << 20, 5.0 * (1 << 20), "0.000000% , 5.00 Mb/s , 13m20s"},
        {0, 7200, 1.0, "0.000000% , 1.00 b/s , 2 h 0m0s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::progressLine(c.done, c.total, c.speed), QString::fromUtf8(c.line)) << c.line;
    EXPECT_EQ(W::sizeText(1536.0 * 1024.0 * 1024.0), QStringLiteral("1,536.00 Mb"));
}

TEST_F(PlayerWebTest, TheUploadWindowHandsInAndSaysHowItEnded)
{
    using player::WebUploadWindow;
    net::HttpClient client;
    const std::string bob = login("/v1/login", "bob");
    TOnlineNotesV2List work;
    work.add();
    work.entry(0)->notes = noteRecord(NotePen{10, 10, 20, 20, 4, 3, 0});
    const QString file = dir.file("lumo.lsnn");
    writeFile(file, work.fileBytes());
    const auto handIn = [&](const QString& host, const std::string& key) {
        return WebUploadWindow::Upload{QUrl(host + QStringLiteral("/lesson/%1.lsn?k=%2&f=0N&c=1")
                                                       .arg(lessonId)
                                                       .arg(QString::fromStdString(key))),
                                       net::FormFields{{QStringLiteral("score"), QString()},
                                                       {QStringLiteral("comment"), QString()}},
                                       QStringLiteral("FileName"), file};
    };
    const QString direct = QString::fromStdString("http://" + address);
    const QString relayed = QStringLiteral("http://127.0.0.1:%1").arg(relay->port());

    const struct
    {
        const char* what;
        WebUploadWindow::Upload upload;
        bool giveUp; // the user closes the window while the answer is held
        QString said;
        bool sent;
    } cases[] = {
        {"bob hands in", handIn(direct, bob), false, QStringLiteral("lumo.lsnn发送完毕。"), true},
        {"a stranger's key", handIn(direct, std::string(32, 'x')), false,
         QStringLiteral("lumo.lsnn上传失败("), false},
        {"given up", handIn(relayed, bob), true, QStringLiteral("lumo.lsnn上传已取消。"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        WebUploadWindow window(client, prompter, c.upload);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("正在发送，请稍后..."));
        EXPECT_EQ(window.progressText(), QStringLiteral("0.0%"));
        window.open();
        if (c.giveUp) {
            // The request is through; its answer waits at the relay.
            ASSERT_TRUE(waitUntil([&] { return relay->held() > 0; }));
            window.findChild<QPushButton*>()->click();
        }
        ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_TRUE(prompter.messages.front().text.startsWith(c.said))
            << prompter.messages.front().text.toStdString();
        EXPECT_EQ(window.sent(), c.sent);
        EXPECT_EQ(window.result(), c.sent ? QDialog::Accepted : QDialog::Rejected);
    }
    const auto kept = store->notesOf(lessonId, 2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(readFile(dir.file(QString::fromStdString(kept->path))), work.fileBytes());
}

TEST(PlayerWebUploadWindow, AChatPictureGoesToTheClassPathOfThePlatform)
{
    for (const char* platform : {"http://127.0.0.1:9/", "http://127.0.0.1:9"}) {
        net::HttpClient client(net::HttpSettings::defaults(QString::fromLatin1(platform)));
        const auto upload = player::WebUploadWindow::chatPicture(
            client, QStringLiteral("KEY"), QStringLiteral("12"), QStringLiteral("/tmp/a.jpg"));
        EXPECT_EQ(upload.address.toString(), QStringLiteral("http://127.0.0.1:9/online/atta"))
            << platform;
        EXPECT_EQ(upload.fileField, QStringLiteral("data"));
        EXPECT_EQ(upload.fields.encoded(), QByteArray("k=KEY&cid=12"));
    }
}

// Answers each request for a lesson's bytes as the case scripts it: by
// default the file's bytes as a platform would, one request per connection.
class LessonPeer : public QObject
{
public:
    static inline const QByteArray kStall = QByteArrayLiteral("<stall>");
    // The answer to bytes [from, to] of the file; empty: the right one.
    using Script = std::function<QByteArray(const QByteArray& file, qint64 from, qint64 to)>;

    LessonPeer(QByteArray file, Script script) : file_(std::move(file)), script_(std::move(script))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/lesson/9.lsn?f=0N").arg(server_.serverPort());
    }
    int requests = 0;

    static QByteArray ranged(const QByteArray& body, qint64 from, qint64 to, qint64 total)
    {
        return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(from) +
               '-' + QByteArray::number(to) + '/' + QByteArray::number(total) +
               "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray right(const QByteArray& file, qint64 from, qint64 to)
    {
        to = std::min<qint64>(to, file.size() - 1);
        return ranged(file.mid(from, to - from + 1), from, to, file.size());
    }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = received_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++requests;
        const qsizetype at = request.indexOf("Range: bytes=") + 13;
        const QByteArray range = request.mid(at, request.indexOf("\r\n", at) - at);
        const qint64 from = range.left(range.indexOf('-')).toLongLong();
        const qint64 to = range.mid(range.indexOf('-') + 1).toLongLong();
        QByteArray reply = script_(file_, from, to);
        if (reply.isEmpty())
            reply = right(file_, from, to);
        // A scripted stall: what comes before the mark is sent, then nothing,
        // and the connection stays open.
        const bool stall = reply.endsWith(kStall);
        socket->write(stall ? reply.chopped(kStall.size()) : reply);
        if (!stall)
            socket->disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray file_;
    Script script_;
    std::map<QTcpSocket*, QByteArray> received_;
};

struct OpenCase
{
    const char* name;
    LessonPeer::Script script;
    const char* message; // what the player says, exactly
};

QByteArray withByte(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

TEST(PlayerWebOpen, HostileAnswersAreRefusedWithAMessage)
{
    const QByteArray file = webLesson();
    const qint64 tableEnd = 44 + 3 * 76;
    const char* notLesson = "Lumo文件打开失败，格式不正确。";
    const OpenCase cases[] = {
        {"a web page in place of the range",
         [](const QByteArray&, qint64, qint64) {
             return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                               "15\r\nConnection: close\r\n\r\n<html>hi</html>");
         },
         notLesson},
        {"a web page answered as the range",
         [](const QByteArray&, qint64 from, qint64 to) {
             const QByteArray page = QByteArray("<!DOCTYPE html><html><body>") +
                                     QByteArray(200, 'x') + "</body></html>";
             return LessonPeer::ranged(page.mid(from, to - from + 1), from, to, page.size());
         },
         notLesson},
        {"a header of version 2",
         [](const QByteArray& lesson, qint64 from, qint64 to) {
             return LessonPeer::right(withByte(lesson, 5, 2), from, to);
         },
         "Lumo文件打开失败，文件版本过低。"},
        {"a table longer than the file",
         [tableEnd](const QByteArray& lesson, qint64 from, qint64 to) {
             return LessonPeer::right(withByte(lesson.left(tableEnd - 10), 0, 3), from, to);
         },
         notLesson},
        {"a section lying past the end of the file",
         [](const QByteArray& lesson, qint64 from, qint64 to) {
             // The last entry's length, 0x7f000000 bytes.
             return LessonPeer::right(withByte(lesson, 44 + 2 * 76 + 71, 0x7f), from, to);
         },
         notLesson},
        {"a table answer of the wrong length",
         [](const QByteArray& lesson, qint64 from, qint64 to) {
             if (from != 44)
                 return QByteArray();
             return LessonPeer::ranged(lesson.mid(from, to - from), from, to - 1, lesson.size());
         },
         notLesson},
        {"a lesson the platform refuses",
         [](const QByteArray&, qint64, qint64) {
             return QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: "
                               "close\r\n\r\n");
         },
         "课件下载失败，请检查网络连接。"},
        {"a connection dropped before any answer",
         [](const QByteArray&, qint64, qint64) { return QByteArray("HTTP/1.1 206 Part"); },
         "课件下载失败，请检查网络连接。"},
    };
    for (const OpenCase& test : cases) {
        SCOPED_TRACE(test.name);
        PlayerFixture player;
        LessonPeer peer(file, test.script);
        player.window->runChannelCommand(peer.url() + QStringLiteral("|课"));
        ASSERT_TRUE(waitUntil([&] { return !player.prompter.messages.empty(); }));
        EXPECT_EQ(player.messageTexts(), QStringList{QString::fromUtf8(test.message)});
        EXPECT_EQ(player.window->sectionCount(), 0);
        EXPECT_FALSE(player.window->downloading());
    }
}

TEST(PlayerWebOpen, AFailedOpenLeavesTheLessonShown)
{
    PlayerFixture player;
    const QString path = player.dir.file(QStringLiteral("local.lsn"));
    writeFile(path, webLesson());
    player.window->openCourseware(path);
    ASSERT_TRUE(player.window->isPlaying());
    LessonPeer peer(QByteArray(), [](const QByteArray&, qint64, qint64) {
        return QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    });
    // Twice: the second open must not take the first one's lesson along.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        player.window->runChannelCommand(peer.url() + QStringLiteral("|课"));
        ASSERT_TRUE(waitUntil([&] { return int(player.prompter.messages.size()) == attempt; }));
        EXPECT_EQ(player.window->sectionCount(), 3);
        EXPECT_TRUE(player.window->isPlaying());
    }
}

TEST(PlayerWebOpen, ASectionThatFailsIsFetchedAgainOnAsking)
{
    const QByteArray file = webLesson();
    PageEntry second;
    second.assign(file.constData() + 44 + 76);
    const qint64 secondAt = second.blobOffset();
    using Fault = std::function<QByteArray(const QByteArray& lesson, qint64 from, qint64 to)>;
    const std::pair<const char*, Fault> faults[] = {
        {"an answer shorter than it was asked",
         [](const QByteArray& lesson, qint64 from, qint64 to) {
             return LessonPeer::ranged(lesson.mid(from, (to - from) / 2), from, to, lesson.size());
         }},
        {"a connection dropped in the middle",
         [](const QByteArray& lesson, qint64 from, qint64 to) {
             const QByteArray whole = LessonPeer::right(lesson, from, to);
             return whole.left(whole.size() - (to - from) / 2);
         }},
        {"an answer that stops coming",
         [](const QByteArray& lesson, qint64 from, qint64 to) {
             const QByteArray whole = LessonPeer::right(lesson, from, to);
             return whole.left(whole.size() - (to - from) / 2) + LessonPeer::kStall;
         }},
        {"a server error",
         [](const QByteArray&, qint64, qint64) {
             return QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
         }},
        {"the whole file in place of the range",
         [](const QByteArray& lesson, qint64, qint64) {
             return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(lesson.size()) +
                    "\r\n\r\n" + lesson;
         }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        bool failSecond = true;
        // The second section's answer is wrong the first time.
        LessonPeer peer(file, [&](const QByteArray& lesson, qint64 from, qint64 to) {
            if (from == secondAt && std::exchange(failSecond, false))
                return fault(lesson, from, to);
            return QByteArray();
        });

        // A stalled section gives up soon; the others are answered at once.
        PlayerFixture player(false, {},
                             {std::chrono::milliseconds(80000), std::chrono::milliseconds(2000)});
        auto& window = *player.window;
        auto* list = window.findChild<SectionListWidget*>();
        window.runChannelCommand(peer.url() + QStringLiteral("|课"));
        ASSERT_TRUE(waitUntil([&] {
            return list->count() == 3 && list->section(1).status == QStringLiteral("失败");
        }));
        // The chain stops at the failed section; the first still plays.
        EXPECT_TRUE(list->section(0).available);
        EXPECT_TRUE(window.isPlaying());
        EXPECT_FALSE(list->section(1).available);
        EXPECT_FALSE(list->section(2).available);
        EXPECT_TRUE(player.prompter.messages.empty());
        EXPECT_FALSE(window.downloading());

        // Choosing it asks; No leaves it, Yes fetches it and the rest again.
        player.prompter.yesNoAnswers = {false};
        window.selectSection(1);
        EXPECT_EQ(player.prompter.questions,
                  QStringList{QStringLiteral("小节【第二节】不存在，是否从服务器中读取？")});
        EXPECT_FALSE(window.downloading());
        EXPECT_EQ(window.currentSection(), 0);

        player.prompter.yesNoAnswers = {true};
        window.selectSection(1);
        ASSERT_TRUE(waitUntil([&] { return list->section(2).available; }));
        EXPECT_TRUE(list->section(1).available);
        // Nothing changed what plays.
        EXPECT_EQ(window.currentSection(), 0);
        EXPECT_TRUE(window.isPlaying());
        ASSERT_TRUE(window.session().decodedSection(2));
        EXPECT_EQ(window.session().decodedSection(2)->AudioStream->size(), 60 * 1625);
    }
}

TEST(PlayerWebOpen, APictureAddressOpensThePictureAsANotebook)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    const auto whole = [](const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    };
    const struct
    {
        const char* name;
        QByteArray answer;
        int sections;
    } cases[] = {
        {"a picture", whole(jpeg), 1},
        {"an empty answer", whole(QByteArray()), 0},
        {"no such picture", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        PlayerFixture player;
        LessonPeer peer(QByteArray(),
                        [&](const QByteArray&, qint64, qint64) { return test.answer; });
        QString address = peer.url();
        address.replace(0, 4, QStringLiteral("jpeg"));
        player.window->runChannelCommand(address + QStringLiteral("|图"));
        ASSERT_TRUE(player.window->downloading());
        ASSERT_TRUE(waitUntil([&] { return !player.window->downloading(); }));
        EXPECT_EQ(peer.requests, 1);
        EXPECT_EQ(player.window->sectionCount(), test.sections);
        EXPECT_TRUE(player.prompter.messages.empty());
        if (test.sections == 1) {
            EXPECT_EQ(player.window->fileVersion(), 3);
            EXPECT_EQ(player.window->session().section(0)->Entry.title(),
                      QStringLiteral("我的教案"));
        }
    }
}

} // namespace
} // namespace lsn::test
