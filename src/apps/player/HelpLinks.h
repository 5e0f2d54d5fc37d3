#pragma once

#include <QString>
#include <QUrl>
#include <vector>

namespace lsn::player {

// The outside addresses behind the help menu, fixed when the player is built.
struct HelpAddresses
{
    QString microblog;    // the maker's micro-blog page
    QString downloadHost; // the software download host

    static HelpAddresses fromBuild();
};

// One item of the help menu that opens a page in the browser.
struct HelpLink
{
    QString name; // the item's object name
    QString text;
    QUrl url;
};

// The help menu's links, in menu order: the micro-blog page, the tablet
// driver archive and the tablet's registry set-up for newer systems. An
// empty address leaves out the items that need it; an address without a
// scheme is taken as http.
std::vector<HelpLink> helpLinks(const HelpAddresses& addresses);

} // namespace lsn::player
