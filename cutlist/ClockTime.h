// Clock readings as people write them, [[HH:]MM:]SS[.fff], read in one
// place for the cut lists, the chapter files and the command line's times.
// Each reader words "not a time" its own way (it says which forms it
// takes); every other error is worded here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cutlist {

// The largest time read: far past any recording, and small enough that
// milliseconds times ticks stay far inside 64 bits.
inline constexpr std::int64_t kMaxClockMilliseconds = 1'000'000'000'000;  // about 31 years

enum class ClockError {
    None,
    NotAClock,             // not of the form at all
    TooManyDigits,         // a field of more than 13 digits (leading zeros aside)
    TooLarge,              // past kMaxClockMilliseconds
    FinerThanMillisecond,  // a fourth decimal that is not 0
    PlaceOver59,           // minutes or seconds after a colon past 59, or of three digits
};

struct ClockReading {
    std::optional<std::int64_t> milliseconds;  // nothing when refused
    ClockError error = ClockError::None;
};

// [[HH:]MM:]SS[.fff]: the first field may run over (90:00 is an hour and a
// half); the ones after a colon are the places of a clock, 00 to 59. Up to
// three decimals, more only when they are zeros.
ClockReading ReadClock(std::string_view text);
// SS[.fff] alone: seconds, with no colon.
ClockReading ReadSeconds(std::string_view text);
// Decimal digits alone, as a number (no limit but the 13 digits).
ClockReading ReadWholeNumber(std::string_view digits);

// The words for `error`, which follow "TEXT: "; `notAClock` and
// `tooManyDigits` as the reader says them.
std::string ClockErrorWords(ClockError error, std::string_view notAClock, std::string_view tooManyDigits);

}  // namespace cutlist
