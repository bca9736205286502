#include "cli/RangeArgument.h"

#include "cli/TimeArgument.h"
#include "cutlist/Excerpt.h"

namespace cli {

// The first dash splits the text, so "1:00-2:30.5" gives "1:00" and "2:30.5"; an error says which
// side failed.
ParsedRange ParseRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return {std::nullopt, 0, "not a range; write START-END, as 1:00-2:30.5"};
    const ParsedTime start = ParseTime(text.substr(0, dash));
    if (!start.milliseconds) return {std::nullopt, 0, "the start: " + start.error};
    const ParsedTime end = ParseTime(text.substr(dash + 1));
    if (!end.milliseconds) return {std::nullopt, 0, "the end: " + end.error};
    return {start.milliseconds, *end.milliseconds, {}};
}

// Commas split the list, and each item, even an empty one, goes to ParseTime. The first refusal
// ends the parse, with an excerpt of that item before its error.
ParsedTimes ParseTimeList(std::string_view text) {
    std::vector<std::int64_t> times;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const ParsedTime time = ParseTime(item);
        if (!time.milliseconds) return {std::nullopt, cutlist::Excerpt(item) + ": " + time.error};
        times.push_back(*time.milliseconds);
        if (comma == std::string_view::npos) break;
        // Moves past the comma just used; the loop ends after the item that has no comma after it.
        text.remove_prefix(comma + 1);
    }
    return {std::move(times), {}};
}

}  // namespace cli
