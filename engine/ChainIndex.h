// Where every unit of a source starts and when, as the walk of its frames
// found them.
//
// A unit is what time counts in: an AC3 frame, or in E-AC3 an independent
// frame of substream 0 with every frame up to the next one. The walk of the
// stream (StreamWalk) adds every unit start it meets, in order; the index
// keeps them compactly, as runs of units of one duration and kind whose
// starts lie the same distance apart, or one of two distances (at 44.1 kHz
// encoders alternate two frame sizes to keep the rate): a bit a unit says
// which. So a clean source of any length is one run, and an eight-hour
// 44.1 kHz one a few hundred KiB; every count, time and position comes from
// units that were walked, none from a prediction.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/FrameHeader.h"
#include "engine/TimeUnits.h"

namespace engine {

// The ticks a unit whose first frame has `header` lasts.
std::int64_t UnitTicksOf(const FrameHeader& header);

// Consecutive units of the same duration and kind. Unit i of the run
// starts at firstOffset + i x step, plus `extra` for each unit before it
// whose next unit starts `step + extra` bytes on (a set bit in `longSteps`).
struct UnitRun {
    std::int64_t firstUnit = 0;
    std::int64_t count = 0;
    std::int64_t firstOffset = 0;  // where the first unit starts
    std::int64_t firstTick = 0;
    std::int64_t unitTicks = 0;
    std::int64_t step = 0;   // bytes from one unit start to the next
    std::int64_t extra = 0;  // what a long step adds
    FrameHeader header;      // of the first frame of the run's first unit

    // Where unit `i` (0 <= i < count) of the run starts.
    std::int64_t StartOf(std::int64_t i) const;

private:
    friend class ChainIndex;
    // Bit i: unit i's next unit starts a long step on. Empty while no step
    // is long. `longBefore[w]` counts the long steps before word w.
    std::vector<std::uint64_t> longSteps_;
    std::vector<std::int64_t> longBefore_;
    std::int64_t lastStart_ = 0;  // where the last unit starts: adding one needs no count of long steps
    void MarkStep(std::int64_t i, bool isLong);
};

class ChainIndex {
public:
    // Adds the unit that starts at `offset` and whose first frame is
    // `header`. Units are added in the order of their offsets.
    void AddUnit(std::int64_t offset, const FrameHeader& header);

    std::int64_t UnitCount() const { return runs_.empty() ? 0 : runs_.back().firstUnit + runs_.back().count; }
    std::int64_t DurationTicks() const {
        return runs_.empty() ? 0 : runs_.back().firstTick + runs_.back().count * runs_.back().unitTicks;
    }
    std::int64_t FirstUnitOffset() const { return runs_.empty() ? 0 : runs_.front().firstOffset; }
    const std::vector<UnitRun>& runs() const { return runs_; }

    // Where unit `unit` (0 <= unit < UnitCount()) starts.
    std::int64_t UnitStart(std::int64_t unit) const;
    // The time of unit `unit` (<= UnitCount()), from the start of the stream.
    std::int64_t UnitTime(std::int64_t unit) const;
    // The last unit whose time is at or before `tick`; UnitCount() when the
    // tick is at or past the duration, 0 before the start.
    std::int64_t UnitAtTime(std::int64_t tick) const;
    // The last unit that starts at or before byte `offset`; nothing when
    // the offset lies before the first unit.
    std::optional<std::int64_t> LastUnitAtOrBefore(std::int64_t offset) const;
    // The run that holds unit `unit` (0 <= unit < UnitCount()): its header
    // is that of every unit of the run, as far as format, rate and layout go.
    const UnitRun& RunOf(std::int64_t unit) const;

private:
    std::vector<UnitRun> runs_;
};

}  // namespace engine
