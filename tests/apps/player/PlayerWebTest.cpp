// Lessons played from the platform while they download, through a relay that
// lets the answers through only as fast as the test allows.
#include "PlayerWindowSupport.h"
#include "server/platform/PlatformFixture.h"
#include "support/CoursewareBuilder.h"
#include "ui/SectionListWidget.h"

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
    builder.page(QStringLiteral("第一节")).events(penEvents(40, 50)).audio(voice(30)).duration(30);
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
        const auto id = store->addLesson(
            {0, 1, "网络课", true, "lessons/web.lsn", lesson.size(), 95});
        const quint16 port = static_cast<quint16>(
            std::stoi(address.substr(address.rfind(':') + 1)));
        relay = std::make_unique<ThrottlingRelay>(port);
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

} // namespace
} // namespace lsn::test
