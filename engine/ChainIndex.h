// Where every unit of a source starts, without reading the whole source.
//
// A unit is what time counts in: an AC3 frame, or in E-AC3 an independent
// frame of substream 0 with every frame up to the next one. Most streams
// are regular: each unit has the same size (or, at 44.1 kHz, sizes that
// alternate around the nominal rate). The index walks the first units, then
// predicts the rest from that rate and checks the prediction at the far end.
// Where it fails, a binary search finds the first place it goes wrong, the
// chain is walked through the damage, and the prediction starts again from
// there. So a clean source costs a few reads however long it is, and a
// damaged one a few more per damaged spot.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/FrameChain.h"
#include "engine/TimeUnits.h"

namespace engine {


// A stretch of consecutive units with the same parameters. Unit u of the
// stretch starts at origin + (u - originUnit) x num / den, rounded down,
// exactly when `tolerance` is 0 and otherwise at the unit start nearest to
// that within `tolerance` bytes.
struct UnitRun {
    std::int64_t firstUnit = 0;
    std::int64_t count = 0;
    std::int64_t firstOffset = 0;  // where the first unit starts
    std::int64_t endOffset = 0;    // where the last unit's bytes end
    std::int64_t firstTick = 0;
    std::int64_t unitTicks = 0;
    std::int64_t origin = 0;
    std::int64_t originUnit = 0;
    std::int64_t num = 0;
    std::int64_t den = 1;
    int tolerance = 0;
    FrameHeader header;  // of the first frame of the run's first unit
};

class ChainIndex {
public:
    // Indexes the source behind `reader`, whose first unit is `first`.
    // Nothing when a read fails.
    static std::optional<ChainIndex> Build(FrameReader& reader, const Frame& first);

    std::int64_t UnitCount() const { return runs_.empty() ? 0 : runs_.back().firstUnit + runs_.back().count; }
    std::int64_t DurationTicks() const {
        return runs_.empty() ? 0 : runs_.back().firstTick + runs_.back().count * runs_.back().unitTicks;
    }
    std::int64_t FirstUnitOffset() const { return runs_.empty() ? 0 : runs_.front().firstOffset; }
    const std::vector<UnitRun>& runs() const { return runs_; }
    // Stretches of junk and frames cut short met while indexing: damage the
    // index walked through. The stream check finds every damaged frame.
    std::int64_t DamageSeen() const { return damageSeen_; }

    // Where unit `unit` (< UnitCount()) starts.
    std::int64_t UnitStart(std::int64_t unit, FrameReader& reader) const;
    // The time of unit `unit` (<= UnitCount()), from the start of the stream.
    std::int64_t UnitTime(std::int64_t unit) const;
    // The last unit whose time is at or before `tick`; UnitCount() when the
    // tick is at or past the duration, 0 before the start.
    std::int64_t UnitAtTime(std::int64_t tick) const;
    // The last unit that starts at or before byte `offset`; nothing when
    // the offset lies before the first unit.
    std::optional<std::int64_t> LastUnitAtOrBefore(std::int64_t offset, FrameReader& reader) const;

private:
    const UnitRun& RunOf(std::int64_t unit) const;
    std::vector<UnitRun> runs_;
    std::int64_t damageSeen_ = 0;
};

}  // namespace engine
