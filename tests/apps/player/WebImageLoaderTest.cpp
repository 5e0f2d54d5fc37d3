// Pictures of a live class and a catalogue, fetched on the loader's thread
// from a small server on this machine that counts what it is asked.
#include "apps/player/web/WebImageLoader.h"

#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <map>

namespace lsn::test {
namespace {

// Answers "GET /<name>" with the body it holds for the name, 404 otherwise.
class PictureServer : public QObject
{
public:
    PictureServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }
    QUrl url(const QString& name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(name));
    }
    std::map<QString, QByteArray> bodies;
    int requests = 0;

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& in = pending_[socket];
        in += socket->readAll();
        if (!in.contains("\r\n\r\n"))
            return;
        ++requests;
        const QString name = QString::fromLatin1(in.split(' ').value(1)).mid(1);
        in.clear();
        const auto found = bodies.find(name);
        const QByteArray status = found == bodies.end() ? "404 Not Found" : "200 OK";
        const QByteArray body = found == bodies.end() ? QByteArray() : found->second;
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return out.data();
}

struct Answers
{
    explicit Answers(player::WebImageLoader& loader)
    {
        QObject::connect(&loader, &player::WebImageLoader::ready,
                         [this](int tag, const player::WebPicture& p) { ready[tag] = p; });
        QObject::connect(&loader, &player::WebImageLoader::failed,
                         [this](int tag, const QString& why) { failed[tag] = why; });
    }
    bool answered(int tag) const { return ready.count(tag) || failed.count(tag); }
    std::map<int, player::WebPicture> ready;
    std::map<int, QString> failed;
};

TEST(WebImageLoader, AClassPictureIsFetchedOnceAndKeptUnderItsIdentifier)
{
    TempDir dir;
    PictureServer server;
    server.bodies[QStringLiteral("red.png")] = png({40, 30}, Qt::red);
    const QString folder = dir.file(QStringLiteral("cache"));
    {
        player::WebImageLoader loader(net::HttpSettings::defaults(), folder);
        Answers answers(loader);
        // Asked for twice at once, it is still fetched once.
        loader.fetchCached(7, QStringLiteral(".png"), server.url(QStringLiteral("red.png")), 1);
        loader.fetchCached(7, QStringLiteral(".png"), server.url(QStringLiteral("red.png")), 2);
        ASSERT_TRUE(waitUntil([&] { return answers.answered(1) && answers.answered(2); }));
        ASSERT_EQ(answers.ready.size(), 2u);
        EXPECT_EQ(answers.ready[1].frames.front().size(), QSize(40, 30));
        EXPECT_EQ(answers.ready[2].frames.front().pixelColor(0, 0), QColor(Qt::red));
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("7.png"))));
        EXPECT_GT(loader.memoryBytes(), 0);
        loader.fetchCached(7, QStringLiteral(".png"), server.url(QStringLiteral("red.png")), 3);
        ASSERT_TRUE(waitUntil([&] { return answers.answered(3); }));
        EXPECT_EQ(loader.transfers(), 1);
    }
    // A loader of a later class finds it in the folder.
    player::WebImageLoader later(net::HttpSettings::defaults(), folder);
    Answers answers(later);
    later.fetchCached(7, QStringLiteral(".png"), server.url(QStringLiteral("gone.png")), 1);
    ASSERT_TRUE(waitUntil([&] { return answers.answered(1); }));
    EXPECT_EQ(answers.ready.count(1), 1u);
    EXPECT_EQ(later.transfers(), 0);
    EXPECT_EQ(server.requests, 1);
}

TEST(WebImageLoader, WhatCannotBeHadOrDrawnFailsAndIsNotKept)
{
    TempDir dir;
    PictureServer server;
    server.bodies[QStringLiteral("junk.jpg")] = QByteArray("\xff\xd8 not really", 14);
    // A header claiming a picture far larger than any class shows.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    small.save(&bmp, "BMP");
    QByteArray huge = bmp.data();
    huge.replace(18, 8, QByteArray::fromHex("a0860100a0860100")); // 100000 by 100000
    server.bodies[QStringLiteral("huge.bmp")] = huge;
    const QString folder = dir.file(QStringLiteral("cache"));
    player::WebImageLoader loader(net::HttpSettings::defaults(), folder);
    Answers answers(loader);
    const struct
    {
        const char* what;
        QString extension;
        QUrl address;
    } cases[] = {
        {"not a picture", QStringLiteral(".jpg"), server.url(QStringLiteral("junk.jpg"))},
        {"far too large", QStringLiteral(".bmp"), server.url(QStringLiteral("huge.bmp"))},
        {"not there", QStringLiteral(".png"), server.url(QStringLiteral("none.png"))},
        {"not a web address", QStringLiteral(".png"), QUrl(QStringLiteral("file:///etc/passwd"))},
        {"a name leaving the folder", QStringLiteral("/../../x"),
         server.url(QStringLiteral("junk.jpg"))},
    };
    int tag = 0;
    for (const auto& c : cases) {
        ++tag;
        loader.fetchCached(tag, c.extension, c.address, tag);
    }
    ASSERT_TRUE(waitUntil([&] { return int(answers.failed.size()) == tag; }))
        << answers.ready.size() << " drawn";
    EXPECT_TRUE(answers.ready.empty());
    EXPECT_EQ(loader.memoryBytes(), 0);
    loader.fetch(server.url(QStringLiteral("junk.jpg")), 99);
    ASSERT_TRUE(waitUntil([&] { return answers.answered(99); }));
    EXPECT_EQ(answers.failed.count(99), 1u);
}

// A 1 by 1 GIF of two frames: black for 70 ms, then white for 90 ms.
QByteArray twoFrameGif()
{
    return QByteArray::fromHex("474946383961010001008000000000"
                               "00ffffff"
                               "21f9040007000000"
                               "2c0000000001000100000202440100"
                               "21f9040009000000"
                               "2c00000000010001000002024c0100"
                               "3b");
}

TEST(WebImageLoader, AnAnimationComesWithItsFramesAndTheMemoryStaysInItsBudget)
{
    TempDir dir;
    PictureServer server;
    server.bodies[QStringLiteral("a.gif")] = twoFrameGif();
    for (int i = 0; i < 4; ++i)
        server.bodies[QStringLiteral("p%1.png").arg(i)] = png({100, 100}, Qt::green);
    // Room for two of the 40000-byte pictures.
    player::WebImageLoader loader(net::HttpSettings::defaults(), dir.file(QStringLiteral("c")),
                                  90000);
    Answers answers(loader);
    loader.fetchCached(50, QStringLiteral(".gif"), server.url(QStringLiteral("a.gif")), 50);
    // The same file named as a still picture gives its first frame only.
    loader.fetchCached(51, QStringLiteral(".jpg"), server.url(QStringLiteral("a.gif")), 51);
    for (int i = 0; i < 4; ++i)
        loader.fetchCached(i, QStringLiteral(".PNG"), server.url(QStringLiteral("p%1.png").arg(i)),
                           i);
    ASSERT_TRUE(waitUntil([&] { return answers.ready.size() == 6u; })) << answers.failed.size();
    const player::WebPicture& gif = answers.ready[50];
    ASSERT_EQ(gif.frames.size(), 2);
    EXPECT_EQ(gif.frames[0].pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(gif.frames[1].pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(gif.delays, (QList<int>{70, 90}));
    EXPECT_EQ(answers.ready[51].frames.size(), 1);
    EXPECT_LE(loader.memoryBytes(), 90000);
    EXPECT_GE(loader.memoryBytes(), 80000);
}

} // namespace
} // namespace lsn::test
