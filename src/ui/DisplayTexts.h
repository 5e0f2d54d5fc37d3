#pragma once

#include <QString>

namespace lsn {

// A number with two decimals and a ',' between groups of three digits:
// 1234.5 -> "1,234.50".
QString groupedNumber(double value);

// The size of a file as the player shows it: bytes, divided by 1024 while at
// least 1024, as "%.2n b", "%.2n Kb" or "%.2n Mb" (Mb is the largest unit, so
// a file of gigabytes reads "2,048.00 Mb").
QString sizeText(qint64 bytes);

// "hh:mm:ss" of a duration in milliseconds (whole seconds, never negative).
QString hoursMinutesSeconds(qint64 milliseconds);

} // namespace lsn
