#include "engine/DamagedUnits.h"

#include <cstdlib>

#include "engine/UnitFrames.h"

namespace engine {
namespace {

// Units of one stream on both sides: one kind, one unit duration and one
// bit rate (AC3 names it; E-AC3 frames of one rate are at most a word
// apart).
bool OneStream(const FrameHeader& before, const FrameHeader& after) {
    if (!before.StartsUnit() || !after.StartsUnit()) return false;
    if (KindOf(before) != KindOf(after) || before.samples != after.samples) return false;
    if (before.syntax == Syntax::Ac3) return before.frmsizecod / 2 == after.frmsizecod / 2;
    return std::abs(before.frameBytes - after.frameBytes) <= 2;
}

std::vector<std::int64_t> Ac3Frames(const FrameHeader& frame, std::int64_t junkBytes) {
    const std::int64_t shorter = 2 * kAc3FrameSizeWords[frame.frmsizecod & ~1][frame.fscod];
    const std::int64_t longer = 2 * kAc3FrameSizeWords[frame.frmsizecod | 1][frame.fscod];
    if (shorter == longer) {
        if (junkBytes % shorter != 0) return {};
        return std::vector<std::int64_t>(static_cast<std::size_t>(junkBytes / shorter), shorter);
    }
    // Only 44.1 kHz has two sizes. The frames the rate gives the junk's
    // length, to the nearest: a frame of 1536 samples at the code's rate
    // averages rate x 1536 / (8 x 44100) bytes (the half- and quarter-rate
    // streams halve both).
    const std::int64_t perFrame = static_cast<std::int64_t>(kAc3BitRateKbps[frame.frmsizecod / 2]) * 1000 * 1536;
    const std::int64_t perByte = 8 * std::int64_t{44100};
    if (junkBytes > INT64_MAX / perByte) return {};
    const std::int64_t count = (junkBytes * perByte + perFrame / 2) / perFrame;
    if (count <= 0 || count * shorter > junkBytes || count * longer < junkBytes) return {};
    const std::int64_t extra = longer - shorter;
    if ((junkBytes - count * shorter) % extra != 0) return {};
    const std::int64_t longOnes = (junkBytes - count * shorter) / extra;
    std::vector<std::int64_t> sizes;
    sizes.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // Frame i is long when the long frames due by its end grow by one.
        const bool isLong = ((i + 1) * longOnes) / count > (i * longOnes) / count;
        sizes.push_back(isLong ? longer : shorter);
    }
    return sizes;
}

}  // namespace

std::vector<std::int64_t> DamagedUnitSizes(const FrameHeader& before, std::int64_t unitBytesBefore,
                                           const FrameHeader& after, std::int64_t junkBytes) {
    if (junkBytes <= 0 || !OneStream(before, after)) return {};
    if (before.syntax == Syntax::Ac3) return Ac3Frames(before, junkBytes);
    if (unitBytesBefore <= 0 || junkBytes % unitBytesBefore != 0) return {};
    return std::vector<std::int64_t>(static_cast<std::size_t>(junkBytes / unitBytesBefore), unitBytesBefore);
}

}  // namespace engine
