#pragma once

#include "net/http/HttpSettings.h"
#include "net/http/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <functional>

class QNetworkReply;
class QNetworkRequest;

namespace lsn::net {

// The transport over Qt Network. Lives on one thread (the one that made
// it); its replies finish there. Certificates are always checked: a TLS
// error fails the request, nothing ignores it.
class HttpClient : public QObject, public HttpTransport
{
    Q_OBJECT
public:
    explicit HttpClient(HttpSettings settings = HttpSettings::defaults(),
                        QObject* parent = nullptr);

    const HttpSettings& settings() const { return settings_; }
    QUrl platformUrl() const override { return settings_.platformUrl; }

    // Called once, with the host, the first time a request goes out in
    // clear to a host that is not this machine: passwords travel in the
    // form, so the program may want to say so.
    void setPlainHttpWarning(std::function<void(const QString& host)> warning);

    HttpReply* postForm(const QString& path, const FormFields& fields) override;
    HttpReply* getRange(const QUrl& address, qint64 from, qint64 length, QIODevice* sink) override;
    HttpReply* postMultipart(const QUrl& address, const FormFields& fields,
                             const UploadFile& file) override;

private:
    QNetworkRequest request(const QUrl& address, std::chrono::milliseconds timeout);
    enum class Progress { None, Download, Upload };
    // Ties `network` to `reply`: progress, cancel, the inactivity time-out
    // and the result once `network` finishes (`readBody`: keep the
    // answer's bytes).
    void follow(QNetworkReply* network, HttpReply* reply, bool readBody, Progress progress);

    HttpSettings settings_;
    QNetworkAccessManager manager_;
    std::function<void(const QString&)> plainHttpWarning_;
    bool warned_ = false;
};

} // namespace lsn::net
