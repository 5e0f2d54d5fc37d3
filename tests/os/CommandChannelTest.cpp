#include "os/CommandChannel.h"

#include "os/CommandFramer.h"
#include "os/UserFoldersGuard.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace lsn {
namespace {

using test::waitUntil;

const QString kTitle = QStringLiteral("Lumo课件播放器");

TEST(CommandFramer, CutsTextsAtZerosWithinTheBound)
{
    struct Case
    {
        const char* name;
        // Built with explicit lengths where a text contains zeros, since QByteArray would
        // otherwise stop at the first one.
        std::vector<QByteArray> chunks;
        QStringList expected;
        // Set once a text and its zero exceed the bound. Texts completed earlier are kept, later
        // ones are lost: "ok" comes out, "late" does not. Invalid UTF-8 is merely skipped and does
        // not count as overflow.
        bool overflowed;
    } cases[] = {
        {"texts in one chunk, last unfinished", {QByteArray("a\0b\0c", 5)}, {"a", "b"}, false},
        {"text split inside a character",
         {QByteArray("LINE\xe8\xaf", 6), QByteArray("\xbe\0", 2)},
         {"LINE课"},
         false},
        {"empty text", {QByteArray("\0", 1)}, {""}, false},
        {"not UTF-8 is dropped", {QByteArray("\xff\xfe\0ok\0", 6)}, {"ok"}, false},
        {"seven bytes and the zero fit", {QByteArray("1234567\0", 8)}, {"1234567"}, false},
        {"eight bytes and the zero do not",
         {QByteArray("ok\0"
                     "12345678\0"
                     "late\0",
                     17)},
         {"ok"},
         true},
        {"no zero within the bound", {"1234", "5678", QByteArray("x\0", 2)}, {}, true},
    };
    for (const Case& c : cases) {
        // The bound includes the zero. "LINE课" is 4 + 3 bytes plus the zero, exactly 8, although
        // it arrives in two chunks.
        CommandFramer framer(8);
        QStringList texts;
        for (const QByteArray& chunk : c.chunks)
            texts += framer.append(chunk);
        EXPECT_EQ(texts, c.expected) << c.name;
        EXPECT_EQ(framer.overflowed(), c.overflowed) << c.name;
    }
}

class CommandChannelTest : public ::testing::Test
{
protected:
    CommandChannelTest()
    {
        QObject::connect(&channel, &CommandChannel::commandReceived,
                         [this](const QString& text) { received.append(text); });
    }

    // Writes bytes as they are, past the checks of CommandChannel::send, so a test can send
    // malformed or unfinished input. The waits block on this socket without running the event
    // loop; the channel reads the bytes once the loop runs.
    void sendRaw(const QByteArray& bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(CommandChannel::socketPath(kTitle));
        ASSERT_TRUE(socket.waitForConnected());
        socket.write(bytes);
        ASSERT_TRUE(socket.waitForBytesWritten());
        socket.disconnectFromServer();
    }

