// Frames that decode to silence, made like a stream's own frames, so that
// silence can be put in front of a stream without encoding anything.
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

}  // namespace engine
