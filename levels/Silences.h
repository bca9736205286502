// Silences: stretches at least so long whose every sample stays below a
// level, found from the levels of a source measured a unit a slice. The
// adverts of a TV recording are set apart by such silences (half a second
// of digital silence, often), and a source whose stream never changes has
// nothing else to show where its breaks are. Each silence is whole units,
// so that its edges are places a cut can be made.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BreakFinder.h"
#include "engine/ChainIndex.h"
#include "levels/Levels.h"

namespace levels {

struct SilenceOptions {
    double thresholdDb = -50.0;                                 // every sample's peak below this
    std::int64_t minimumTicks = engine::kTicksPerSecond * 3 / 10;  // and at least this long
};

// "-50dB,0.3s" as the command line takes it: a level in dB (at or below
// 0, "dB" optional) and a duration in seconds ("s" optional, "ms" for
// milliseconds). Nothing, and `error` says why, when it is not that.
std::optional<SilenceOptions> ParseSilenceOptions(std::string_view text, std::string* error);

// The silences in `slices`, each `sliceTicks` long from the start of the
// stream that `index` holds: the units lying wholly inside runs of slices
// whose peak is below the threshold, where those units last at least the
// minimum. In order of time.
std::vector<engine::UnitSpan> FindSilences(const engine::ChainIndex& index, const std::vector<Slice>& slices,
                                           std::int64_t sliceTicks, const SilenceOptions& options);

// How to measure a source for its silences: a slice per unit, so that
// every edge falls on a unit start.
inline std::int64_t SilenceSliceTicks(const engine::Source& source) { return source.unitTicks(); }

}  // namespace levels
