#pragma once

#include <QString>

namespace lsn::player {

// Seconds as the player's time panels show them: hours, minutes and seconds,
// each at least two digits, joined by ":" ("00:01:05"). Negative values
// count as 0.
QString clockText(qint64 seconds);

// The total-time panel: three blanks in front of the clock.
QString totalTimeText(qint64 seconds);

} // namespace lsn::player
