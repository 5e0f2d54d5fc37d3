#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lsn::platform {

// One range of a file, both ends inclusive, as it is sent.
struct ByteRange
{
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t length() const { return last - first + 1; }
    bool operator==(const ByteRange&) const = default;
};

// What a Range header asks of a file of a given size.
//   Whole          no Range, or a unit other than bytes: the whole file, 200
//   Partial        the ranges to send, ascending, overlapping and touching ones
//                  joined: 206, one range as it is, several as multipart
//   Unsatisfiable  nothing of the file (every range past its end, a suffix of
//                  0 bytes), a header that is not a byte-range set, or more
//                  ranges than kMaxRanges: 416
struct RangeAnswer
{
    enum class Kind { Whole, Partial, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::vector<ByteRange> ranges;
};

class ByteRanges
{
public:
    // More ranges than this in one request are refused rather than sent: a
    // header of many overlapping ranges would otherwise cost far more than
    // the file.
    static constexpr std::size_t kMaxRanges = 64;

    // `header` is the Range field's value, empty when there is none.
    static RangeAnswer resolve(std::string_view header, std::uint64_t size);
};

} // namespace lsn::platform
