// The seconds fields of the dialog: the start and end seconds of a cut and
// the seconds per part, which take a fraction down to milliseconds
// ("10.5", "21.250"), since a frame is 32 ms and sync errors are a few
// hundred.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// A seconds field as typed: blanks, an optional sign, digits, and
// optionally a point and one to three more digits. Milliseconds, or
// nothing when the text is no such number.
std::optional<std::int64_t> ParseSecondsField(const std::string& text);

// Milliseconds of a time given as hours, minutes and seconds fields, each
// contributing its value as it stands (75 minutes are 4500 seconds, fields
// may be negative), in 64 bits so that no field value overflows.
inline std::int64_t TimeFieldMilliseconds(std::int64_t hours, std::int64_t minutes, std::int64_t secondsMs) {
    return (hours * 60 + minutes) * 60 * 1000 + secondsMs;
}

// Milliseconds as a seconds field shows them: "10", "10.5", "-0.25".
std::string FormatSecondsField(std::int64_t milliseconds);

// The seconds per part as the split-time edit holds them, read the lenient
// way the field always was (leading blanks, a sign, the digits up to the
// first other character, no digits giving 0), now with a fraction of up to
// three digits after a point; further digits are ignored. Milliseconds,
// held well within the range where they stay exact.
std::int64_t ReadSplitMilliseconds(const std::string& text);

}  // namespace ui
