/*
 * Turns the engine's error codes for opening, re-reading, planning and writing into the short
 * sentences that Report prints after a path. The reasons for opening and access are plain strings
 * about the source. The reasons for planning and writing come as a PathMessage, because they also
 * decide which path the sentence follows: the source, one of the plan's outputs, or, for a write,
 * one of a join's other sources. Each switch ends in a fallback sentence, reached by the codes
 * that are not failures and by any value the switch does not name.
 */
#include "cli/EngineMessages.h"

#include "cli/Diagnostics.h"
#include "engine/TimeUnits.h"

namespace cli {
namespace {

// A source that is no longer the file that was measured: cut short or
// rewritten by another program since it was opened, or while it was.
constexpr char kSourceChanged[] = "changed since it was opened; run the command again";

}  // namespace

std::string DescribeOpenError(const engine::OpenResult& opened) {
    using engine::OpenError;
    // Read once so that CannotOpen and CannotRead can both add the system's reason; when it is 0,
    // WithReason gives back the words alone.
    const int systemError = opened.systemError;
    switch (opened.error) {
    case OpenError::None: break;
    case OpenError::CannotOpen: return WithReason("cannot open", systemError);
    case OpenError::NotRegularFile: return "not a regular file";
    case OpenError::CannotRead: return WithReason("cannot read", systemError);
    case OpenError::NoFrames: return "no AC3 or E-AC3 frames found at its start";
    case OpenError::ReservedSampleRate: return "its first frame has a reserved sample rate code";
    case OpenError::NotAStream:
        return "not an AC3 or E-AC3 stream: most of it lies between stray frames, not in a chain of them";
    case OpenError::Cancelled: return "stopped while reading it";
    case OpenError::Changed: return kSourceChanged;
    case OpenError::Container:
        // "is a Matroska file, not an AC3 stream: extract its audio track
        // first (for example with mkvextract)".
        return std::string("is ") + engine::ContainerPhrase(opened.container) +
               ", not an AC3 stream: " + engine::ContainerHint(opened.container);
    }
    return "cannot open";
}

std::string DescribeAccess(engine::SourceAccess::Status status) {
    switch (status) {
    case engine::SourceAccess::Status::Ok: break;
    case engine::SourceAccess::Status::CannotOpen: return "cannot open it again to read it";
    case engine::SourceAccess::Status::Changed: return "changed while it was being opened; try again";
    }
    return "cannot read";
}

PathMessage DescribePlanError(const engine::Source& source, const engine::PlanResult& planned,
                              const std::string& emptyRange) {
    using engine::PlanError;
    const std::string& sourcePath = source.path();
    // Formatted once as a clock time, for the several refusals that quote how long the source
    // lasts.
    const std::string duration = engine::FormatClockMs(source.durationTicks());
    // planned.output is an index into the plan's outputs. When it points past them, for example 5
    // in a plan of 3 outputs, the message follows the source instead. An output held as an empty
    // path reads "standard output".
    const std::string outputPath = planned.output < planned.plan.outputs.size()
                                       ? OutputName(planned.plan.outputs[planned.output].path)
                                       : sourcePath;
    switch (planned.error) {
    case PlanError::None: break;
    case PlanError::StartNotBeforeDuration:
        // A --from equal to the duration is refused as well: for a 10:00.000 source, --from
        // 10:00.000 is not before the end.
        return {sourcePath, "--from is at or past the end of the source (" + duration + ")"};
    case PlanError::EndPastDuration: return {sourcePath, "--to is past the end of the source (" + duration + ")"};
    case PlanError::StartNotBeforeEnd: return {sourcePath, "--from must come before --to"};
    case PlanError::NoOutputFolder: return {sourcePath, "no output folder given"};
    case PlanError::NoParts: return {sourcePath, "the number of parts must be 1 or more"};
    case PlanError::PartTooShort: return {sourcePath, "the length of a part must be more than 0"};
    case PlanError::EmptyRange: return {sourcePath, emptyRange};
    case PlanError::SpanTooLarge:
        // These refusals are about a single output, so they follow outputPath rather than the
        // source.
        return {outputPath, "would hold more than " + std::to_string(engine::kMaxOutputSpan) +
                                " bytes of the source, the most one output may hold"};
    case PlanError::OutputIsSource: return {outputPath, "is the source itself; choose another output"};
    case PlanError::OutputNotRegular: return {outputPath, "exists and is not a regular file"};
    case PlanError::DelayPastEnd:
        return {sourcePath, "--by would drop every frame (the source lasts " + duration + ")"};
    case PlanError::DelayOverAnHour: return {sourcePath, "--by would put more than an hour of silence in front"};
    case PlanError::NoSilentFrame:
        return {sourcePath, "cannot make a silent frame like its first frames, so it cannot be delayed"};
    // The jobs of many ranges say which range; these are the plain words.
    case PlanError::NoSegments: return {sourcePath, "no range given"};
    case PlanError::SegmentReversed: return {sourcePath, "a range starts after it ends"};
    case PlanError::SegmentEmpty: return {sourcePath, "a range holds no frame"};
    case PlanError::SegmentPastEnd: return {sourcePath, "a range lies past the end of the source (" + duration + ")"};
    case PlanError::SegmentsOverlap: return {sourcePath, "two ranges overlap"};
    case PlanError::NothingOutside: return {sourcePath, "the ranges cover the whole source: nothing lies outside them"};
    case PlanError::SplitPointsNotIncreasing: return {sourcePath, "each split time must come after the one before"};
    case PlanError::SplitPointOutside:
        return {sourcePath, "a split time lies outside the source (after 0 and before " + duration + ")"};
    case PlanError::SourcesDiffer: return {sourcePath, "the files to join differ in format, sample rate or layout"};
    case PlanError::SourceTruncated: return {sourcePath, "its last frame is cut off"};
    case PlanError::SourceReadFailed: return {sourcePath, "a read failed; nothing was written"};
    case PlanError::CheckDiffers:
        return {sourcePath, "its frames are not those the check found; run the command again"};
    case PlanError::Cancelled: return {sourcePath, "interrupted; nothing was written"};
    }
    return {sourcePath, "refused"};
}

PathMessage DescribeWriteError(const engine::Source& source, const engine::JobPlan& plan,
                               const engine::WriteResult& result) {
    using engine::WriteError;
    // Checked against the plan the same way as in DescribePlanError: an index past the outputs
    // makes the message follow the source.
    const std::string outputPath =
        result.failedOutput < plan.outputs.size() ? OutputName(plan.outputs[result.failedOutput].path) : source.path();
    // A join reads other files besides the source.
    const std::string& sourcePath = result.failedSource > 0 && result.failedSource <= plan.otherSources.size()
                                        ? plan.otherSources[result.failedSource - 1].path
                                        : source.path();
    switch (result.error) {
    case WriteError::None:
    // The job reports Cancelled itself, together with what it finished. Here it only reaches the
    // fallback sentence, as None does.
    case WriteError::Cancelled: break;
    case WriteError::SourceUnreadable:
        return {sourcePath, WithReason("cannot open it again to read it", result.systemError)};
    case WriteError::SourceChanged: return {sourcePath, kSourceChanged};
    case WriteError::SourceShortRead:
        // With no system error, the read did not fail but came up short, and the words put this as
        // the source having ended early.
        return {sourcePath, result.systemError != 0 ? WithReason("read failed", result.systemError)
                                                       : "ended before the frames being copied did (did it shrink?)"};
    case WriteError::OutputNotRegular: return {outputPath, "exists and is not a regular file"};
    case WriteError::OutputIsSource: return {outputPath, "is the source itself; choose another output"};
    case WriteError::CannotCreate:
        return {outputPath, WithReason("cannot create a file in its folder", result.systemError)};
    case WriteError::WriteFailed: return {outputPath, WithReason("write failed", result.systemError)};
    }
    return {outputPath, "write failed"};
}

}  // namespace cli
