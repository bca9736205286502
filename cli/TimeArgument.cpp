/*
 * Turns option text into milliseconds or a count, or into a refusal sentence that follows "TEXT:
 * ". ParseTime picks its reader by suffix: "ms" for whole milliseconds, "s" for seconds, otherwise
 * a clock reading, all through the cutlist clock readers. ParseSignedTime removes one leading
 * minus, refuses a bare number, and negates what ParseTime gives. ParseCount reads plain digits
 * with the same whole-number reader.
 */
#include "cli/TimeArgument.h"

#include "cutlist/ClockTime.h"
#include "cutlist/Excerpt.h"

namespace cli {
namespace {

constexpr char kNotATime[] = "not a time; write [[HH:]MM:]SS[.fff], or a number with the unit ms or s (10500ms, 10.5s)";
constexpr char kTooLarge[] = "too large";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only a NotAClock error counts as not digits, so a too-large run of digits still counts as
// digits.
bool AllDigits(std::string_view text) {
    return cutlist::ReadWholeNumber(text).error != cutlist::ClockError::NotAClock;
}

ParsedTime Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

// A reading of the clock's own, in the command line's words: a number of
// too many digits is too large a time.
ParsedTime FromReading(const cutlist::ClockReading& reading) {
    if (reading.milliseconds) return {reading.milliseconds, {}};
    return Refused(cutlist::ClockErrorWords(reading.error, kNotATime, kTooLarge));
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test comes first so that substr never starts before the text.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

ParsedTime ParseTime(std::string_view text) {
    // Tested before the suffixes, so "-5s" gets this sentence rather than a reader's refusal.
    if (!text.empty() && text.front() == '-') return Refused("a time here cannot be negative");
    // "ms" must be tested before "s", since every "ms" text also ends in "s" and "10500ms" would
    // otherwise reach ReadSeconds as "10500m".
    if (EndsWith(text, "ms")) {
        const std::string_view number = text.substr(0, text.size() - 2);
        // "10.5ms" gets this hint; a number that does not begin with a digit, such as ".5ms", is
        // left to ReadWholeNumber's own refusal.
        if (number.find('.') != std::string_view::npos && !number.empty() && IsDigit(number.front()))
            return Refused("milliseconds are whole; write 10.5s or 10500ms");
        const cutlist::ClockReading value = cutlist::ReadWholeNumber(number);
        // The whole number read here is already milliseconds, so the limit is applied to it
        // directly.
        if (value.milliseconds && *value.milliseconds > kMaxTimeMilliseconds) return Refused(kTooLarge);
        return FromReading(value);
    }
    if (EndsWith(text, "s")) return FromReading(cutlist::ReadSeconds(text.substr(0, text.size() - 1)));
    return FromReading(cutlist::ReadClock(text));
}

ParsedTime ParseSignedTime(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    // A number without a unit reads as seconds elsewhere, but people who
    // move sound against picture think in milliseconds: say which.
    const std::size_t point = body.find('.');
    // Both sides of the first point all digits means a bare number: "200" asks for "200ms or
    // 200s", and "0.5" asks only for "0.5s". The excerpt is of the whole text, minus included.
    if (AllDigits(body.substr(0, point)) &&
        (point == std::string_view::npos || AllDigits(body.substr(point + 1)))) {
        const std::string number = cutlist::Excerpt(text);
        if (point != std::string_view::npos) return Refused("give a unit: " + number + "s");
        return Refused("give a unit: " + number + "ms or " + number + "s");
    }
    if (!negative) return ParseTime(text);
    // "-0:10" reads "0:10" as 10000 and gives -10000.
    ParsedTime time = ParseTime(body);
    if (time.milliseconds) *time.milliseconds = -*time.milliseconds;
    return time;
}

ParsedCount ParseCount(std::string_view text) {
    // Worded as a range refusal so that a negative count is not called "not a whole number".
    if (!text.empty() && text.front() == '-' && AllDigits(text.substr(1))) return {std::nullopt, "must be 1 or more"};
    const cutlist::ClockReading value = cutlist::ReadWholeNumber(text);
    if (value.error == cutlist::ClockError::NotAClock) return {std::nullopt, "not a whole number"};
    // A reading with no value and no NotAClock error is a number too large.
    if (!value.milliseconds) return {std::nullopt, kTooLarge};
    if (*value.milliseconds < 1) return {std::nullopt, "must be 1 or more"};
    // The reader's field is named milliseconds, but here it holds the plain count.
    return {static_cast<long long>(*value.milliseconds), {}};
}

}  // namespace cli
