// Ranges and lists of times as people type them after an option: "A-B"
// with two TIMEs (1:00-2:30.5, 60s-150500ms) and "T1,T2,..." (10:00,20:00).
// Pure functions on text, like TimeArgument, so that they can be tested
// without a source.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct ParsedRange {
    std::optional<std::int64_t> startMilliseconds;  // nothing when refused
    std::int64_t endMilliseconds = 0;
    std::string error;  // why, in words that follow "TEXT: "
};

// "START-END". The order of the two is not checked here: the job says
// which range is reversed.
ParsedRange ParseRange(std::string_view text);

struct ParsedTimes {
    std::optional<std::vector<std::int64_t>> milliseconds;
    std::string error;
};

// "T1,T2,...": one time or more, each as ParseTime takes it.
ParsedTimes ParseTimeList(std::string_view text);

}  // namespace cli
