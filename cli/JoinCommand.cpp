// join: whole files one after the other into one output, refused when
// they differ in format, sample rate or layout or one ends in a frame cut
// off, unless --force; then written and listed as every job is.
#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/EngineMessages.h"
#include "cli/JobSteps.h"
#include "cli/OpenedSource.h"
#include "engine/JoinPlanner.h"

namespace cli {
namespace {

// The format name, the layout and then the sample rate, used to show both sides when two sources
// differ.
std::string StreamWords(const engine::StreamParameters& stream) {
    return stream.FormatName() + " " + stream.layout + " at " + std::to_string(stream.sampleRate) + " Hz";
}

}  // namespace

// Sources are opened in the order given and the job stops at the first one that fails, whose
// message OpenOrReport has already printed. The plan then names, by index, the source its error
// concerns.
int RunJoin(const JoinRequest& request) {
    std::vector<std::shared_ptr<const engine::Source>> sources;
    for (const std::string& path : request.sourcePaths) {
        std::shared_ptr<const engine::Source> source = OpenOrReport(path);
        if (!source) return kExitFailed;
        sources.push_back(std::move(source));
    }
    const engine::JoinPlan join = engine::PlanJoin(sources, request.outputPath, request.force);
    const engine::Source& first = *sources.front();
    // at() checks that index, and each message compares this source with the first one.
    const engine::Source& concerned = *sources.at(join.source);
    switch (join.planned.error) {
    case engine::PlanError::None: break;
    case engine::PlanError::SourcesDiffer:
        Report(concerned.path(), "is " + StreamWords(concerned.stream()) + ", not " + StreamWords(first.stream()) +
                                     " as " + first.path() + " is; add --force to join them all the same");
        return kExitFailed;
    case engine::PlanError::SourceTruncated:
        Report(concerned.path(), "its last frame is cut off, which would be a damaged frame in the output; add --force "
                                 "to join it all the same");
        return kExitFailed;
    case engine::PlanError::OutputIsSource:
        Report(request.outputPath, "is " + concerned.path() + ", a file to join; choose another output");
        return kExitFailed;
    case engine::PlanError::OutputNotRegular:
        Report(request.outputPath, "exists and is not a regular file");
        return kExitFailed;
    // Every other plan error gets the generic description, with "nothing to join" for that case.
    default: {
        const PathMessage message = DescribePlanError(first, join.planned, "nothing to join");
        Report(OutputName(request.outputPath), message.what);
        return kExitFailed;
    }
    }
    // With --force, outputs that already exist are neither reported nor refused.
    if (!request.force && ReportExistingOutputs(join.planned.plan)) return kExitFailed;
    nlohmann::ordered_json result;
    result["paths"] = request.sourcePaths;
    // Join makes no frames of its own, so Made stays empty; "paths" keeps the order in which the
    // sources were given.
    return WriteAndList(first, join.planned.plan, {}, request.json, std::move(result));
}

}  // namespace cli
