/*
 * Turns numbers, sizes and durations into fixed display strings; sizeText() only picks the unit
 * and leaves the digits to groupedNumber().
 */
#include "ui/DisplayTexts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace lsn {

QString groupedNumber(double value)
{
    // Rounded to hundredths half away from zero; formatted by hand so that
    // the result does not follow the user's locale.
    const double hundredths = std::round(std::fabs(value) * 100.0);
    const auto cents = static_cast<qint64>(hundredths);
    const QString whole = QString::number(cents / 100);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes in when the digits still to come are a multiple of three: "1234" gets one
        // at i = 1. The test i > 0 keeps "123" from starting with a comma.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole.at(i);
    }
    // A value such as -0.004 rounds to 0 cents and reads "0.00", not "-0.00".
    const QString sign = value < 0 && cents != 0 ? QStringLiteral("-") : QString();
    return sign + grouped + QLatin1Char('.') +
           QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString sizeText(qint64 bytes)
{
    static const char* const units[] = {"b", "Kb", "Mb"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    return groupedNumber(value) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString hoursMinutesSeconds(qint64 milliseconds)
{
    // The fraction is dropped: 3725999 ms is 3725 s, "01:02:05". Hours do not wrap at 24.
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace lsn
