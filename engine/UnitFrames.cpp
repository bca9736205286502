/*
 * Collects one unit's whole real frames in a row and derives a unit's bit rate.
 */
#include "engine/UnitFrames.h"

#include <optional>

namespace engine {

std::vector<Frame> FramesOfUnit(FrameReader& reader, std::int64_t offset) {
    std::vector<Frame> frames;
    for (std::int64_t at = offset; frames.size() < kMaxUnitFrames;) {
        const std::optional<Frame> frame = reader.RealFrameAt(at);
        // Only the first frame may start a unit, so a later unit start or a cut-off frame ends it.
        if (!frame || frame->End() > reader.Size() || (frame->header.StartsUnit() != frames.empty())) break;
        frames.push_back(*frame);
        at = frame->End();
    }
    return frames;
}

int UnitShape::BitRate() const {
    if (kind_.syntax == Syntax::Ac3 || samples_ <= 0) return nominalBitRate_;
    // E-AC3 rate is bits over duration: 1536 bytes, 1536 samples, 48 kHz give 384000 bit/s.
    return static_cast<int>(bytes_ * 8 * kind_.sampleRate / samples_);
}

}  // namespace engine
