/*
 * Turns the silence option text into a level and a shortest length in ticks, and finds the
 * silences in measured slices. ParseSilenceOptions splits the text at its first comma, reads a
 * number from each side with LeadingNumber, then checks each side's unit suffix and range, and
 * writes the reason to `error` on failure. FindSilences groups runs of slices whose peak is below
 * the level, turns each run's edges into ticks, narrows them to whole units through the index, and
 * keeps the spans that last long enough.
 */
#include "levels/Silences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace levels {
namespace {

// A decimal number at the front of `text`, and how many characters it took.
std::optional<double> LeadingNumber(std::string_view text, std::size_t* used) {
    std::size_t at = 0;
    // Only a sign, digits and dots are read, so "1.2.3" is taken whole here and rejected below.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t digitsFrom = at;
    while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.')) ++at;
    if (at == digitsFrom) return std::nullopt;
    const std::string number(text.substr(0, at));
    // Two dots show as a first dot and a last dot at different places.
    if (number.find('.') != number.rfind('.')) return std::nullopt;
    *used = at;
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace

std::optional<SilenceOptions> ParseSilenceOptions(std::string_view text, std::string* error) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        *error = "write the level and the shortest silence as LEVELdB,SECONDSs (-50dB,0.3s)";
        return std::nullopt;
    }
    SilenceOptions options;
    const std::string_view levelText = text.substr(0, comma);
    std::size_t used = 0;
    const std::optional<double> level = LeadingNumber(levelText, &used);
    const std::string_view levelUnit = levelText.substr(used);
    if (!level || !(levelUnit.empty() || levelUnit == "dB" || levelUnit == "db" || levelUnit == "dBFS")) {
        *error = "the level is not a number of dB (-50dB)";
        return std::nullopt;
    }
    if (*level > 0 || *level < kSilenceDb) {
        *error = "the level lies outside -120dB to 0dB";
        return std::nullopt;
    }
    options.thresholdDb = *level;
    const std::string_view lengthText = text.substr(comma + 1);
    const std::optional<double> length = LeadingNumber(lengthText, &used);
    const std::string_view lengthUnit = lengthText.substr(used);
    // A missing number becomes -1, so the check below rejects it. A number with "ms" is scaled, so
    // "300ms" gives 0.3 seconds.
    double seconds = length.value_or(-1);
    if (lengthUnit == "ms") seconds /= 1000;
    if (!length || *length < 0 || !(lengthUnit.empty() || lengthUnit == "s" || lengthUnit == "ms")) {
        *error = "the shortest silence is not a number of seconds (0.3s) or milliseconds (300ms)";
        return std::nullopt;
    }
    if (seconds <= 0 || seconds > 3600) {
        *error = "the shortest silence must be more than 0 and at most an hour";
        return std::nullopt;
    }
    // 0.3 seconds gives 0.3 × kTicksPerSecond, rounded to the nearest tick.
    options.minimumTicks = std::llround(seconds * static_cast<double>(engine::kTicksPerSecond));
    return options;
}

std::vector<engine::UnitSpan> FindSilences(const engine::ChainIndex& index, const std::vector<Slice>& slices,
                                           std::int64_t sliceTicks, const SilenceOptions& options) {
    std::vector<engine::UnitSpan> silences;
    const std::int64_t units = index.UnitCount();
    const std::int64_t duration = index.DurationTicks();
    if (units == 0 || sliceTicks <= 0) return silences;
    for (std::size_t i = 0; i < slices.size();) {
        // A NaN peak fails the comparison, so it counts as not silent.
        if (!(slices[i].peakDb < options.thresholdDb)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < slices.size() && slices[end].peakDb < options.thresholdDb) ++end;
        const std::int64_t startTick = static_cast<std::int64_t>(i) * sliceTicks;
        // The last slice can reach past the stream's end, so the run's end is clamped to the
        // duration.
        const std::int64_t endTick = std::min(duration, static_cast<std::int64_t>(end) * sliceTicks);
        i = end;
        // The units wholly inside: from the first that starts at or after
        // the start, up to the last that starts at or before the end.
        std::int64_t first = index.UnitAtTime(startTick);
        // A unit that starts before the run's start is only partly inside, so the run begins at
        // the next unit.
        if (first < units && index.UnitTime(first) < startTick) ++first;
        const std::int64_t last = endTick >= duration ? units : index.UnitAtTime(endTick);
        // No whole unit fits in the run.
        if (last <= first) continue;
        engine::UnitSpan span{first, last, index.UnitTime(first), index.UnitTime(last)};
        // The length is measured between unit starts, not between slice edges.
        if (span.endTick - span.startTick >= options.minimumTicks) silences.push_back(span);
    }
    return silences;
}

}  // namespace levels
