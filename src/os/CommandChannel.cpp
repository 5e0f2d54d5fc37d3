#include "os/CommandChannel.h"

#include "os/CommandFramer.h"
#include "os/UserFolders.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace lsn {

namespace {

// How long a probe waits for a server left on the socket to answer.
constexpr int kProbeMs = 500;

bool sameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == geteuid();
}

} // namespace

QString CommandChannel::socketPath(const QString& windowTitle)
{
    const QString dir = runtimeDirectory();
    if (dir.isEmpty())
        return {};
    return dir + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(windowTitle));
}

bool CommandChannel::send(const QString& windowTitle, const QString& command, int timeoutMs)
{
    const QByteArray bytes = command.toUtf8() + '\0';
    const QString path = socketPath(windowTitle);
    if (path.isEmpty() || bytes.size() > kMaxCommandBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (socket.write(bytes) != bytes.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

CommandChannel::CommandChannel(const QString& windowTitle, QObject* parent)
    : QObject(parent), path_(socketPath(windowTitle)), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CommandChannel::acceptConnections);
}

CommandChannel::~CommandChannel() = default;

CommandChannel::ListenResult CommandChannel::listen()
{
    if (server_->isListening())
        return ListenResult::Listening;
    if (path_.isEmpty())
        return ListenResult::Failed;
    QLocalSocket probe;
    probe.connectToServer(path_);
    if (probe.waitForConnected(kProbeMs))
        return ListenResult::AlreadyServed;
    // Nobody answers: whatever is left at the path belongs to a process that ended.
    QLocalServer::removeServer(path_);
    return server_->listen(path_) ? ListenResult::Listening : ListenResult::Failed;
}

void CommandChannel::close()
{
    server_->close();
}

bool CommandChannel::isListening() const
{
    return server_->isListening();
}

void CommandChannel::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void CommandChannel::serve(QLocalSocket* socket)
{
    auto framer = std::make_shared<CommandFramer>(kMaxCommandBytes);
    auto readAll = [this, socket, framer] {
        pending_ += framer->append(socket->readAll());
        if (framer->overflowed())
            socket->abort();
        scheduleDelivery();
    };
    connect(socket, &QLocalSocket::readyRead, this, readAll);
    // Bytes may have arrived before the connection was handed over.
    readAll();
}

// A receiver may show a dialog, whose event loop ends connections and
// deletes them: the texts are handed on only once the read handler that
// framed them has returned.
void CommandChannel::scheduleDelivery()
{
    if (pending_.isEmpty() || deliveryScheduled_)
        return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(this, &CommandChannel::deliverPending, Qt::QueuedConnection);
}

void CommandChannel::deliverPending()
{
    deliveryScheduled_ = false;
    // A receiver's event loop may take texts that arrive meanwhile in a
    // later delivery, or delete this channel: nothing is touched after that.
    const QPointer<CommandChannel> self(this);
    while (self && !pending_.isEmpty())
        emit commandReceived(pending_.takeFirst());
}

} // namespace lsn
