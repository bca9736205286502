// Frames that decode to silence, made like a stream's own frames, so that
// silence can be put in front of a stream, or in the place of a damaged
// unit, without encoding anything.
//
// A silent frame keeps the syntax (AC3 or E-AC3), the sample rate, the
// blocks per frame, the channel layout and the bit stream information of
// the frame it is made like, field by field: bsid, bsmod, dialnorm, the
// mixing levels, a dependent substream's channel map. Its audio blocks
// send every exponent, once, at the quietest value, with bit allocation
// offsets that leave every mantissa without bits and dithering off, so a
// decoder reconstructs exact zeros; the rest of the frame is zero padding,
// and its CRC words are set so that both CRCs hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/FrameHeader.h"

namespace engine {

enum class SilenceError {
    None,
    NotAFrame,     // the model holds no valid header, or fewer bytes than its frame
    NoSuchSize,    // an AC3 size that neither frame-size code of the model's bit rate gives
    DoesNotFit,    // the header and silent blocks need more bits than the frame holds
};

struct SilentFrame {
    std::vector<std::uint8_t> bytes;  // the whole frame; empty unless error is None
    SilenceError error = SilenceError::None;
};

// A silent frame like the frame at `model` (`size` bytes available, at
// least the whole frame). `frameBytes` is its size: 0 keeps the model's
// own. In AC3 another size must be the other code of the model's bit-rate
// pair (at 44.1 kHz the odd code is a word longer); in E-AC3 any even size
// that holds the frame.
SilentFrame MakeSilentFrame(const std::uint8_t* model, std::size_t size, int frameBytes = 0);

// Whether a silent frame made like a frame with header `model` can stand
// for a frame with header `frame`, at that frame's size: the same syntax,
// stream type, substream, bsid, sample rate, blocks and layout, and in AC3
// the same bit-rate pair (whose two codes give the sizes a rate has).
bool SameFrameKind(const FrameHeader& model, const FrameHeader& frame);

struct SilentUnit {
    std::vector<std::uint8_t> bytes;  // every frame of the unit; empty unless error is None
    SilenceError error = SilenceError::None;
};

// A silent unit: one silent frame like each of `models` (whole frames, in
// the order of the unit they come from), frame i of size `sizes[i]` (0
// keeps the model's own). The first error stops it.
SilentUnit MakeSilentUnit(const std::vector<std::vector<std::uint8_t>>& models, const std::vector<int>& sizes);

}  // namespace engine
