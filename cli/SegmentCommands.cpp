// cut with many ranges and split at given times: the ranges and times come
// from the command line or from a file, each remembers where it came from,
// so that a refusal names the range or the line; the engine plans the job
// and the shared steps write it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/EngineMessages.h"
#include "cli/JobSteps.h"
#include "cli/RangeArgument.h"
#include "cli/TimeArgument.h"
#include "cutlist/Excerpt.h"
#include "cutlist/CutList.h"
#include "cutlist/ListFile.h"
#include "cutlist/ListFormats.h"
#include "engine/BreakFinder.h"
#include "engine/PathNames.h"
#include "engine/SegmentPlanner.h"
#include "engine/TimeUnits.h"

namespace cli {
namespace {

// A range or split time, and where it came from: "--range 1:00-2:00",
// "cuts.csv line 4".
struct Origin {
    std::string where;
};

// The most outputs of their own copied behind the walk: each draft holds a
// descriptor open until the writer finishes it.
constexpr std::size_t kMaxSegmentDrafts = 64;

// The whole text of a list file, or nothing after its message.
std::optional<std::string> ReadListFile(const std::string& path) {
    using Error = cutlist::ListFileText::Error;
    cutlist::ListFileText file = cutlist::ReadListFile(path);
    switch (file.error) {
    case Error::None: return std::move(file.text);
    case Error::CannotOpen: Report(path, WithReason("cannot open", file.systemError)); break;
    case Error::CannotRead: Report(path, WithReason("cannot read", file.systemError)); break;
    case Error::NotRegular: Report(path, "not a regular file"); break;
    case Error::TooLarge: Report(path, "too large for a list (more than 16 MiB)"); break;
    }
    return std::nullopt;
}

std::string LineOf(const std::string& path, int line) { return path + " line " + std::to_string(line); }

bool FolderUsable(const std::string& folder) {
    struct stat status;
    if (stat(folder.c_str(), &status) != 0) {
        Report(folder, WithReason("cannot use as the output folder", errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        Report(folder, "not a folder");
        return false;
    }
    return true;
}

std::string StreamWords(const engine::FrameHeader& header) {
    return std::string(header.syntax == engine::Syntax::Ac3 ? "AC3" : "E-AC3") + " " +
           engine::LayoutName(header.acmod, header.FullBandChannels(), header.lfe) + " at " +
           std::to_string(header.sampleRate) + " Hz";
}

// Joins of units of different kinds: said, not refused, since they are the
// source's own units; a player may stumble there.
void ReportJoins(const engine::SegmentPlan& plan) {
    for (const engine::StreamJoin& join : plan.joins)
        Report(OutputName(plan.planned.plan.outputs[join.output].path),
               "note: at " + engine::FormatClockMs(join.tick) + " " + StreamWords(join.before) + " is followed by " +
                   StreamWords(join.after));
}

// The refusal of a plan of segments, in the words of where they came from.
int ReportSegmentRefusal(const engine::Source& source, const engine::SegmentPlan& plan,
                         const std::vector<engine::Segment>& segments, const std::vector<Origin>& origins,
                         const std::string& listName) {
    using engine::PlanError;
    const std::string duration = engine::FormatClockMs(source.durationTicks());
    const auto origin = [&](std::size_t i) { return i < origins.size() ? origins[i].where : source.path(); };
    switch (plan.planned.error) {
    case PlanError::NoSegments: Report(listName, "holds no range"); return kExitFailed;
    case PlanError::SegmentReversed: Report(origin(plan.segment), "starts after it ends"); return kExitFailed;
    case PlanError::SegmentEmpty:
        if (segments[plan.segment].startTick == segments[plan.segment].endTick)
            Report(origin(plan.segment), "starts where it ends: the range is empty");
        else
            Report(origin(plan.segment), "no frame starts in it (a frame lasts " +
                                             engine::FormatClockMs(source.unitTicks()) + "); widen it");
        return kExitFailed;
    case PlanError::SegmentPastEnd:
        Report(origin(plan.segment), "lies past the end of " + source.path() + " (" + duration + ")");
        return kExitFailed;
    case PlanError::SegmentsOverlap:
        Report(origin(plan.segment), "overlaps " + origin(plan.other));
        return kExitFailed;
    case PlanError::NothingOutside:
        Report(source.path(), "the ranges cover all of it: with --invert nothing would be left");
        return kExitFailed;
    default: break;
    }
    const PathMessage message = DescribePlanError(source, plan.planned, "a range holds no frame");
    Report(message.path, message.what);
    return kExitFailed;
}

int RunSegmentPlan(const engine::Source& source, const engine::SegmentPlan& plan, bool force, bool json,
                   engine::OutputDrafts* drafts = nullptr) {
    if (!force && ReportExistingOutputs(plan.planned.plan)) return kExitFailed;
    ReportJoins(plan);
    nlohmann::ordered_json result;
    result["path"] = source.path();
    return WriteAndList(source, plan.planned.plan, {}, json, std::move(result), drafts);
}

// The outputs of a job of ranges as they are known before the walk: the
// ranges joined in the order listed, or each in its own output. What lies
// outside the ranges (--invert) is known only from the whole walk. Only
// the folder of each output's name matters: its draft is made there, and
// renamed to the name the plan gives it.
std::vector<engine::StatedOutput> StatedSegments(const SegmentRequest& request,
                                                 const std::vector<engine::Segment>& segments,
                                                 const std::vector<std::int64_t>& endMilliseconds) {
    std::vector<engine::StatedOutput> outputs;
    if (request.invert || segments.size() > kMaxSegmentDrafts) return outputs;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const engine::StatedOutput::Range range{
            engine::StatedBound::Tick(segments[i].startTick),
            engine::StatedBound::Tick(engine::TicksFromMilliseconds(endMilliseconds[i]))};
        if (!request.each && !outputs.empty()) {
            outputs.back().ranges.push_back(range);
            continue;
        }
        const std::string path =
            request.each ? engine::PathInFolder(request.folder, "segment" + std::to_string(i + 1)) : request.outputPath;
        outputs.push_back({path, {range}});
    }
    return outputs;
}

}  // namespace

int RunSegments(const SegmentRequest& request) {
    if (request.each && !FolderUsable(request.folder)) return kExitFailed;
    std::vector<engine::Segment> segments;
    std::vector<Origin> origins;
    std::vector<std::int64_t> endMilliseconds;
    if (!request.rangesFile.empty()) {
        const std::optional<std::string> text = ReadListFile(request.rangesFile);
        if (!text) return kExitFailed;
        const cutlist::RangeListResult list =
            cutlist::ParseRangeList(*text, request.rangesFile, request.framesPerSecond);
        if (list.error) {
            Report(LineOf(request.rangesFile, list.error->line), list.error->what);
            return kExitFailed;
        }
        if (list.skipped > 0)
            Report(request.rangesFile,
                   "note: " + Counted(list.skipped, "entry", "entries") +
                       " of other actions skipped (only 0, cut, and 3, commercial break, are ranges)");
        if (list.oddMarkLine > 0)
            Report(LineOf(request.rangesFile, list.oddMarkLine),
                   "note: the last mark has no mark to pair with; it is left out");
        for (const cutlist::CutRange& range : list.ranges) {
            segments.push_back({engine::TicksFromMilliseconds(range.startMilliseconds), 0, range.name});
            endMilliseconds.push_back(range.endMilliseconds);
            origins.push_back({LineOf(request.rangesFile, range.line)});
        }
    }
    for (const std::string& text : request.ranges) {
        const ParsedRange range = ParseRange(text);
        segments.push_back({engine::TicksFromMilliseconds(range.startMilliseconds.value_or(0)), 0, {}});
        endMilliseconds.push_back(range.endMilliseconds);
        origins.push_back({"--range " + cutlist::Excerpt(text)});
    }
    // With --breaks nothing is known before the walk: nothing is stated.
    Opened opened = OpenForJobCopying(request.sourcePath, StatedSegments(request, segments, endMilliseconds));
    if (!opened.source) return opened.status;
    const engine::Source& source = *opened.source;
    for (std::size_t i = 0; i < segments.size(); ++i) segments[i].endTick = EndTick(source, endMilliseconds[i]);
    if (request.breaks) {
        // The breaks are known only from the whole walk: they are cut as
        // they are found, at the units where the stream changes.
        const engine::BreakProposals proposals = engine::FindBreaks(source);
        if (proposals.breaks.empty()) {
            Report(source.path(), "no break found: the stream is " + proposals.programme +
                                      " throughout; run quorvane-cli breaks for its silences");
            return kExitFailed;
        }
        for (std::size_t i = 0; i < proposals.breaks.size(); ++i) {
            const engine::ProposedBreak& proposal = proposals.breaks[i];
            segments.push_back({proposal.span.startTick, proposal.span.endTick, {}});
            origins.push_back({"break " + std::to_string(i + 1) + " (" + proposal.why + ")"});
        }
    }

    engine::SegmentJob job{segments, request.invert, request.each, request.outputPath, request.folder};
    const engine::SegmentPlan plan = engine::PlanSegments(source, job);
    if (plan.planned.error != engine::PlanError::None)
        return ReportSegmentRefusal(source, plan, segments, origins,
                                    request.rangesFile.empty() ? source.path() : request.rangesFile);
    return RunSegmentPlan(source, plan, request.force, request.json, &opened.drafts);
}

int RunSplitAt(const SplitAtRequest& request) {
    if (!FolderUsable(request.folder)) return kExitFailed;
    std::vector<std::int64_t> milliseconds;
    std::vector<Origin> origins;
    std::vector<std::string> names;
    std::string firstName;
    if (!request.chaptersFile.empty()) {
        const std::optional<std::string> text = ReadListFile(request.chaptersFile);
        if (!text) return kExitFailed;
        const cutlist::ChapterResult chapters = cutlist::ParseChapters(*text);
        if (chapters.error) {
            Report(LineOf(request.chaptersFile, chapters.error->line), chapters.error->what);
            return kExitFailed;
        }
        // A chapter at the start names the first part; every other one is
        // where a part begins.
        for (const cutlist::Chapter& chapter : chapters.chapters) {
            if (chapter.startMilliseconds == 0) {
                firstName = chapter.name;
                continue;
            }
            milliseconds.push_back(chapter.startMilliseconds);
            names.push_back(chapter.name);
            origins.push_back({LineOf(request.chaptersFile, chapter.line)});
        }
    }
    for (const std::string& text : request.at) {
        const ParsedTimes times = ParseTimeList(text);
        for (const std::int64_t time : times.milliseconds.value_or(std::vector<std::int64_t>{})) {
            milliseconds.push_back(time);
            names.emplace_back();
            origins.push_back({"--at " + engine::FormatClockMs(engine::TicksFromMilliseconds(time))});
        }
    }
    const Opened opened = OpenForJob(request.sourcePath);
    if (!opened.source) return kExitFailed;
    const engine::Source& source = *opened.source;
    std::vector<engine::SplitPoint> points;
    for (std::size_t i = 0; i < milliseconds.size(); ++i)
        points.push_back({engine::TicksFromMilliseconds(milliseconds[i]), names[i]});
    const engine::SegmentPlan plan = engine::PlanSplitAt(source, points, request.folder, firstName);
    const std::string duration = engine::FormatClockMs(source.durationTicks());
    const auto origin = [&](std::size_t i) { return i < origins.size() ? origins[i].where : source.path(); };
    switch (plan.planned.error) {
    case engine::PlanError::None: return RunSegmentPlan(source, plan, request.force, request.json);
    case engine::PlanError::SplitPointOutside:
        Report(origin(plan.segment), "at " + engine::FormatClockMs(points[plan.segment].tick) + " lies outside " +
                                         source.path() + ", which lasts " + duration +
                                         ": split times go after its start and before its end");
        return kExitFailed;
    case engine::PlanError::SplitPointsNotIncreasing:
        Report(origin(plan.segment), "must come after " + origin(plan.segment - 1) + ", the time before it");
        return kExitFailed;
    case engine::PlanError::EmptyRange:
        Report(origin(plan.segment), "no frame starts between it and " +
                                         (plan.segment == 0 ? std::string("the start") : origin(plan.segment - 1)) +
                                         " (a frame lasts " + engine::FormatClockMs(source.unitTicks()) + ")");
        return kExitFailed;
    default: {
        const PathMessage message = DescribePlanError(source, plan.planned, "a part would hold no frame");
        Report(message.path, message.what);
        return kExitFailed;
    }
    }
}

}  // namespace cli
