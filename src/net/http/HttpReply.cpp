#include "net/http/HttpReply.h"

namespace lsn::net {

HttpReply::HttpReply(QObject* parent) : QObject(parent) {}

void HttpReply::complete(HttpResult result)
{
    if (finished_) {
        return;
    }
    finished_ = true;
    result_ = std::move(result);
    emit finished();
}

void HttpReply::reportProgress(qint64 done, qint64 total)
{
    if (!finished_) {
        emit progress(done, total);
    }
}

void HttpReply::cancel()
{
    if (!finished_) {
        emit cancelRequested();
    }
}

} // namespace lsn::net
