// How loud a source is, slice by slice of time: the peak and the RMS of
// every sample of every channel, in dBFS, decoded in process with
// libavcodec's AC3 and E-AC3 decoders. The only part of Quorvane that
// decodes, kept in a library of its own so that the engine's jobs never do.
//
// The source is measured in chunks of units, each decoded on its own by one
// of the threads: a unit decodes on its own but for a short overlap with the
// unit before, so each chunk's decoder starts one unit early and that
// unit's samples are dropped. The decoder seeds the noise it fills empty
// coefficients with from each frame, so a unit decodes the same in any
// chunk; the chunks are the same whatever the number of threads, and their
// sums are added exactly, so one thread and two give the same numbers.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Source.h"

namespace levels {

// The level of digital silence: a number, so that JSON stays valid.
inline constexpr double kSilenceDb = -120.0;

struct Slice {
    std::int64_t startTick = 0;
    double peakDb = kSilenceDb;
    double rmsDb = kSilenceDb;
    // The loudest momentary loudness (EBU R128, the last 400 ms, in LUFS)
    // at the end of a unit of the slice; kSilenceDb unless asked for.
    double loudnessLufs = kSilenceDb;
};

// What one chunk found in one slice, before the slices are turned into
// decibels: sums that add up exactly, whichever chunk comes first.
struct SliceSums {
    float peak = 0;             // the largest magnitude, 1.0 full scale
    double squares = 0;         // the sum of the squares of the samples
    std::int64_t samples = 0;   // samples of all channels
    double loudnessLufs = kSilenceDb;
};

// A chunk measured: its units and the sums of the slices from `firstSlice`
// on. The slices at either end may hold units of the chunks beside it too.
struct ChunkReport {
    std::int64_t firstUnit = 0;
    std::int64_t lastUnit = 0;  // one past
    std::int64_t firstSlice = 0;
    std::vector<SliceSums> sums;
};

struct Options {
    std::int64_t sliceTicks = engine::kTicksPerSecond;
    int threads = 0;                 // 0: one per core
    std::int64_t chunkUnits = 4096;  // units a thread decodes at a time
    const std::atomic<bool>* cancel = nullptr;
    // Only the units [firstUnit, lastUnit); lastUnit below 0: to the end.
    std::int64_t firstUnit = 0;
    std::int64_t lastUnit = -1;
    // Where to measure first: each thread takes the first chunk not yet
    // taken from the one holding this unit on, read afresh each time, and
    // then those before it. Null: front to back.
    const std::atomic<std::int64_t>* focusUnit = nullptr;
    // Called with each chunk once it is measured, on the thread that
    // measured it, one call at a time.
    std::function<void(const ChunkReport&)> onChunk;
    // Also the momentary loudness (libebur128): each chunk then starts its
    // decoder 400 ms early, for the window before its first unit.
    bool loudness = false;
};

enum class Error {
    None,
    NoDecoder,     // this libavcodec has no AC3 or E-AC3 decoder
    CannotOpen,    // the file cannot be opened again
    Changed,       // the file is not the one measured when it was opened
    CannotRead,    // a read failed, or the file ended early
    CannotDecode,  // the decoder refused most of the units
    Cancelled,
};

struct Result {
    Error error = Error::None;
    int systemError = 0;
    std::vector<Slice> slices;    // ceil(duration / slice) of them
    std::int64_t units = 0;       // units decoded
    std::int64_t undecoded = 0;   // units the decoder refused (damaged frames): no samples
};

// Turns sums into a slice's decibels.
Slice SliceOf(std::int64_t startTick, const SliceSums& sums);

// The levels of `source`, read from its file.
Result Measure(const engine::Source& source, const Options& options = {});

}  // namespace levels
