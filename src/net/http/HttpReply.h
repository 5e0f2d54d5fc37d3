#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace lsn::net {

// How a request ended. `ok` means an answer with a 2xx status arrived whole;
// anything else (no connection, a time-out, a refused certificate, a 4xx or
// 5xx status) is a failure whose `error` says why in a line for the log.
struct HttpResult
{
    enum class Failure { None, Unreachable, TimedOut, Tls, Status, Cancelled, Sink };

    bool ok = false;
    Failure failure = Failure::None;
    int status = 0;  // the HTTP status, 0 when no answer came
    QByteArray body; // the answer's bytes (empty when they went to a sink)
    QString error;
};

// One request in flight. The transport that made it completes it once,
// emitting `finished`; `progress` reports bytes moved so far (total -1 when
// unknown). Whoever receives it owns it and deletes it (deleteLater) once
// finished.
class HttpReply : public QObject
{
    Q_OBJECT
public:
    explicit HttpReply(QObject* parent = nullptr);

    bool isFinished() const { return finished_; }
    const HttpResult& result() const { return result_; }

    // Ends the request; later calls are ignored, so a time-out and a late
    // answer cannot both finish it.
    void complete(HttpResult result);
    void reportProgress(qint64 done, qint64 total);
    // Asks the transport to stop; it completes the reply as Cancelled.
    void cancel();

signals:
    void progress(qint64 done, qint64 total);
    void finished();
    void cancelRequested();

private:
    HttpResult result_;
    bool finished_ = false;
};

} // namespace lsn::net
