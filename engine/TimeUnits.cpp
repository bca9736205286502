/*
 * Converts between ticks and milliseconds, clamping and rounding, and formats ticks as clock text;
 * FormatClockMs rounds to milliseconds first, then reuses FormatClock.
 */
#include "engine/TimeUnits.h"

#include <cstdio>

namespace engine {

std::int64_t TicksFromMilliseconds(std::int64_t milliseconds) {
    // Milliseconds are clamped to 2^62 / 14112, so the product stays within ±2^62 and cannot
    // overflow.
    constexpr std::int64_t kLimit = (INT64_C(1) << 62) / kTicksPerMillisecond;
    if (milliseconds > kLimit) milliseconds = kLimit;
    if (milliseconds < -kLimit) milliseconds = -kLimit;
    return milliseconds * kTicksPerMillisecond;
}

std::int64_t MillisecondsOf(std::int64_t ticks) {
    const std::int64_t half = kTicksPerMillisecond / 2;
    // Rounds half away from zero, the same for both signs: 7056 ticks gives 1 ms and -7056 gives
    // -1.
    return ticks >= 0 ? (ticks + half) / kTicksPerMillisecond : -((-ticks + half) / kTicksPerMillisecond);
}

std::string FormatClock(std::int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string FormatClockMs(std::int64_t ticks) {
    const std::int64_t ms = MillisecondsOf(ticks);
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03lld", FormatClock(ms / 1000).c_str(), static_cast<long long>(ms % 1000));
    return text;
}

}  // namespace engine
