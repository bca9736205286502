#include "cli/TimeArgument.h"

namespace cli {
namespace {

constexpr char kNotATime[] = "not a time; write [[HH:]MM:]SS[.fff], or a number with the unit ms or s (10500ms, 10.5s)";
constexpr char kTooLarge[] = "too large";
// Enough digits for every accepted value, few enough that the sum of
// three fields cannot overflow before it is compared with the limit.
constexpr std::size_t kMaxDigits = 13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// Digits that AllDigits accepted; nothing when there are too many.
std::optional<std::int64_t> Number(std::string_view digits) {
    // Leading zeros say nothing: "000000000000000010" is 10.
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > kMaxDigits) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

ParsedTime Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

ParsedTime Accepted(std::int64_t milliseconds) {
    if (milliseconds > kMaxTimeMilliseconds) return Refused(kTooLarge);
    return {milliseconds, {}};
}

// "SS" or "SS.fff" as milliseconds.
ParsedTime Seconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (!AllDigits(whole)) return Refused(kNotATime);
    const std::optional<std::int64_t> seconds = Number(whole);
    if (!seconds) return Refused(kTooLarge);
    std::int64_t fraction = 0;
    if (point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        if (!AllDigits(decimals)) return Refused(kNotATime);
        // "10.5000" is still a whole millisecond; "10.5001" is not.
        for (std::size_t i = 3; i < decimals.size(); ++i)
            if (decimals[i] != '0') return Refused("finer than a millisecond; give at most three decimals");
        for (std::size_t i = 0; i < 3; ++i) fraction = fraction * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    }
    return Accepted(*seconds * 1000 + fraction);
}

ParsedTime Clock(std::string_view text) {
    std::string_view fields[3];
    std::size_t count = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        if (count == 3) return Refused(kNotATime);
        fields[count++] = text.substr(0, colon);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    const ParsedTime seconds = Seconds(fields[count - 1]);
    if (!seconds.milliseconds) return seconds;
    std::int64_t minutes = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!AllDigits(fields[i])) return Refused(kNotATime);
        const std::optional<std::int64_t> value = Number(fields[i]);
        if (!value) return Refused(kTooLarge);
        // The first field may run over (90:00 is an hour and a half); the
        // ones after a colon are the places of a clock.
        if (i > 0 && (fields[i].size() > 2 || *value >= 60))
            return Refused("minutes and seconds after a colon go from 00 to 59");
        minutes = minutes * 60 + *value;
    }
    if (count > 1) {
        const std::string_view last = fields[count - 1];
        const std::size_t wholeDigits = last.find('.') == std::string_view::npos ? last.size() : last.find('.');
        if (wholeDigits > 2 || *seconds.milliseconds >= 60'000)
            return Refused("minutes and seconds after a colon go from 00 to 59");
    }
    if (minutes > kMaxTimeMilliseconds / 60'000) return Refused(kTooLarge);
    return Accepted(minutes * 60'000 + *seconds.milliseconds);
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

ParsedTime ParseTime(std::string_view text) {
    if (!text.empty() && text.front() == '-') return Refused("a time here cannot be negative");
    if (EndsWith(text, "ms")) {
        const std::string_view number = text.substr(0, text.size() - 2);
        if (number.find('.') != std::string_view::npos && !number.empty() && IsDigit(number.front()))
            return Refused("milliseconds are whole; write 10.5s or 10500ms");
        if (!AllDigits(number)) return Refused(kNotATime);
        const std::optional<std::int64_t> value = Number(number);
        if (!value) return Refused(kTooLarge);
        return Accepted(*value);
    }
    if (EndsWith(text, "s")) return Seconds(text.substr(0, text.size() - 1));
    return Clock(text);
}

ParsedTime ParseSignedTime(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    // A number without a unit reads as seconds elsewhere, but people who
    // move sound against picture think in milliseconds: say which.
    const std::size_t point = body.find('.');
    if (AllDigits(body.substr(0, point)) &&
        (point == std::string_view::npos || AllDigits(body.substr(point + 1)))) {
        const std::string number(text);
        if (point != std::string_view::npos) return Refused("give a unit: " + number + "s");
        return Refused("give a unit: " + number + "ms or " + number + "s");
    }
    if (!negative) return ParseTime(text);
    ParsedTime time = ParseTime(body);
    if (time.milliseconds) *time.milliseconds = -*time.milliseconds;
    return time;
}

ParsedCount ParseCount(std::string_view text) {
    if (!text.empty() && text.front() == '-' && AllDigits(text.substr(1))) return {std::nullopt, "must be 1 or more"};
    if (!AllDigits(text)) return {std::nullopt, "not a whole number"};
    const std::optional<std::int64_t> value = Number(text);
    if (!value) return {std::nullopt, kTooLarge};
    if (*value < 1) return {std::nullopt, "must be 1 or more"};
    return {static_cast<long long>(*value), {}};
}

}  // namespace cli
