/*
 * Builds a join plan. Unless forced, every source must share the first one's stream kind and none
 * may end truncated. The output is then made of one file piece per source in order, with unit
 * counts and ticks summed. Finally the total span is checked against the limit, and the output
 * path is checked against each source in turn.
 */
#include "engine/JoinPlanner.h"

#include "engine/OutputWriter.h"

namespace engine {
namespace {

// The refusal's output index stays 0; which source caused it is carried in `plan.source`.
JoinPlan Refuse(PlanError error, std::size_t source) {
    JoinPlan plan;
    plan.planned = PlanResult::Refused(error);
    plan.source = source;
    return plan;
}

}  // namespace

bool EndsTruncated(const Source& source) {
    for (const StreamProblem& problem : source.damage())
        if (problem.kind == StreamProblem::Kind::Truncated) return true;
    return false;
}

JoinPlan PlanJoin(const std::vector<std::shared_ptr<const Source>>& sources, const std::string& outputPath,
                  bool force) {
    if (sources.empty()) return Refuse(PlanError::EmptyRange, 0);
    if (!force) {
        for (std::size_t k = 0; k < sources.size(); ++k) {
            // Every source is compared with source 0, so `k == 0` always passes.
            if (sources[0]->stream().kind != sources[k]->stream().kind) return Refuse(PlanError::SourcesDiffer, k);
            if (EndsTruncated(*sources[k])) return Refuse(PlanError::SourceTruncated, k);
        }
    }
    JoinPlan join;
    PlannedOutput output;
    output.path = outputPath;
    output.ticks = 0;
    std::int64_t span = 0;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const Source& source = *sources[k];
        // Only the first source keeps its leading bytes.
        const std::int64_t begin = k == 0 ? 0 : source.firstFrameOffset();
        output.pieces.push_back(Piece::FromFile(k, begin, source.size()));
        output.unitCount += source.unitCount();
        output.ticks += source.durationTicks();
        // Leading bytes of every source, the first included, are left out of the span.
        span += source.size() - source.firstFrameOffset();
        // Piece file index `k` matches `otherSources[k - 1]`, opened at descriptor slot `k`.
        if (k > 0) join.planned.plan.otherSources.push_back({source.path(), source.identity()});
    }
    if (span > kMaxOutputSpan) return Refuse(PlanError::SpanTooLarge, 0);
    for (std::size_t k = 0; k < sources.size(); ++k) {
        switch (CheckOutputPath(outputPath, sources[k]->identity())) {
        case WriteError::OutputIsSource: return Refuse(PlanError::OutputIsSource, k);
        case WriteError::OutputNotRegular: return Refuse(PlanError::OutputNotRegular, k);
        default: break;
        }
    }
    join.planned.plan.outputs.push_back(std::move(output));
    return join;
}

}  // namespace engine
