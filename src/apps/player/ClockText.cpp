/*
 * Formats a count of seconds as the text of the player's time panels.
 */
#include "apps/player/ClockText.h"

#include <algorithm>

namespace lsn::player {

QString clockText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    // 3665 gives 01:01:05; hours do not wrap, so 360000 gives 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString totalTimeText(qint64 seconds)
{
    return QStringLiteral("   ") + clockText(seconds);
}

} // namespace lsn::player
