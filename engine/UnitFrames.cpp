#include "engine/UnitFrames.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace engine {

std::vector<Frame> FramesOfUnit(FrameReader& reader, std::int64_t offset) {
    std::vector<Frame> frames;
    for (std::int64_t at = offset; frames.size() < kMaxUnitFrames;) {
        const std::optional<Frame> frame = reader.RealFrameAt(at);
        if (!frame || frame->End() > reader.Size() || (frame->header.StartsUnit() != frames.empty())) break;
        frames.push_back(*frame);
        at = frame->End();
    }
    return frames;
}

StreamKind KindOf(const FrameHeader& header) {
    return {header.syntax, header.sampleRate, header.acmod, header.FullBandChannels(), header.lfe};
}

UnitShape::UnitShape(const FrameHeader& first)
    : kind_(KindOf(first)), samples_(first.samples), nominalBitRate_(first.bitRate), bytes_(first.frameBytes),
      frames_(1) {}

void UnitShape::Add(const FrameHeader& header) {
    if (header.streamType == StreamType::Dependent) {
        dependent_ = true;
        kind_.fullBand += header.FullBandChannels();
        kind_.lfe = kind_.lfe || header.lfe;
    }
    bytes_ += header.frameBytes;
    ++frames_;
}

int UnitShape::BitRate() const {
    if (kind_.syntax == Syntax::Ac3 || samples_ <= 0) return nominalBitRate_;
    return static_cast<int>(bytes_ * 8 * kind_.sampleRate / samples_);
}

bool UnitShape::SameBitRate(const UnitShape& other) const {
    if (kind_.syntax == Syntax::Ac3) return nominalBitRate_ == other.nominalBitRate_;
    // E-AC3 has no rate code, only sizes. At 44.1 kHz an encoder keeps the
    // rate by making some frames a word longer than others, so units of one
    // rate differ by up to a word a frame; bytes per sample are compared
    // with that much slack.
    const std::int64_t a = bytes_ * other.samples_;
    const std::int64_t b = other.bytes_ * samples_;
    const std::int64_t slack = 2 * std::max(frames_, other.frames_) * std::max(samples_, other.samples_);
    return std::abs(a - b) <= slack;
}

bool StreamChanges(const UnitShape& before, const UnitShape& after) {
    return before.kind() != after.kind() || !before.SameBitRate(after);
}

}  // namespace engine
