// A join of whole files: one output made of each source in turn, the
// parts of a split put back together, or recordings of one programme. The
// first source goes in whole, leading bytes and all; each one after it
// from its first unit, so that no leading bytes come between frames and
// the parts of a split join into their source again.
//
// Sources of another format, sample rate or layout than the first's, and
// a source whose last frame is cut off (a frame that would be damaged in
// the middle of the output), are refused unless the join is forced.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/JobPlanner.h"
#include "engine/Source.h"

namespace engine {

struct JoinPlan {
    PlanResult planned;      // error None, or why the join is refused
    std::size_t source = 0;  // the source a refusal concerns
};

// The output at `outputPath` of `sources` in order; the plan's other
// sources are all but the first, which is the job's source.
JoinPlan PlanJoin(const std::vector<std::shared_ptr<const Source>>& sources, const std::string& outputPath,
                  bool force);

// Whether the walk of `source` found its last frame cut off.
bool EndsTruncated(const Source& source);

}  // namespace engine
