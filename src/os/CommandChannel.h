#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace lsn {

// Commands handed to a running player by other programs and windows: a local
// socket in the user's runtime folder, named after the player's window title.
// A sender writes the command text in UTF-8 followed by a zero byte and may
// send several texts on one connection.
//
// Only the same user reaches the socket: the runtime folder is private, the
// socket is made user-only, and the server drops peers of another user id.
// Texts longer than kMaxCommandBytes (zero included) end their connection;
// texts that are not UTF-8 and unfinished texts are ignored. Texts are
// delivered in order, from the event loop, never from inside the read of a
// connection.
class CommandChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxCommandBytes = 64 * 1024;

    enum class ListenResult {
        Listening,
        AlreadyServed, // another live process answers on the socket
        Failed,
    };

    // The socket of a window title; empty when there is no runtime folder.
    // The title is percent-encoded, so any title gives one plain file name.
    static QString socketPath(const QString& windowTitle);

    // Sends one command to the process serving `windowTitle`. False when none
    // serves it (the caller then starts the program) or the text could not be
    // written within `timeoutMs`; a text beyond the bound is not sent.
    static bool send(const QString& windowTitle, const QString& command, int timeoutMs = 3000);

    explicit CommandChannel(const QString& windowTitle, QObject* parent = nullptr);
    ~CommandChannel() override;

    // Serves the socket, taking over one left behind by a process that ended.
    ListenResult listen();
    void close();
    bool isListening() const;

signals:
    void commandReceived(const QString& command);

private:
    void acceptConnections();
    void serve(QLocalSocket* socket);
    void scheduleDelivery();
    void deliverPending();

    QString path_;
    QLocalServer* server_;
    QStringList pending_; // framed, not yet handed to the receivers
    bool deliveryScheduled_ = false;
};

} // namespace lsn
