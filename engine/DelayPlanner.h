// The sync fix: a whole stream moved later or earlier against its video,
// in whole units and without encoding.
//
// A delay of d is n = d / (the first unit's duration) units, rounded to the
// nearest, halves away from zero. A positive n puts n silent units of the
// stream's own kind after the leading bytes and before the first unit; the
// source follows byte for byte. A negative n drops the first |n| units and
// keeps the leading bytes in front.
#pragma once
#include <cstdint>
#include <string>

#include "engine/FrameChain.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"
#include "engine/TimeUnits.h"

namespace engine {

// The longest silence a delay puts in front.
inline constexpr std::int64_t kMaxDelayTicks = 3600 * kTicksPerSecond;

struct DelayPlan {
    PlanResult planned;             // error None, or why it is refused
    std::int64_t units = 0;         // units added (> 0) or removed (< 0)
    std::int64_t appliedTicks = 0;  // the delay actually applied: units x unit duration, signed
};

// The delay in whole units that `delayTicks` rounds to, without planning
// anything.
std::int64_t DelayUnits(const Source& source, std::int64_t delayTicks);

// One output at `outputPath`: the source delayed by `delayTicks`. Refused
// with DelayPastEnd when it would drop every unit, DelayOverAnHour when
// the silence would last more than kMaxDelayTicks, NoSilentFrame when the
// stream's first unit gives no silent unit.
DelayPlan PlanDelay(const Source& source, FrameReader& reader, std::int64_t delayTicks,
                    const std::string& outputPath);

}  // namespace engine
