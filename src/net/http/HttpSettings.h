#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <chrono>

namespace lsn::net {

// How HttpClient talks: the platform host, the user agent, the time-outs
// and the certificates it trusts. Defaults are build settings.
struct HttpSettings
{
    QUrl platformUrl;
    QByteArray userAgent;
    // A request that moves no byte for this long fails as timed out. Form
    // requests are small, so their wait is short; a range of a lesson or an
    // upload over a slow line keeps moving bytes, and only a stall ends it.
    std::chrono::milliseconds formTimeout{15000};
    std::chrono::milliseconds transferTimeout{30000};
    // Extra certificate authorities trusted beside the system's (a private
    // platform); certificates are always checked.
    QList<QSslCertificate> extraCertificateAuthorities;

    // The build's defaults; `configuredUrl` (a setting, empty for none)
    // replaces the host, and the environment variable LSN_PLATFORM_URL
    // replaces both (tests point the programs at their own server).
    static HttpSettings defaults(const QString& configuredUrl = {});
};

// Whether `url` sends passwords in clear to another machine: plain http to
// a host that is not this one.
bool isPlainRemote(const QUrl& url);

} // namespace lsn::net
