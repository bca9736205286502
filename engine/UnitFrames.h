// One unit's frames, and what they make of it.
//
// A unit is what time counts in: an AC3 frame, or in E-AC3 an independent
// frame of substream 0 with every frame after it up to the next one (its
// dependent substreams, and other programs' substreams). The frames of one
// unit are walked here for everything that looks at a unit whole: the
// stream's description when a source is opened, the silent units of a
// delay. The walk of the whole stream (StreamWalk) meets the same frames one
// by one and adds them to a UnitShape as they come.
//
// Two questions about units are asked everywhere, and answered here once:
// - Are they of one stream (StreamKind): the same format, sample rate and
//   channel layout. A player hands such units to one decoder in a row, so
//   a join of them plays on, whatever their bit rates: the question a join
//   of ranges or of whole files asks.
// - Does the stream change from one to the next (StreamChanges): another
//   kind, or another bit rate. That is what the check reports as a change.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/FrameChain.h"
#include "engine/FrameHeader.h"

namespace engine {

// The most frames of one unit that are walked: an independent frame with
// its dependent substreams, and the other programs' substreams.
inline constexpr std::size_t kMaxUnitFrames = 64;

// The frames of the unit that starts at `offset`: its first frame and the
// real frames right after it, one after the other, up to the next unit
// start; at most kMaxUnitFrames. Only whole frames count: a frame that runs
// past the end of the source ends the unit before it. Empty when no whole
// real frame that starts a unit is at `offset`.
std::vector<Frame> FramesOfUnit(FrameReader& reader, std::int64_t offset);

// The stream a unit belongs to: format, sample rate and channel layout.
struct StreamKind {
    Syntax syntax = Syntax::Ac3;
    int sampleRate = 0;
    int acmod = 0;
    int fullBand = 0;  // full-band channels, a dependent substream's counted
    bool lfe = false;

    bool operator==(const StreamKind&) const = default;
};

// The kind of a unit whose first frame has `header`, as far as that frame
// tells: its own channels, none of a dependent substream's.
inline StreamKind KindOf(const FrameHeader& header) {
    return {header.syntax, header.sampleRate, header.acmod, header.FullBandChannels(), header.lfe};
}

// A unit as its frames make it up, added one by one. The walk of a stream
// makes one of every unit: what it does is written here, inline.
class UnitShape {
public:
    explicit UnitShape(const FrameHeader& first)
        : kind_(KindOf(first)), samples_(first.samples), nominalBitRate_(first.bitRate), bytes_(first.frameBytes),
          frames_(1) {}

    // A frame after the unit's first: a dependent substream adds its
    // channels, as the source's description counts them.
    void Add(const FrameHeader& header) {
        if (header.streamType == StreamType::Dependent) {
            dependent_ = true;
            kind_.fullBand += header.FullBandChannels();
            kind_.lfe = kind_.lfe || header.lfe;
        }
        bytes_ += header.frameBytes;
        ++frames_;
    }

    const StreamKind& kind() const { return kind_; }
    bool dependentSubstreams() const { return dependent_; }
    // Bit/s of the whole unit: AC3 from its frame-size code, E-AC3 from the
    // bytes of its frames.
    int BitRate() const;
    // Whether two units are of one bit rate, as near as frame sizes keep one.
    bool SameBitRate(const UnitShape& other) const {
        if (kind_.syntax == Syntax::Ac3) return nominalBitRate_ == other.nominalBitRate_;
        // E-AC3 has no rate code, only sizes. At 44.1 kHz an encoder keeps
        // the rate by making some frames a word longer than others, so units
        // of one rate differ by up to a word a frame; bytes per sample are
        // compared with that much slack.
        const std::int64_t a = bytes_ * other.samples_;
        const std::int64_t b = other.bytes_ * samples_;
        const std::int64_t slack = 2 * std::max(frames_, other.frames_) * std::max(samples_, other.samples_);
        return std::abs(a - b) <= slack;
    }

private:
    StreamKind kind_;
    int samples_ = 0;
    int nominalBitRate_ = 0;  // AC3: from the frame-size code
    std::int64_t bytes_ = 0;  // every frame of the unit, by their headers
    int frames_ = 0;
    bool dependent_ = false;
};

// Whether the stream changes from unit `before` to unit `after`, as the
// check reports a change: another kind, or another bit rate.
inline bool StreamChanges(const UnitShape& before, const UnitShape& after) {
    return before.kind() != after.kind() || !before.SameBitRate(after);
}

}  // namespace engine
