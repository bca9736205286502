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
};

struct Options {
    std::int64_t sliceTicks = engine::kTicksPerSecond;
    int threads = 0;                 // 0: one per core
    std::int64_t chunkUnits = 4096;  // units a thread decodes at a time
    const std::atomic<bool>* cancel = nullptr;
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

// The levels of `source`, read from its file.
Result Measure(const engine::Source& source, const Options& options = {});

}  // namespace levels
