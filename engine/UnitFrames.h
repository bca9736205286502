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
#include <cstddef>
#include <cstdint>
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
StreamKind KindOf(const FrameHeader& header);

// A unit as its frames make it up, added one by one.
class UnitShape {
public:
    explicit UnitShape(const FrameHeader& first);

    // A frame after the unit's first: a dependent substream adds its
    // channels, as the source's description counts them.
    void Add(const FrameHeader& header);

    const StreamKind& kind() const { return kind_; }
    bool dependentSubstreams() const { return dependent_; }
    // Bit/s of the whole unit: AC3 from its frame-size code, E-AC3 from the
    // bytes of its frames.
    int BitRate() const;
    // Whether two units are of one bit rate, as near as frame sizes keep one.
    bool SameBitRate(const UnitShape& other) const;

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
bool StreamChanges(const UnitShape& before, const UnitShape& after);

}  // namespace engine