    // Declared before the channel, so the folders are set up before it is built and outlast it.
    test::UserFoldersGuard folders;
    CommandChannel channel{kTitle};
    QStringList received;
};

TEST_F(CommandChannelTest, SocketIsPrivateToTheUserAndNamedAfterTheTitle)
{
    const QString path = CommandChannel::socketPath(kTitle);
    EXPECT_EQ(path, folders.runtime() +
                        QStringLiteral("/Lumo%E8%AF%BE%E4%BB%B6%E6%92%AD%E6%94%BE%E5%99%A8"));
    // The slash and the space are escaped, so a title stays a single file name inside the runtime
    // folder, even one starting with "../".
    EXPECT_EQ(CommandChannel::socketPath(QStringLiteral("../x y")),
              folders.runtime() + QStringLiteral("/..%2Fx%20y"));
    ASSERT_EQ(channel.listen(), CommandChannel::ListenResult::Listening);
    const QFileInfo info(path);
    EXPECT_FALSE(info.permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(CommandChannelTest, DeliversCommandsAndSurvivesBadSenders)
{
    ASSERT_EQ(channel.listen(), CommandChannel::ListenResult::Listening);
    EXPECT_TRUE(CommandChannel::send(kTitle, QStringLiteral("http://host/a.lsn|第一课")));
    // Waiting here makes this command certain to be the first in the list.
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));

    // Connections are served side by side, so only the order within one holds.
    sendRaw(QByteArray("\x80\xff garbage\0", 11));
    sendRaw(QByteArray(CommandChannel::kMaxCommandBytes + 100, 'A'));
    sendRaw("unfinished");
    sendRaw(QByteArray("|\0ASK2\0", 7));
    // The text alone fills the bound and its closing zero would exceed it, so send() refuses.
    EXPECT_FALSE(CommandChannel::send(kTitle, QString(CommandChannel::kMaxCommandBytes, u'x')));
    EXPECT_TRUE(CommandChannel::send(kTitle, QStringLiteral("LINE...last")));

    // Four texts get through: the first command, "|", "ASK2" and the last one. The garbage, the
    // oversized run, the unfinished text and the refused send add nothing.
    ASSERT_TRUE(waitUntil([&] { return received.size() >= 4; }));
    // One more pass gives a surplus command the chance to show up before the exact count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 4) << received.join(u'/').toStdString();
    EXPECT_EQ(received.value(0), QStringLiteral("http://host/a.lsn|第一课"));
    EXPECT_GT(received.indexOf(QStringLiteral("ASK2")), received.indexOf(QStringLiteral("|")));
    EXPECT_TRUE(received.contains(QStringLiteral("LINE...last")));
}

// A receiver that shows a dialog runs an event loop of its own, in which the
// sender hangs up and its connection is deleted: that must not happen under
// the connection's own read handler.
TEST_F(CommandChannelTest, AReceiverMayRunAnEventLoopWhileTheSenderHangsUp)
{
    ASSERT_EQ(channel.listen(), CommandChannel::ListenResult::Listening);
    int connectionsGone = 0;
    QObject::connect(&channel, &CommandChannel::commandReceived, [&](const QString&) {
        // Connections are children of the channel, which lets the test find the live one while its
        // command is being delivered.
        const auto connections = channel.findChildren<QLocalSocket*>();
        ASSERT_FALSE(connections.isEmpty());
        for (QLocalSocket* connection : connections)
            QObject::connect(connection, &QObject::destroyed, [&] { ++connectionsGone; });
        QEventLoop dialog;
        // The nested loop ends when the sender's connection is deleted, so the deletion happens
        // while this receiver is still running.
        QObject::connect(connections.first(), &QObject::destroyed, &dialog, &QEventLoop::quit);
        QTimer::singleShot(5000, &dialog, &QEventLoop::quit); // only a guard against hanging
        dialog.exec();
    });
    EXPECT_TRUE(CommandChannel::send(kTitle, QStringLiteral("ASK2")));
    ASSERT_TRUE(waitUntil([&] { return connectionsGone > 0; }));
    // A second command shows that the channel still works after the nested loop. The receiver
    // above runs again for it.
    EXPECT_TRUE(CommandChannel::send(kTitle, QStringLiteral("LINE...next")));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, QStringList({QStringLiteral("ASK2"), QStringLiteral("LINE...next")}));
}

TEST_F(CommandChannelTest, OneServerPerTitleAndLeftoverSocketsAreTakenOver)
{
    // Nobody listens yet, so send() reports failure.
    EXPECT_FALSE(CommandChannel::send(kTitle, QStringLiteral("|")));
    ASSERT_EQ(channel.listen(), CommandChannel::ListenResult::Listening);
    CommandChannel second(kTitle);
    EXPECT_EQ(second.listen(), CommandChannel::ListenResult::AlreadyServed);
    // Frees the name; bind() below would fail if the socket file were still there.
    channel.close();

    // A socket file whose process is gone, as a crash leaves it.
    const QByteArray path = QFile::encodeName(CommandChannel::socketPath(kTitle));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so a terminating zero remains after the path in the zeroed structure.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() creates the socket file and closing the descriptor does not remove it, so the file
    // stays with nobody behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(path)));

    // The same object that was told AlreadyServed can try again, and now replaces the dead file.
    ASSERT_EQ(second.listen(), CommandChannel::ListenResult::Listening);
    QStringList got;
    QObject::connect(&second, &CommandChannel::commandReceived,
                     [&](const QString& text) { got.append(text); });
    EXPECT_TRUE(CommandChannel::send(kTitle, QStringLiteral("|")));
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, QStringList{QStringLiteral("|")});
}

} // namespace
} // namespace lsn
