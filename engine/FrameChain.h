// The real frames of a source, found where they are rather than on a grid.
//
// A frame is real when its header is valid and either the next frame
// follows right after it, or the file ends there (a frame that runs past
// the end is the truncated last frame), or its own CRCs hold (a good frame
// followed by junk). The chain steps from real frame to real frame by each
// frame's own size; where no real frame follows, it searches forward for
// the next one, and the bytes it skips are junk, or a frame cut short when
// a header there claims more bytes than there are before the next real
// frame.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/ByteSource.h"
#include "engine/FrameHeader.h"

namespace engine {

struct Frame {
    std::int64_t offset = 0;
    FrameHeader header;
    std::int64_t End() const { return offset + header.frameBytes; }
};

// Frame tests on a source window.
class FrameReader {
public:
    explicit FrameReader(SourceWindow& window) : window_(window) {}

    std::int64_t Size() const { return window_.Size(); }
    bool failed() const { return window_.failed(); }

    // The valid header at `position`, if any.
    std::optional<FrameHeader> HeaderAt(std::int64_t position);
    // Whether the whole frame at `position` lies in the source and its CRCs hold.
    bool CrcHolds(std::int64_t position, const FrameHeader& header);
    // The real frame at `position`, if there is one.
    std::optional<Frame> RealFrameAt(std::int64_t position);
    // The first real frame starting in [from, limit), searching forward.
    std::optional<Frame> FindRealFrame(std::int64_t from, std::int64_t limit);
    // The first real frame in [from, limit) that starts a unit.
    std::optional<Frame> FindUnitStart(std::int64_t from, std::int64_t limit);

    SourceWindow& window() { return window_; }

private:
    SourceWindow& window_;
};

// One step of the chain: a real frame, junk, or a frame cut short.
struct ChainElement {
    enum class Kind { Frame, Junk, Short };
    Kind kind = Kind::Frame;
    std::int64_t offset = 0;
    std::int64_t length = 0;      // bytes this element covers in the source
    FrameHeader header;           // for Frame and Short
    bool truncated = false;       // a Frame that runs past the end of the source
};

// Walks the chain from a position, element by element.
class ChainWalker {
public:
    ChainWalker(FrameReader& reader, std::int64_t from) : reader_(reader), position_(from) {}

    // The next element, or nothing at the end of the source.
    std::optional<ChainElement> Next();
    std::int64_t position() const { return position_; }

private:
    FrameReader& reader_;
    std::int64_t position_;
};

}  // namespace engine
