// cut, split and delay: plan the job with the engine, refuse what it
// refuses, keep existing files unless --force, then write with progress
// and a way to stop. Also the steps the repair shares with them.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/EngineMessages.h"
#include "cli/Interrupt.h"
#include "cli/JobProgress.h"
#include "cli/JobSteps.h"
#include "cli/OpenedSource.h"
#include "engine/DelayPlanner.h"
#include "engine/JobPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/SourceAccess.h"
#include "engine/TimeUnits.h"

namespace cli {

// Every output that already exists, said once each. A name that exists in
// any form counts, a dangling link included: writing through it would
// create a file the user did not name.
bool ReportExistingOutputs(const engine::JobPlan& plan) {
    bool any = false;
    for (const engine::PlannedOutput& output : plan.outputs) {
        struct stat status;
        if (lstat(output.path.c_str(), &status) != 0) continue;
        Report(output.path, "already exists; add --force to replace it");
        any = true;
    }
    return any;
}

int ReportInterrupted(const std::string& what) {
    Report(what);
    const int signal = InterruptScope::ReceivedSignal();
    return kExitSignalBase + (signal != 0 ? signal : 2);
}

namespace {

std::string JoinPaths(const std::vector<std::string>& paths) {
    std::string joined;
    for (const std::string& path : paths) joined += (joined.empty() ? "" : ", ") + path;
    return joined;
}

int ReportCancelled(const engine::JobPlan& plan, const engine::WriteResult& result) {
    const std::size_t total = plan.outputs.size();
    std::string what = "interrupted; ";
    if (result.outputsFinished == 0)
        what += "no output was finished";
    else
        what += "finished " + std::to_string(result.outputsFinished) + " of " + std::to_string(total) + ": " +
                JoinPaths(result.finishedPaths);
    if (result.outputsFinished < total)
        what += "; the unfinished " + plan.outputs[result.outputsFinished].path + " was removed";
    return ReportInterrupted(what);
}

}  // namespace

int Write(const engine::Source& source, const engine::JobPlan& plan, const Made& made,
          std::vector<std::string>* finishedPaths) {
    engine::CancelFlag cancel{false};
    JobProgress progress(source, plan, ShowProgress());
    progress.SetMade(made.units, made.ticks, made.note);
    progress.ListOutputs(finishedPaths == nullptr);
    engine::WriteResult result;
    {
        InterruptScope interrupts(cancel);
        result = engine::WritePlan(source.path(), source.identity(), plan, &progress, &cancel);
    }
    progress.Finish();
    if (result.error == engine::WriteError::Cancelled) return ReportCancelled(plan, result);
    if (result.error != engine::WriteError::None) {
        const PathMessage message = DescribeWriteError(source, plan, result);
        Report(message.path, message.what);
        if (result.outputsFinished > 0) Report("finished before the error: " + JoinPaths(result.finishedPaths));
        return kExitFailed;
    }
    if (finishedPaths != nullptr) *finishedPaths = result.finishedPaths;
    return kExitOk;
}

Opened OpenForJob(const std::string& path) {
    Opened opened;
    opened.source = OpenOrReport(path);
    if (!opened.source) return opened;
    opened.access = std::make_unique<engine::SourceAccess>(*opened.source);
    if (opened.access->status() != engine::SourceAccess::Status::Ok) {
        Report(path, DescribeAccess(opened.access->status()));
        opened.source.reset();
    }
    return opened;
}

namespace {

// The steps after planning, shared by every job.
int RunPlanned(const engine::Source& source, const engine::PlanResult& planned, bool force,
               const std::string& emptyRange, const Made& made = {}) {
    if (planned.error != engine::PlanError::None) {
        const PathMessage message = DescribePlanError(source, planned, emptyRange);
        Report(message.path, message.what);
        return kExitFailed;
    }
    // Checked for all outputs before the first is written, so that a
    // refused job leaves no part behind.
    if (!force && ReportExistingOutputs(planned.plan)) return kExitFailed;
    return Write(source, planned.plan, made);
}

}  // namespace

// info shows the duration rounded to the millisecond; that time typed back
// means the end of the source, not a point just past it.
std::int64_t EndTick(const engine::Source& source, std::int64_t milliseconds) {
    const std::int64_t tick = engine::TicksFromMilliseconds(milliseconds);
    const std::int64_t duration = source.durationTicks();
    return tick > duration && milliseconds == engine::MillisecondsOf(duration) ? duration : tick;
}

namespace {

// What the delay did in whole frames: the time asked for is rounded to
// them, and people should see by how much.
Made DelayMade(const engine::Source& source, const engine::DelayPlan& delay) {
    const std::int64_t frames = delay.units < 0 ? -delay.units : delay.units;
    const std::string amount = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
    const std::string ticks = engine::FormatClockMs(delay.appliedTicks < 0 ? -delay.appliedTicks : delay.appliedTicks);
    if (delay.units > 0)
        return {delay.units, delay.appliedTicks, "; " + amount + " of silence (" + ticks + ") in front"};
    if (delay.units < 0) return {0, 0, "; the first " + amount + " (" + ticks + ") dropped"};
    return {0, 0, "; unchanged: --by is less than half a frame (" + engine::FormatClockMs(source.unitTicks()) + ")"};
}

std::string PartsWord(long long count) { return std::to_string(count) + (count == 1 ? " part" : " parts"); }

}  // namespace

int RunCut(const CutRequest& request) {
    const Opened opened = OpenForJob(request.sourcePath);
    if (!opened.source) return kExitFailed;
    const engine::Source& source = *opened.source;
    const engine::PlanResult planned =
        engine::PlanCut(source, engine::TicksFromMilliseconds(request.fromMilliseconds),
                        EndTick(source, request.toMilliseconds), request.outputPath);
    return RunPlanned(source, planned, request.force, "no frame starts between --from and --to; widen the range");
}

int RunSplit(const SplitRequest& request) {
    struct stat folder;
    if (stat(request.folder.c_str(), &folder) != 0) {
        Report(request.folder, WithReason("cannot use as the output folder", errno));
        return kExitFailed;
    }
    if (!S_ISDIR(folder.st_mode)) {
        Report(request.folder, "not a folder");
        return kExitFailed;
    }
    const Opened opened = OpenForJob(request.sourcePath);
    if (!opened.source) return kExitFailed;
    const engine::Source& source = *opened.source;
    const long long frames = source.unitCount();
    if (request.parts) {
        const long long count = *request.parts;
        const std::string refusal = "cannot be split into " + PartsWord(count) +
                                    " of about equal size: one would hold no frame (it has " + std::to_string(frames) +
                                    " frames)";
        return RunPlanned(source, engine::PlanEqualParts(source, count, request.folder),
                          request.force, refusal);
    }
    const std::int64_t partTicks = engine::TicksFromMilliseconds(*request.everyMilliseconds);
    const std::string refusal = "cannot be split every " + engine::FormatClockMs(partTicks) +
                                ": a part would hold no frame (a frame lasts " +
                                engine::FormatClockMs(source.unitTicks()) + ")";
    return RunPlanned(source, engine::PlanPartsByDuration(source, partTicks, request.folder),
                      request.force, refusal);
}

int RunDelay(const DelayRequest& request) {
    const Opened opened = OpenForJob(request.sourcePath);
    if (!opened.source) return kExitFailed;
    const engine::Source& source = *opened.source;
    const engine::DelayPlan delay = engine::PlanDelay(
        source, opened.access->reader(), engine::TicksFromMilliseconds(request.byMilliseconds), request.outputPath);
    return RunPlanned(source, delay.planned, request.force, "nothing would be left", DelayMade(source, delay));
}

}  // namespace cli
