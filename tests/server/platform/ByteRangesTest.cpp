#include "server/platform/ByteRanges.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lsn::platform {
namespace {

using Kind = RangeAnswer::Kind;

struct RangeCase
{
    const char* header;
    std::uint64_t size;
    Kind kind;
    std::vector<ByteRange> ranges;
};

// A Range header against a file of a given size: what is sent.
const RangeCase kCases[] = {
    {"", 100, Kind::Whole, {}},
    {"bytes=0-0", 100, Kind::Partial, {{0, 0}}},      // the first byte
    {"bytes=99-99", 100, Kind::Partial, {{99, 99}}},  // the last byte
    {"bytes=0-44", 100, Kind::Partial, {{0, 44}}},    // the player's header request
    {"bytes=90-200", 100, Kind::Partial, {{90, 99}}}, // end past the file: cut
    {"bytes=100-100", 100, Kind::Unsatisfiable, {}},  // starts past the end
    {"bytes=50-", 100, Kind::Partial, {{50, 99}}},    // open end
    {"bytes=-10", 100, Kind::Partial, {{90, 99}}},    // suffix
    {"bytes=-1000", 100, Kind::Partial, {{0, 99}}},   // suffix longer than the file
    {"bytes=-0", 100, Kind::Unsatisfiable, {}},       // empty suffix
    {"bytes=0-0", 0, Kind::Unsatisfiable, {}},        // empty file
    {"bytes=-5", 0, Kind::Unsatisfiable, {}},
    {"Bytes = 1-2", 100, Kind::Partial, {{1, 2}}}, // unit case, blanks
    {"items=0-5", 100, Kind::Whole, {}},           // another unit: ignored
    {"bytes=0-9,20-29", 100, Kind::Partial, {{0, 9}, {20, 29}}},
    {"bytes=20-29,0-9", 100, Kind::Partial, {{0, 9}, {20, 29}}},  // sent in file order
    {"bytes=0-50,40-60", 100, Kind::Partial, {{0, 60}}},          // overlapping: joined
    {"bytes=0-9,10-19", 100, Kind::Partial, {{0, 19}}},           // touching: joined
    {"bytes=0-9,200-300", 100, Kind::Partial, {{0, 9}}},          // one past the end: left out
    {"bytes=0-9,,20-29", 100, Kind::Partial, {{0, 9}, {20, 29}}}, // empty element
    {"bytes=0-99999999999999999999999", 100, Kind::Partial, {{0, 99}}}, // enormous end
    {"bytes=99999999999999999999999-", 100, Kind::Unsatisfiable, {}},   // enormous start
    {"bytes=-99999999999999999999999", 100, Kind::Partial, {{0, 99}}},
    {"bytes=5-4", 100, Kind::Unsatisfiable, {}}, // malformed from here on
    {"bytes=", 100, Kind::Unsatisfiable, {}},
    {"bytes=abc", 100, Kind::Unsatisfiable, {}},
    {"bytes=1-2x", 100, Kind::Unsatisfiable, {}},
    {"bytes=+1-2", 100, Kind::Unsatisfiable, {}},
    {"bytes=--1", 100, Kind::Unsatisfiable, {}},
    {"bytes 0-1", 100, Kind::Unsatisfiable, {}},
    {"bytes=0-1;2-3", 100, Kind::Unsatisfiable, {}},
};

TEST(ByteRanges, ResolvesEachHeaderAgainstTheFileSize)
{
    for (const RangeCase& c : kCases) {
        SCOPED_TRACE(std::string(c.header) + " of " + std::to_string(c.size));
        const RangeAnswer answer = ByteRanges::resolve(c.header, c.size);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.ranges, c.ranges);
    }
}

TEST(ByteRanges, RefusesMoreRangesThanItSends)
{
    std::string many = "bytes=";
    for (std::size_t i = 0; i <= ByteRanges::kMaxRanges; ++i) {
        many += (i ? "," : "") + std::to_string(i * 2) + "-" + std::to_string(i * 2);
    }
    EXPECT_EQ(ByteRanges::resolve(many, 1000).kind, Kind::Unsatisfiable);
    // As many as allowed, all the same byte: joined into one.
    std::string same = "bytes=";
    for (std::size_t i = 0; i < ByteRanges::kMaxRanges; ++i) {
        same += (i ? ",0-" : "0-");
    }
    const RangeAnswer joined = ByteRanges::resolve(same, 1000);
    ASSERT_EQ(joined.kind, Kind::Partial);
    EXPECT_EQ(joined.ranges, (std::vector<ByteRange>{{0, 999}}));
}

} // namespace
} // namespace lsn::platform
