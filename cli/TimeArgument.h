// Times and counts as people type them after an option. Pure functions on
// text (the clock read as cut lists read it, cutlist/ClockTime.h), so that they can be fuzzed and tested without a source or a file.
//
// A time is a clock reading, [[HH:]MM:]SS[.fff] ("10", "0:10",
// "00:00:10.5"), or a number with its unit: whole milliseconds ("10500ms")
// or seconds with up to three decimals ("10.5s"). The engine places times
// to the millisecond, so a fourth decimal is refused rather than rounded:
// rounding would let two spellings that look different cut at the same
// frame, and one that looks the same cut elsewhere.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cutlist/ClockTime.h"

namespace cli {

// The largest time accepted: far past any source, and small enough that
// milliseconds times ticks stay far inside 64 bits.
inline constexpr std::int64_t kMaxTimeMilliseconds = cutlist::kMaxClockMilliseconds;

struct ParsedTime {
    std::optional<std::int64_t> milliseconds;  // nothing when refused
    std::string error;                         // why, in words that follow "TEXT: "
};

// A time of zero or more.
ParsedTime ParseTime(std::string_view text);
// A time that may carry a leading "-" (a delay that drops the start). A
// number alone ("200", "0.5") is refused: it needs its unit, ms or s.
ParsedTime ParseSignedTime(std::string_view text);

struct ParsedCount {
    std::optional<long long> value;
    std::string error;
};

// A count of 1 or more in plain decimal digits.
ParsedCount ParseCount(std::string_view text);

}  // namespace cli
