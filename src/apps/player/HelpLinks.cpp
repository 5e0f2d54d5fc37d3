#include "apps/player/HelpLinks.h"

#include <QCoreApplication>

#ifndef LSN_MICROBLOG_URL
#define LSN_MICROBLOG_URL ""
#endif
#ifndef LSN_DOWNLOAD_HOST
#define LSN_DOWNLOAD_HOST ""
#endif

namespace lsn::player {

namespace {

QUrl webAddress(QString address)
{
    address = address.trimmed();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QStringLiteral("http://"));
    return QUrl(address, QUrl::StrictMode);
}

QUrl onHost(const QString& host, const QString& file)
{
    QString base = host.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return webAddress(base + QLatin1Char('/') + file);
}

} // namespace

HelpAddresses HelpAddresses::fromBuild()
{
    return {QStringLiteral(LSN_MICROBLOG_URL), QStringLiteral(LSN_DOWNLOAD_HOST)};
}

std::vector<HelpLink> helpLinks(const HelpAddresses& addresses)
{
    std::vector<HelpLink> links;
    if (!addresses.microblog.trimmed().isEmpty())
        links.push_back({QStringLiteral("actMicroblog"),
                         QCoreApplication::translate("HelpLinks", "新浪微博"),
                         webAddress(addresses.microblog)});
    if (!addresses.downloadHost.trimmed().isEmpty()) {
        links.push_back({QStringLiteral("actTabletDriver"),
                         QCoreApplication::translate("HelpLinks", "毛笔字书写驱动下载"),
                         onHost(addresses.downloadHost, QStringLiteral("lumoWintab.zip"))});
        // The registry file is handed to the browser like the archive: the
        // student saves it and decides what to do with it; nothing fetched
        // from the network is opened by the player itself.
        links.push_back(
            {QStringLiteral("actTabletRegistry"),
             QCoreApplication::translate("HelpLinks", "Windows7以上版本Lumo手绘板注册表初使化"),
             onHost(addresses.downloadHost, QStringLiteral("wintabInit.reg"))});
    }
    // An address that does not parse gives no item rather than a dead one.
    std::erase_if(links, [](const HelpLink& link) { return !link.url.isValid(); });
    return links;
}

} // namespace lsn::player
