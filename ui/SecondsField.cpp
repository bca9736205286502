/*
 * Converts the text of a seconds field to whole milliseconds and back. ParseSecondsField accepts
 * only a complete, well-formed value, and FormatSecondsField writes one back in the same form.
 * ReadSplitMilliseconds reads the same form leniently and never fails.
 */
#include "ui/SecondsField.h"

#include <cstdlib>

namespace ui {
namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole seconds are held below this, so that milliseconds never overflow.
constexpr std::int64_t kSecondsLimit = INT64_C(1) << 40;

}  // namespace

// Blanks may surround an optional sign, whole seconds and at most three decimals. Anything else,
// no digit at all, or more than kSecondsLimit seconds gives nullopt.
std::optional<std::int64_t> ParseSecondsField(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t seconds = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        if ((seconds = seconds * 10 + (text[i] - '0')) > kSecondsLimit) return std::nullopt;
    std::int64_t milliseconds = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fraction = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++fraction) {
            if (fraction == 3) return std::nullopt;  // finer than a millisecond
            milliseconds = milliseconds * 10 + (text[i] - '0');
        }
        // Pads the decimals to thousandths, so "1.5" reads 5, becomes 500 and gives 1500.
        for (std::size_t k = fraction; k < 3; ++k) milliseconds *= 10;
        digits += fraction;
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    // The fraction's digits count too, so ".5" is accepted while "", "." and "-" are not.
    if (digits == 0 || i != text.size()) return std::nullopt;
    const std::int64_t value = seconds * 1000 + milliseconds;
    return negative ? -value : value;
}

std::string FormatSecondsField(std::int64_t milliseconds) {
    const bool negative = milliseconds < 0;
    // The negation is done unsigned, so even the lowest int64 value has a magnitude.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(milliseconds) : static_cast<std::uint64_t>(milliseconds);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1000);
    if (const unsigned fraction = static_cast<unsigned>(magnitude % 1000); fraction != 0) {
        // Adding 1000 keeps leading zeros: 1005 ms gives "1005", then "005", and the text reads
        // "1.005".
        std::string decimals = std::to_string(1000 + fraction).substr(1);
        while (decimals.back() == '0') decimals.pop_back();
        text += "." + decimals;
    }
    return text;
}

// Stops at the first character that does not fit and ignores the rest, so empty text reads as 0.
// Seconds stop growing once they reach kSecondsLimit.
std::int64_t ReadSplitMilliseconds(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t seconds = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        if (seconds < kSecondsLimit) seconds = seconds * 10 + (text[i] - '0');
    std::int64_t milliseconds = 0;
    if (i < text.size() && text[i] == '.') {
        int scale = 100;
        // The scale runs 100, 10, 1 and then 0, so decimals past the third add nothing.
        for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) milliseconds += (text[i] - '0') * scale;
    }
    const std::int64_t value = seconds * 1000 + milliseconds;
    return negative ? -value : value;
}

}  // namespace ui
