/*
 * Reads clock times [[HH:]MM:]SS[.fff] into milliseconds in layers. ReadClock splits the text at
 * colons and hands the last field to ReadSeconds, which splits at the dot and hands each part to
 * ReadWholeNumber. A refused reading carries no milliseconds and is passed up unchanged, so the
 * first error found is the one reported. Accepted applies kMaxClockMilliseconds to the results of
 * the seconds and clock readers, and ClockErrorWords puts each error into words.
 */
#include "cutlist/ClockTime.h"

#include <algorithm>

namespace cutlist {
namespace {

// Enough digits for every accepted value, few enough that the sum of three
// fields cannot overflow before it is compared with the limit.
constexpr std::size_t kMaxDigits = 13;

ClockReading Refused(ClockError error) { return {std::nullopt, error}; }

ClockReading Accepted(std::int64_t milliseconds) {
    if (milliseconds > kMaxClockMilliseconds) return Refused(ClockError::TooLarge);
    return {milliseconds, ClockError::None};
}

}  // namespace

// Every character is checked to be a digit before leading zeros are dropped, so "" is NotAClock
// and "0" stays a single zero. Digits are counted only afterwards, so "00000000000000010" reads as
// 10 rather than TooManyDigits.
ClockReading ReadWholeNumber(std::string_view digits) {
    if (digits.empty()) return Refused(ClockError::NotAClock);
    for (const char c : digits)
        if (c < '0' || c > '9') return Refused(ClockError::NotAClock);
    // Leading zeros say nothing: "000000000000000010" is 10.
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > kMaxDigits) return Refused(ClockError::TooManyDigits);
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return {value, ClockError::None};
}

ClockReading ReadSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const ClockReading seconds = ReadWholeNumber(text.substr(0, point));
    if (!seconds.milliseconds) return seconds;
    std::int64_t fraction = 0;
    if (point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        // Only NotAClock refuses here, because a long run of decimals that gives TooManyDigits may
        // still be all zeros past the third, which the next loop decides.
        if (ReadWholeNumber(decimals).error == ClockError::NotAClock) return Refused(ClockError::NotAClock);
        // "10.5000" is still a whole millisecond; "10.5001" is not.
        for (std::size_t i = 3; i < decimals.size(); ++i)
            if (decimals[i] != '0') return Refused(ClockError::FinerThanMillisecond);
        // Pads the decimals to three places: "10.5" gives 10 * 1000 + 500 = 10500.
        for (std::size_t i = 0; i < 3; ++i) fraction = fraction * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    }
    return Accepted(*seconds.milliseconds * 1000 + fraction);
}

ClockReading ReadClock(std::string_view text) {
    std::string_view fields[3];
    std::size_t count = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        // Checked before a field is stored, so a third colon refuses the text.
        if (count == 3) return Refused(ClockError::NotAClock);
        fields[count++] = text.substr(0, colon);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    const ClockReading seconds = ReadSeconds(fields[count - 1]);
    if (!seconds.milliseconds) return seconds;
    std::int64_t minutes = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const ClockReading value = ReadWholeNumber(fields[i]);
        if (!value.milliseconds) return value;
        // The first field may be any size, while later ones are clock places. For "1:30:05.25",
        // minutes becomes 1 * 60 + 30 = 90.
        if (i > 0 && (fields[i].size() > 2 || *value.milliseconds >= 60)) return Refused(ClockError::PlaceOver59);
        minutes = minutes * 60 + *value.milliseconds;
    }
    if (count > 1) {
        const std::string_view last = fields[count - 1];
        const std::size_t wholeDigits = std::min(last.find('.'), last.size());
        // A seconds field after a colon takes at most two whole digits, so "1:075" and "1:60" are
        // refused, while a lone "75" is 75 seconds.
        if (wholeDigits > 2 || *seconds.milliseconds >= 60'000) return Refused(ClockError::PlaceOver59);
    }
    // Bounding minutes first keeps minutes * 60'000 from overflowing. "1:30:05.25" gives 90 *
    // 60'000 + 5250 = 5'405'250.
    if (minutes > kMaxClockMilliseconds / 60'000) return Refused(ClockError::TooLarge);
    return Accepted(minutes * 60'000 + *seconds.milliseconds);
}

std::string ClockErrorWords(ClockError error, std::string_view notAClock, std::string_view tooManyDigits) {
    switch (error) {
    case ClockError::None: return {};
    case ClockError::NotAClock: return std::string(notAClock);
    case ClockError::TooManyDigits: return std::string(tooManyDigits);
    case ClockError::TooLarge: return "too large";
    case ClockError::FinerThanMillisecond: return "finer than a millisecond; give at most three decimals";
    case ClockError::PlaceOver59: return "minutes and seconds after a colon go from 00 to 59";
    }
    return std::string(notAClock);
}

}  // namespace cutlist
