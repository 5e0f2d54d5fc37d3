/*
 * Checks a growable in-memory byte stream: where reads stop, how writes past the end grow it, and
 * how slices share bytes until one side changes.
 */
#include "core/format/MemoryStream.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(MemoryStream, ReadsStayInsideAndWritesGrowWithZeroGaps)
{
    MemoryStream s(QByteArray("abc"));
    char buffer[8] = {};
    s.setPosition(1);
    EXPECT_EQ(s.read(buffer, 8), 2);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("bc"));
    EXPECT_EQ(s.read(buffer, 8), 0);
    s.setPosition(5);
    // Position 5 lies two past the three bytes, so offsets 3 and 4 become zero and the size 6.
    s.write("z", 1);
    EXPECT_EQ(s.bytes(), QByteArray("abc\0\0z", 6));
}

TEST(MemoryStream, SlicesShareBytesAndOutliveTheirSource)
{
    auto source = std::make_unique<MemoryStream>(QByteArray("0123456789"));
    MemoryStream middle = source->slice(2, 5);
    MemoryStream clamped = source->slice(8, 100);
    // Offsets count from the slice, so this starts at 2 + 1 = 3 in the source.
    MemoryStream nested = middle.slice(1, 2);
    source->clear();
    source->write("changed", 7);
    source.reset();

    EXPECT_TRUE(middle.isView());
    EXPECT_EQ(middle.size(), 5);
    EXPECT_EQ(QByteArray(middle.data(), 5), QByteArray("23456"));
    EXPECT_EQ(clamped.bytes(), QByteArray("89"));
    EXPECT_EQ(nested.bytes(), QByteArray("34"));

    // The first change gives the view bytes of its own.
    middle.setPosition(5);
    middle.write("!", 1);
    EXPECT_FALSE(middle.isView());
    EXPECT_EQ(middle.bytes(), QByteArray("23456!"));
}

} // namespace
} // namespace lsn
