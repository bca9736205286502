// The repair: a new file made from a damaged source that keeps its
// timeline, planned from the source's check report and a walk of its frames.
//
// What the check found becomes, in the repaired copy:
// - junk that holds no time: dropped;
// - a unit with a frame whose CRC fails, a frame cut short, a damaged unit
//   (junk that stands in for a whole unit) or the truncated last frame: one
//   silent unit of the stream's own kind in its place. In E-AC3 a unit is
//   the independent frame of substream 0 with its dependent frames, and
//   damage in any of them replaces the whole unit. The silent unit is made
//   like the nearest whole unit of the damaged unit's kind (its format,
//   rate, layout and frame sizes, from the damaged unit's headers), or like
//   the damaged unit itself when there is none, so that a change of format
//   or rate stays where it was; a damaged unit, which has no header left,
//   is made like the whole unit before it (or else after it), at its own
//   length;
// - in E-AC3, a unit that junk left without one of its frames (its frames
//   are unlike those of the whole units around it): a silent unit too;
// - a change of format or rate: kept as it is;
// - the leading bytes before the first unit: kept.
// Every other unit is copied byte for byte.
//
// The timeline: the source's walk gives every unit its time, damaged ones
// included, and the copy has one unit for each: it has as many units as
// the source, each at the time it has in the source.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FrameChain.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"

namespace engine {

// One thing the repair changed, in the order of the source.
struct Repair {
    enum class Action {
        Replaced,  // a damaged unit, replaced by one silent unit
        Dropped,   // junk, left out
    };
    Action action = Action::Replaced;
    // What was wrong: crc, short, damaged or truncated for a unit replaced
    // (the first damage in it), junk for junk dropped or for a unit junk
    // left incomplete.
    StreamProblem::Kind kind = StreamProblem::Kind::Crc;
    std::int64_t offset = 0;  // source byte: the unit's first, or the junk's first
    std::int64_t length = 0;  // source bytes left out: the unit's, with any junk among its frames, or the junk's
    // The time, the same in the source and the repaired file: of the
    // silent unit, or of the unit that follows the junk.
    std::int64_t tick = 0;
};

struct RepairPlan {
    PlanResult planned;  // one output; error None, or why it is refused
    std::vector<Repair> repairs;
    std::int64_t units = 0;          // units of the repaired file, as many as the source's
    std::int64_t durationTicks = 0;  // its duration: the source's
    std::int64_t keptChanges = 0;  // changes of stream the report holds, all kept
};

// Reported as the walk goes, every few MiB; called on the planner's thread.
class RepairProgress {
public:
    virtual ~RepairProgress() = default;
    virtual void OnPlanned(std::int64_t /*bytesDone*/, std::int64_t /*total*/) {}
};

// Whether the report holds anything a repair changes: any problem but a
// change of stream.
bool NeedsRepair(const CheckReport& report);

// Plans the repaired copy of `source` at `outputPath` from `report`, the
// source's complete check, walking its frames through `reader`. Refused
// with CheckDiffers when the report is not complete or the walk meets other
// frames than the check did, SourceReadFailed when a read fails,
// NoSilentFrame when a damaged unit gives no silent unit, Cancelled when
// `cancel` is set (it is looked at every few MiB), and as every plan is
// (OutputIsSource, OutputNotRegular, SpanTooLarge).
RepairPlan PlanRepair(const Source& source, FrameReader& reader, const CheckReport& report,
                      const std::string& outputPath, RepairProgress* progress = nullptr,
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace engine
