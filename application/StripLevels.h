// The levels the strip draws, slice by slice of time, as they come in from
// the measure: the sums of each slice, which add up exactly whichever
// chunk of the source comes first, and which slices are measured.
#pragma once
#include <cstdint>
#include <vector>

namespace application {

inline constexpr float kSilenceDb = -120.0f;

// One slice's sums: the largest magnitude (1.0 full scale), the sum of the
// squares and the count of samples of all channels, and the loudest
// momentary loudness at the end of one of its units (kSilenceDb: none).
struct LevelSums {
    float peak = 0;
    double squares = 0;
    std::int64_t samples = 0;
    float loudnessLufs = kSilenceDb;
};

// What a run of slices comes to, in decibels and LUFS.
struct LevelSummary {
    bool filled = false;  // every slice of the run is measured
    float peakDb = kSilenceDb;
    float rmsDb = kSilenceDb;
    float loudnessLufs = kSilenceDb;
};

class StripLevels {
public:
    // `slices` empty slices of `sliceTicks` each; none measured.
    void Reset(std::int64_t slices, std::int64_t sliceTicks, bool loudness);
    std::int64_t SliceTicks() const { return sliceTicks_; }
    std::int64_t Slices() const { return static_cast<std::int64_t>(sums_.size()); }
    // Whether the loudness is measured (the LUFS view needs it).
    bool HasLoudness() const { return loudness_; }

    // Adds a chunk's sums from `firstSlice` on, and marks the slices of
    // the time [fromTick, toTick) measured.
    void Add(std::int64_t firstSlice, const std::vector<LevelSums>& sums, std::int64_t fromTick, std::int64_t toTick);
    // Every slice measured at once (from the cache).
    void SetAll(std::vector<LevelSums> sums);
    const std::vector<LevelSums>& All() const { return sums_; }

    std::int64_t FilledSlices() const { return filledCount_; }
    bool Complete() const { return filledCount_ == Slices(); }

    // The time [fromTick, toTick): the peak and the RMS over every sample,
    // and the loudest loudness. A run shorter than a slice takes the slice
    // it lies in.
    LevelSummary Summary(std::int64_t fromTick, std::int64_t toTick) const;

private:
    std::vector<LevelSums> sums_;
    std::vector<bool> filled_;
    std::int64_t filledCount_ = 0;
    std::int64_t sliceTicks_ = 1;
    bool loudness_ = false;
};

}  // namespace application
