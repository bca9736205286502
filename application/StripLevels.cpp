/*
 * StripLevels keeps each slice's sums and a measured flag per slice. Reset sizes both, Add merges
 * a chunk's sums and marks the time it covered, SetAll takes a whole set from the cache, and
 * Summary folds a run of slices into decibels. Peaks and loudness combine by maximum and squares
 * and sample counts by addition, so chunks arriving in any order give the same sums.
 * `filledCount_` counts the set flags, which keeps Complete a single comparison.
 */
#include "application/StripLevels.h"

#include <algorithm>
#include <cmath>

namespace application {

void StripLevels::Reset(std::int64_t slices, std::int64_t sliceTicks, bool loudness) {
    // A negative count gives no slices.
    sums_.assign(static_cast<std::size_t>(std::max<std::int64_t>(slices, 0)), LevelSums{});
    filled_.assign(sums_.size(), false);
    filledCount_ = 0;
    // A slice length of at least 1 keeps the divisions in Add and Summary from dividing by zero.
    sliceTicks_ = std::max<std::int64_t>(sliceTicks, 1);
    loudness_ = loudness;
}

void StripLevels::Add(std::int64_t firstSlice, const std::vector<LevelSums>& sums, std::int64_t fromTick,
                      std::int64_t toTick) {
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::int64_t k = firstSlice + static_cast<std::int64_t>(i);
        // Sums falling outside the slices are skipped.
        if (k < 0 || k >= Slices()) continue;
        LevelSums& into = sums_[static_cast<std::size_t>(k)];
        into.peak = std::max(into.peak, sums[i].peak);
        into.squares += sums[i].squares;
        into.samples += sums[i].samples;
        into.loudnessLufs = std::max(into.loudnessLufs, sums[i].loudnessLufs);
    }
    // A partly covered slice counts as measured. With 100-tick slices, from 150 to 320 marks
    // slices 1, 2 and 3.
    const std::int64_t first = std::max<std::int64_t>(fromTick / sliceTicks_, 0);
    const std::int64_t last = std::min<std::int64_t>((toTick + sliceTicks_ - 1) / sliceTicks_, Slices());
    for (std::int64_t k = first; k < last; ++k)
        if (!filled_[static_cast<std::size_t>(k)]) {
            filled_[static_cast<std::size_t>(k)] = true;
            ++filledCount_;
        }
}

void StripLevels::SetAll(std::vector<LevelSums> sums) {
    sums_ = std::move(sums);
    filled_.assign(sums_.size(), true);
    // The slice length and the loudness flag stay as Reset left them.
    filledCount_ = Slices();
}

namespace {

float Decibels(double ratio) {
    // Zero, negative and NaN ratios all give silence.
    if (!(ratio > 0)) return kSilenceDb;
    // The result is floored at kSilenceDb: 1.0 is 0 dB and 0.5 is about -6.02 dB.
    return static_cast<float>(std::max<double>(kSilenceDb, 20.0 * std::log10(ratio)));
}

}  // namespace

LevelSummary StripLevels::Summary(std::int64_t fromTick, std::int64_t toTick) const {
    LevelSummary summary;
    if (sums_.empty()) return summary;
    // The run is clamped to at least one slice inside the strip. With 100-tick slices, 150 to 160
    // gives first 1 and last 2, which is slice 1 alone.
    const std::int64_t first = std::clamp<std::int64_t>(fromTick / sliceTicks_, 0, Slices() - 1);
    const std::int64_t last = std::clamp<std::int64_t>((toTick + sliceTicks_ - 1) / sliceTicks_, first + 1, Slices());
    float peak = 0;
    double squares = 0;
    std::int64_t samples = 0;
    summary.filled = true;
    for (std::int64_t k = first; k < last; ++k) {
        const LevelSums& s = sums_[static_cast<std::size_t>(k)];
        // The run counts as filled only when every slice in it is measured.
        summary.filled = summary.filled && filled_[static_cast<std::size_t>(k)];
        peak = std::max(peak, s.peak);
        squares += s.squares;
        samples += s.samples;
        summary.loudnessLufs = std::max(summary.loudnessLufs, s.loudnessLufs);
    }
    summary.peakDb = Decibels(peak);
    // The RMS uses the total squares over the total samples of the run; with no samples it stays
    // at silence.
    if (samples > 0) summary.rmsDb = Decibels(std::sqrt(squares / static_cast<double>(samples)));
    return summary;
}

}  // namespace application
