#include "net/http/HttpClient.h"

#include "core/text/GbkCodec.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

namespace lsn::net {

namespace {

// Filled in while a request runs; shared by the lambdas that follow it.
struct RequestState
{
    bool timedOut = false;
    bool cancelled = false;
};

// A check of ours that stops a request carries its reason into the result
// in place of the abort's own.
void abortWith(QNetworkReply* network, HttpResult::Failure failure, const QString& reason)
{
    network->setProperty("lsnFailure", static_cast<int>(failure));
    network->setProperty("lsnFailureText", reason);
    network->abort();
}

QByteArray quotedGbk(const QString& text)
{
    // A quote or a line break would end the header value early.
    QByteArray bytes = encodeGbk(text);
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

// "bytes 100-199/300" → 100; -1 when it is not a byte range.
qint64 contentRangeStart(const QByteArray& value)
{
    const QByteArray trimmed = value.trimmed();
    if (!trimmed.startsWith("bytes ")) {
        return -1;
    }
    const qsizetype dash = trimmed.indexOf('-');
    bool ok = false;
    const qint64 start = trimmed.mid(6, dash - 6).trimmed().toLongLong(&ok);
    return ok ? start : -1;
}

} // namespace

HttpClient::HttpClient(HttpSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings))
{
    // Redirects stay on the scheme they started with: a platform that
    // answers https must not be followed down to plain http.
    manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void HttpClient::setPlainHttpWarning(std::function<void(const QString& host)> warning)
{
    plainHttpWarning_ = std::move(warning);
}

QNetworkRequest HttpClient::request(const QUrl& address, std::chrono::milliseconds timeout)
{
    if (!warned_ && plainHttpWarning_ && isPlainRemote(address)) {
        warned_ = true;
        plainHttpWarning_(address.host());
    }
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "*/*");
    if (!settings_.userAgent.isEmpty()) {
        request.setHeader(QNetworkRequest::UserAgentHeader, settings_.userAgent);
    }
    if (!settings_.extraCertificateAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(settings_.extraCertificateAuthorities);
        request.setSslConfiguration(tls);
    }
    // Our own inactivity timer (see follow) ends stalled requests, so the
    // failure can say "timed out" rather than "cancelled".
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(0);
    request.setAttribute(QNetworkRequest::User, static_cast<qlonglong>(timeout.count()));
    return request;
}

void HttpClient::follow(QNetworkReply* network, HttpReply* reply, bool readBody, Progress progress)
{
    auto state = std::make_shared<RequestState>();
    const auto timeoutMs = network->request().attribute(QNetworkRequest::User).toLongLong();
    auto* timer = new QTimer(network);
    timer->setSingleShot(true);
    timer->setInterval(static_cast<int>(timeoutMs));
    QObject::connect(timer, &QTimer::timeout, network, [network, state] {
        state->timedOut = true;
        network->abort();
    });
    timer->start();
    const auto alive = [timer] { timer->start(); };

    // An upload reports the bytes sent; Qt's closing (0, 0) report, once
    // the answer is in, would look like a restart.
    QObject::connect(network, &QNetworkReply::uploadProgress, reply,
                     [reply, alive, progress](qint64 sent, qint64 total) {
                         alive();
                         if (progress == Progress::Upload && sent > 0) {
                             reply->reportProgress(sent, total);
                         }
                     });
    if (progress == Progress::Download) {
        QObject::connect(network, &QNetworkReply::downloadProgress, reply,
                         [reply, alive](qint64 received, qint64 total) {
                             alive();
                             reply->reportProgress(received, total);
                         });
    }
    QObject::connect(network, &QNetworkReply::metaDataChanged, network, alive);
    QObject::connect(network, &QNetworkReply::readyRead, network, alive);
    QObject::connect(reply, &HttpReply::cancelRequested, network, [network, state] {
        state->cancelled = true;
        network->abort();
    });
    QObject::connect(reply, &QObject::destroyed, network, [network] { network->abort(); });
    QObject::connect(
        network, &QNetworkReply::finished, network,
        [network, reply = QPointer<HttpReply>(reply), state, readBody] {
            network->deleteLater();
            if (!reply) {
                return;
            }
            HttpResult result;
            result.status = network->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const auto error = network->error();
            if (network->property("lsnFailure").isValid()) {
                result.failure =
                    static_cast<HttpResult::Failure>(network->property("lsnFailure").toInt());
                result.error = network->property("lsnFailureText").toString();
            } else if (state->timedOut) {
                result.failure = HttpResult::Failure::TimedOut;
                result.error = QStringLiteral("no answer in time");
            } else if (state->cancelled) {
                result.failure = HttpResult::Failure::Cancelled;
                result.error = QStringLiteral("cancelled");
            } else if (error == QNetworkReply::SslHandshakeFailedError) {
                result.failure = HttpResult::Failure::Tls;
                result.error = network->errorString();
            } else if (result.status != 0 && (result.status < 200 || result.status > 299)) {
                result.failure = HttpResult::Failure::Status;
                result.error = QStringLiteral("status %1").arg(result.status);
            } else if (error != QNetworkReply::NoError || result.status == 0) {
                result.failure = HttpResult::Failure::Unreachable;
                result.error = network->errorString();
            } else {
                result.ok = true;
                if (readBody) {
                    result.body = network->readAll();
                }
            }
            reply->complete(std::move(result));
        });
}

HttpReply* HttpClient::postForm(const QString& path, const FormFields& fields)
{
    QUrl address = settings_.platformUrl;
    address.setPath(address.path().chopped(address.path().endsWith('/') ? 1 : 0) + path);
    QNetworkRequest request = this->request(address, settings_.formTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    auto* reply = new HttpReply;
    follow(manager_.post(request, fields.encoded()), reply, true, Progress::Download);
    return reply;
}

HttpReply* HttpClient::getRange(const QUrl& address, qint64 from, qint64 length, QIODevice* sink)
{
    QNetworkRequest request = this->request(address, settings_.transferTimeout);
    const bool whole = from == 0 && length < 0;
    if (!whole) {
        QByteArray range = "bytes=" + QByteArray::number(from) + '-';
        if (length >= 0) {
            range += QByteArray::number(from + length - 1);
        }
        request.setRawHeader("Range", range);
    }
    // The offsets are of the file's own bytes, not of a compressed form.
    request.setRawHeader("Accept-Encoding", "identity");
    auto* reply = new HttpReply;
    QNetworkReply* network = manager_.get(request);
    auto checked = std::make_shared<bool>(false);
    auto written = std::make_shared<qint64>(0);
    // Bytes go to the sink as they come, and only once the answer is known
    // to start where we asked.
    QObject::connect(
        network, &QNetworkReply::readyRead, reply,
        [network, reply, sink, from, length, whole, checked, written] {
            const int status = network->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status > 299) {
                return; // the failure is reported when it finishes
            }
            if (!*checked) {
                const bool startsRight =
                    whole || (status == 206 &&
                              contentRangeStart(network->rawHeader("Content-Range")) == from);
                if (!startsRight) {
                    abortWith(network, HttpResult::Failure::Status,
                              QStringLiteral("the answer does not start at byte %1").arg(from));
                    return;
                }
                *checked = true;
            }
            const QByteArray bytes = network->readAll();
            if (sink->write(bytes) != bytes.size()) {
                abortWith(network, HttpResult::Failure::Sink,
                          QStringLiteral("cannot write: ") + sink->errorString());
                return;
            }
            *written += bytes.size();
            reply->reportProgress(*written, length);
        });
    follow(network, reply, false, Progress::None); // the range reports what it wrote
    return reply;
}

HttpReply* HttpClient::postMultipart(const QUrl& address, const FormFields& fields,
                                     const UploadFile& file)
{
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields.fields()) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedGbk(name));
        part.setBody(encodeGbk(value));
        parts->append(part);
    }
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition", "form-data; name=" + quotedGbk(file.fieldName) +
                                                     "; filename=" + quotedGbk(file.fileName));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType.toLatin1());
    filePart.setBodyDevice(file.source);
    parts->append(filePart);

    QNetworkRequest request = this->request(address, settings_.transferTimeout);
    auto* reply = new HttpReply;
    QNetworkReply* network = manager_.post(request, parts);
    parts->setParent(network);
    follow(network, reply, true, Progress::Upload);
    return reply;
}

} // namespace lsn::net
