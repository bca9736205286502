// Time as the engine counts it, and as people read it.
//
// Ticks are 1/14,112,000 s: a multiple of every AC3 and E-AC3 sample rate
// (48, 44.1 and 32 kHz and their halves and quarters), so the time of every
// unit is a whole number of ticks and no rounding creeps in.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

inline constexpr std::int64_t kTicksPerSecond = 14'112'000;
inline constexpr std::int64_t kTicksPerMillisecond = kTicksPerSecond / 1000;

// Whole milliseconds as ticks, held within +-2^62 so that no typed value
// can overflow (anything that large is past every duration anyway).
std::int64_t TicksFromMilliseconds(std::int64_t milliseconds);
inline std::int64_t TicksFromSeconds(std::int64_t seconds) {
    return TicksFromMilliseconds(seconds > INT64_MAX / 1000 ? INT64_MAX / 1000
                                 : seconds < INT64_MIN / 1000 ? INT64_MIN / 1000
                                                              : seconds * 1000);
}
// Ticks as whole milliseconds, rounded to the nearest.
std::int64_t MillisecondsOf(std::int64_t ticks);

// "HH:MM:SS" of whole seconds; the hours take as many digits as they need.
std::string FormatClock(std::int64_t seconds);
// "HH:MM:SS.mmm" of ticks, rounded to the nearest millisecond.
std::string FormatClockMs(std::int64_t ticks);

}  // namespace engine
