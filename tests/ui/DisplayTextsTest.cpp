/*
 * Pins the exact wording of sizes, grouped numbers and durations with tables of input and expected
 * text, mostly at the values where rounding or the unit changes.
 */
#include "ui/DisplayTexts.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(DisplayTexts, SizeTextDividesBy1024UpToMegabytes)
{
    const struct
    {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0.00 b"},
        {1, "1.00 b"},
        {1023, "1,023.00 b"},
        {1024, "1.00 Kb"},
        {1536, "1.50 Kb"},
        {1048575, "1,024.00 Kb"}, // 1023.999 rounds up but stays in Kb
        {1048576, "1.00 Mb"},
        {1234567890, "1,177.38 Mb"},
        {5LL * 1024 * 1024 * 1024, "5,120.00 Mb"}, // nothing above Mb
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

// A value that rounds to zero loses its minus sign: -0.001 gives \"0.00\", while -1234.5 keeps it.
TEST(DisplayTexts, GroupedNumberRoundsToHundredths)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.004, "0.00"},
        {0.005, "0.01"},
        {999.999, "1,000.00"},
        {-1234.5, "-1,234.50"},
        {1234567.891, "1,234,567.89"},
        {-0.001, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupedNumber(c.value), QString::fromUtf8(c.text)) << c.value;
}

// Milliseconds are cut off, not rounded: 59999 is still 59 seconds. Hours run past 99 without
// wrapping into days, and negative times show as zero.
TEST(DisplayTexts, HoursMinutesSeconds)
{
    EXPECT_EQ(hoursMinutesSeconds(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(hoursMinutesSeconds(59999), QStringLiteral("00:00:59"));
    EXPECT_EQ(hoursMinutesSeconds(3600000 + 61000), QStringLiteral("01:01:01"));
    EXPECT_EQ(hoursMinutesSeconds(100LL * 3600000), QStringLiteral("100:00:00"));
    EXPECT_EQ(hoursMinutesSeconds(-5000), QStringLiteral("00:00:00"));
}

} // namespace
} // namespace lsn
