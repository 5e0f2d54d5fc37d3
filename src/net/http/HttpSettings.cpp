#include "net/http/HttpSettings.h"

#include <QHostAddress>

namespace lsn::net {

HttpSettings HttpSettings::defaults(const QString& configuredUrl)
{
    HttpSettings settings;
    settings.platformUrl = QUrl(QStringLiteral(LSN_PLATFORM_URL_DEFAULT));
    settings.userAgent = QByteArrayLiteral(LSN_USER_AGENT_DEFAULT);
    if (!configuredUrl.trimmed().isEmpty()) {
        settings.platformUrl = QUrl(configuredUrl.trimmed());
    }
    const QByteArray fromEnvironment = qgetenv("LSN_PLATFORM_URL").trimmed();
    if (!fromEnvironment.isEmpty()) {
        settings.platformUrl = QUrl(QString::fromUtf8(fromEnvironment));
    }
    return settings;
}

bool isPlainRemote(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    const QHostAddress address(host);
    return address.isNull() || !address.isLoopback();
}

} // namespace lsn::net
