// Where junk stands in for whole units.
//
// Damage that hits a frame's header leaves its bytes where they were: the
// chain no longer finds a frame there, and the walk meets junk. When that
// junk lies between two units of one stream (the same format, rate, layout
// and bit rate on both sides) and is exactly as long as k whole units of
// that stream, it is k damaged units: each holds the duration of the units
// around it, so every time after it is the time the source was recorded
// with. Junk of any other length holds no time.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/FrameHeader.h"

namespace engine {

// The sizes, in order, of the damaged units that `junkBytes` of junk hold,
// between a unit whose first frame is `before` and whose frames take
// `unitBytesBefore` bytes, and a unit whose first frame is `after`. Empty
// when the junk holds none.
//
// In AC3 each unit is a frame; at 44.1 kHz encoders mix frames a word apart
// to keep the rate, so the junk holds as many frames as that rate gives
// its length, the longer ones spread evenly among them. In E-AC3 the junk
// holds units of the size of the unit before it.
std::vector<std::int64_t> DamagedUnitSizes(const FrameHeader& before, std::int64_t unitBytesBefore,
                                           const FrameHeader& after, std::int64_t junkBytes);

}  // namespace engine
