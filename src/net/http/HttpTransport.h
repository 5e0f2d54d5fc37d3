#pragma once

#include "net/http/FormFields.h"
#include "net/http/HttpReply.h"

#include <QIODevice>
#include <QString>
#include <QUrl>

namespace lsn::net {

// A file part of a multipart upload: read from `source` (open for reading,
// kept alive by the caller until the reply finishes).
struct UploadFile
{
    QString fieldName;
    QString fileName;
    QIODevice* source = nullptr;
    QString contentType = QStringLiteral("application/octet-stream");
};

// What windows, the tool and tests reach the network through. The real one
// is HttpClient; tests may put a scripted one in its place. Every call
// returns at once with a reply that finishes later on the caller's thread.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;

    // The platform API host every `path` below is resolved against.
    virtual QUrl platformUrl() const = 0;

    // POST of URL-encoded fields to `path` on the platform API host.
    virtual HttpReply* postForm(const QString& path, const FormFields& fields) = 0;

    // GET of bytes [from, from + length) of `address` (length -1: to the
    // end) written to `sink` as they arrive; the reply's body stays empty. A
    // server that ignores the range and answers the whole file is a failure,
    // since the bytes would land at the wrong place.
    virtual HttpReply* getRange(const QUrl& address, qint64 from, qint64 length,
                                QIODevice* sink) = 0;

    // POST multipart/form-data to `address`: the fields in their order
    // (GBK values), then the file; progress counts the bytes sent.
    virtual HttpReply* postMultipart(const QUrl& address, const FormFields& fields,
                                     const UploadFile& file) = 0;
};

} // namespace lsn::net
