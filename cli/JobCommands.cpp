// cut, split and delay: plan the job with the engine, refuse what it
// refuses, keep existing files unless --force, then write with progress
// and a way to stop, into files or, with -o -, into standard output, and
// list what was written, as lines or as one JSON result. Also the steps
// the repair shares with them.
#include <signal.h>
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
#include "cli/JsonText.h"
#include "cli/OpenedSource.h"
#include "engine/DelayPlanner.h"
#include "engine/JobPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/PartNames.h"
#include "engine/PathNames.h"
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
    if (StreamDescriptor() >= 0) return ReportInterrupted("interrupted; the stream on standard output is incomplete");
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

// The reader of the stream went away: the write that found its pipe
// closed failed, or the signal came first. Nothing is wrong with the job,
// and there is nobody to tell; the status says it as the shell says it of
// `cat` in the same place.
bool StreamReaderLeft(const engine::WriteResult& result) {
    if (StreamDescriptor() < 0) return false;
    return InterruptScope::ReceivedSignal() == SIGPIPE ||
           (result.error == engine::WriteError::WriteFailed && result.systemError == EPIPE);
}

}  // namespace

int Write(const engine::Source& source, const engine::JobPlan& plan, const Made& made, std::vector<Written>* written,
          engine::OutputDrafts* drafts) {
    engine::CancelFlag cancel{false};
    JobProgress progress(source, plan, ShowProgress());
    progress.SetMade(made.units, made.ticks, made.note);
    progress.ListOutputs(written == nullptr);
    const int stream = StreamDescriptor();
    engine::WriteResult result;
    {
        InterruptScope interrupts(cancel);
        result = stream >= 0 ? engine::WritePlanToDescriptor(source.path(), source.identity(), plan, stream,
                                                             &progress, &cancel)
                             : engine::WritePlan(source.path(), source.identity(), plan, &progress, &cancel, drafts);
    }
    progress.Finish();
    if (StreamReaderLeft(result)) return kExitSignalBase + SIGPIPE;
    if (result.error == engine::WriteError::Cancelled) return ReportCancelled(plan, result);
    if (result.error != engine::WriteError::None) {
        const PathMessage message = DescribeWriteError(source, plan, result);
        Report(message.path, message.what);
        if (stream >= 0 && progress.BytesDone() > 0)
            Report(OutputName({}), "the stream written there is incomplete; do not use it");
        if (stream < 0 && result.outputsFinished > 0)
            Report("finished before the error: " + JoinPaths(result.finishedPaths));
        return kExitFailed;
    }
    if (written != nullptr)
        for (std::size_t i = 0; i < result.finishedPaths.size(); ++i) {
            const OutputLength length = MeasureOutput(source, plan.outputs[i], made.units, made.ticks);
            written->push_back({result.finishedPaths[i], length.units, length.ticks, plan.outputs[i].Size()});
        }
    return kExitOk;
}

nlohmann::ordered_json WrittenJson(const Written& output) {
    nlohmann::ordered_json item;
    // null for the stream, which has no path.
    item["path"] = output.path.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(output.path);
    item["frames"] = output.units;
    item["duration"] = static_cast<double>(output.ticks) / engine::kTicksPerSecond;
    item["duration_text"] = engine::FormatClockMs(output.ticks);
    item["bytes"] = output.bytes;
    return item;
}

int WriteAndList(const engine::Source& source, const engine::JobPlan& plan, const Made& made, bool json,
                 nlohmann::ordered_json result, engine::OutputDrafts* drafts) {
    if (!json) return Write(source, plan, made, nullptr, drafts);
    std::vector<Written> written;
    if (const int status = Write(source, plan, made, &written, drafts); status != kExitOk) return status;
    nlohmann::ordered_json outputs = nlohmann::ordered_json::array();
    for (const Written& output : written) outputs.push_back(WrittenJson(output));
    result["outputs"] = std::move(outputs);
    std::printf("%s\n", JsonText(result).c_str());
    return kExitOk;
}

namespace {

// The most outputs copied behind the walk.
constexpr long long kMaxDrafts = 64;

// Opens the source again for reading: the opened source, or none after
// its message.
Opened& Reopen(Opened& opened) {
    opened.status = kExitFailed;
    if (!opened.source) return opened;
    opened.access = std::make_unique<engine::SourceAccess>(*opened.source);
    if (opened.access->status() != engine::SourceAccess::Status::Ok) {
        Report(opened.source->path(), DescribeAccess(opened.access->status()));
        opened.source.reset();
        opened.drafts.clear();
    }
    return opened;
}

}  // namespace

Opened OpenForJob(const std::string& path) {
    Opened opened;
    opened.source = OpenOrReport(path);
    return std::move(Reopen(opened));
}

Opened OpenForJobCopying(const std::string& path, std::vector<engine::StatedOutput> stated) {
    // Standard output takes the job's bytes in order, after the walk.
    if (stated.empty() || StreamDescriptor() >= 0) return OpenForJob(path);
    Opened opened;
    engine::CancelFlag cancel{false};
    {
        engine::CopyBehindWalk copying(path, std::move(stated));
        InterruptScope interrupts(cancel);
        engine::OpenResult result = engine::OpenSource(path, &copying, &cancel);
        if (result.source && !cancel.load()) opened.drafts = copying.TakeDrafts(result.source->identity(), &cancel);
        if (cancel.load()) {
            // The drafts go with `copying` and `opened`.
            opened.drafts.clear();
            opened.status = ReportInterrupted("interrupted; no output was finished");
            return opened;
        }
        if (!result.source) Report(path, DescribeOpenError(result));
        opened.source = std::move(result.source);
    }
    return std::move(Reopen(opened));
}

