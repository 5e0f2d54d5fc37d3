#include "net/lesson/WebLessonAddress.h"

namespace lsn::net {

WebLessonAddress parseWebLessonAddress(const QString& url)
{
    WebLessonAddress address;
    address.url = url;
    if (url.size() < 4)
        return address;
    const QString last = url.right(4);
    if (last.at(0) == QLatin1Char('=')) {
        address.sessionFlag = last.at(1);
        address.notesFlag = last.at(2);
        address.noteChannel = last.at(3) == QLatin1Char('T') ? QLatin1Char('3') : QLatin1Char('4');
    } else {
        address.sessionFlag = url.at(url.size() - 2);
        address.notesFlag = url.at(url.size() - 1).toUpper();
    }
    return address;
}

} // namespace lsn::net
