#include "server/platform/ByteRanges.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace lsn::platform {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Decimal digits only; a number too large for 64 bits saturates, which for a
// range's end means "to the end of the file" and for its start "past it".
std::optional<std::uint64_t> number(std::string_view digits)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

bool isBytesUnit(std::string_view unit)
{
    constexpr std::string_view kBytes = "bytes";
    return unit.size() == kBytes.size() &&
           std::equal(unit.begin(), unit.end(), kBytes.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

RangeAnswer unsatisfiable()
{
    return RangeAnswer{RangeAnswer::Kind::Unsatisfiable, {}};
}

} // namespace

RangeAnswer ByteRanges::resolve(std::string_view header, std::uint64_t size)
{
    header = trimmed(header);
    if (header.empty()) {
        return RangeAnswer{};
    }
    const auto equals = header.find('=');
    if (equals == std::string_view::npos) {
        return unsatisfiable();
    }
    if (!isBytesUnit(trimmed(header.substr(0, equals)))) {
        return RangeAnswer{};
    }

    std::vector<ByteRange> ranges;
    std::size_t asked = 0;
    std::string_view rest = header.substr(equals + 1);
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view range = trimmed(rest.substr(0, comma));
        if (!range.empty()) {
            if (++asked > kMaxRanges) {
                return unsatisfiable();
            }
            const auto dash = range.find('-');
            if (dash == std::string_view::npos) {
                return unsatisfiable();
            }
            const std::string_view from = range.substr(0, dash);
            const std::string_view to = range.substr(dash + 1);
            if (from.empty()) {
                const auto suffix = number(to);
                if (!suffix) {
                    return unsatisfiable();
                }
                if (*suffix > 0 && size > 0) {
                    ranges.push_back({size - std::min(*suffix, size), size - 1});
                }
            } else {
                const auto first = number(from);
                const auto last =
                    to.empty()
                        ? std::optional<std::uint64_t>(std::numeric_limits<std::uint64_t>::max())
                        : number(to);
                if (!first || !last || *last < *first) {
                    return unsatisfiable();
                }
                if (*first < size) {
                    ranges.push_back({*first, std::min(*last, size - 1)});
                }
            }
        } else if (comma == std::string_view::npos && asked == 0) {
            return unsatisfiable(); // "bytes=" with nothing after it
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    if (ranges.empty()) {
        return unsatisfiable();
    }

    std::sort(ranges.begin(), ranges.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
    std::vector<ByteRange> joined{ranges.front()};
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        ByteRange& previous = joined.back();
        if (ranges[i].first <= previous.last + 1) {
            previous.last = std::max(previous.last, ranges[i].last);
        } else {
            joined.push_back(ranges[i]);
        }
    }
    return RangeAnswer{RangeAnswer::Kind::Partial, std::move(joined)};
}

} // namespace lsn::platform