namespace {

// --json's result of a job on one source, before its outputs.
nlohmann::ordered_json SourceResult(const engine::Source& source) {
    nlohmann::ordered_json result;
    result["path"] = source.path();
    return result;
}

// The steps after planning, shared by every job.
int RunPlanned(const engine::Source& source, const engine::PlanResult& planned, bool force, bool json,
               const std::string& emptyRange, const Made& made = {},
               nlohmann::ordered_json result = nlohmann::ordered_json(), engine::OutputDrafts* drafts = nullptr) {
    if (planned.error != engine::PlanError::None) {
        const PathMessage message = DescribePlanError(source, planned, emptyRange);
        Report(message.path, message.what);
        return kExitFailed;
    }
    // Checked for all outputs before the first is written, so that a
    // refused job leaves no part behind.
    if (!force && ReportExistingOutputs(planned.plan)) return kExitFailed;
    return WriteAndList(source, planned.plan, made, json, result.is_null() ? SourceResult(source) : result, drafts);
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
    const std::string amount = Counted(frames, "frame", "frames");
    const std::string ticks = engine::FormatClockMs(delay.appliedTicks < 0 ? -delay.appliedTicks : delay.appliedTicks);
    if (delay.units > 0)
        return {delay.units, delay.appliedTicks, "; " + amount + " of silence (" + ticks + ") in front"};
    if (delay.units < 0) return {0, 0, "; the first " + amount + " (" + ticks + ") dropped"};
    return {0, 0, "; unchanged: --by is less than half a frame (" + engine::FormatClockMs(source.unitTicks()) + ")"};
}

// The parts of a split into `count` of equal size, as they are known
// before the walk. Only the folder of a part's name matters: its draft is
// made there, and renamed to the name the plan gives it.
std::vector<engine::StatedOutput> EqualParts(const std::string& sourcePath, long long count,
                                             const std::string& folder) {
    std::vector<engine::StatedOutput> parts;
    // Each draft holds a descriptor open until the writer finishes it: a
    // split into very many parts is written the ordinary way.
    if (count < 1 || count > kMaxDrafts) return parts;
    const std::string extension = engine::OutputExtension(engine::Syntax::Ac3, sourcePath);
    for (long long k = 0; k < count; ++k)
        parts.push_back({engine::PathInFolder(folder, engine::PartFileName(sourcePath, k, count, extension)),
                         {{engine::StatedBound::Share(k, count),
                           k + 1 == count ? engine::StatedBound::End() : engine::StatedBound::Share(k + 1, count)}}});
    return parts;
}

}  // namespace

int RunCut(const CutRequest& request) {
    const std::int64_t from = engine::TicksFromMilliseconds(request.fromMilliseconds);
    Opened opened = OpenForJobCopying(
        request.sourcePath,
        {{request.outputPath,
          {{engine::StatedBound::Tick(from),
            engine::StatedBound::Tick(engine::TicksFromMilliseconds(request.toMilliseconds))}}}});
    if (!opened.source) return opened.status;
    const engine::Source& source = *opened.source;
    const engine::PlanResult planned =
        engine::PlanCut(source, from, EndTick(source, request.toMilliseconds), request.outputPath);
    return RunPlanned(source, planned, request.force, request.json,
                      "no frame starts between --from and --to; widen the range", {}, {}, &opened.drafts);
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
    if (request.parts) {
        const long long count = *request.parts;
        Opened opened = OpenForJobCopying(request.sourcePath, EqualParts(request.sourcePath, count, request.folder));
        if (!opened.source) return opened.status;
        const engine::Source& source = *opened.source;
        const std::string refusal = engine::EqualPartsRefusal(source, count);
        return RunPlanned(source, engine::PlanEqualParts(source, count, request.folder), request.force,
                          request.json, refusal, {}, {}, &opened.drafts);
    }
    const Opened opened = OpenForJob(request.sourcePath);
    if (!opened.source) return kExitFailed;
    const engine::Source& source = *opened.source;
    const std::int64_t partTicks = engine::TicksFromMilliseconds(*request.everyMilliseconds);
    const std::string refusal = engine::TimedPartsRefusal(source, partTicks);
    return RunPlanned(source, engine::PlanPartsByDuration(source, partTicks, request.folder), request.force,
                      request.json, refusal);
}

int RunDelay(const DelayRequest& request) {
    const Opened opened = OpenForJob(request.sourcePath);
    if (!opened.source) return kExitFailed;
    const engine::Source& source = *opened.source;
    const engine::DelayPlan delay = engine::PlanDelay(
        source, opened.access->reader(), engine::TicksFromMilliseconds(request.byMilliseconds), request.outputPath);
    // The delay applied, signed as --by is: later (frames of silence in
    // front) or earlier (frames dropped).
    nlohmann::ordered_json result = SourceResult(source);
    result["delay"]["frames"] = delay.units;
    result["delay"]["duration"] = static_cast<double>(delay.appliedTicks) / engine::kTicksPerSecond;
    return RunPlanned(source, delay.planned, request.force, request.json, "nothing would be left",
                      DelayMade(source, delay), std::move(result));
}

}  // namespace cli
