// repair: the check, then a repaired copy planned from what it found and
// written like every other output; then what was replaced and where, and
// the copy's frames and duration. A source with nothing to repair is said
// to be so, and nothing is written.
#include <unistd.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/EngineMessages.h"
#include "cli/Interrupt.h"
#include "cli/JobProgress.h"
#include "cli/JsonText.h"
#include "cli/JobSteps.h"
#include "engine/OutputWriter.h"
#include "engine/RepairPlanner.h"
#include "engine/TimeUnits.h"

namespace cli {
namespace {

using engine::Repair;

// Any action other than Dropped is named "replaced"; this word fills the JSON "action" field.
const char* ActionName(const Repair& repair) { return repair.action == Repair::Action::Dropped ? "dropped" : "replaced"; }

// Gives the text table's last column: a dropped repair is just "dropped", and a replaced one is
// worded by the kind of problem, Junk and Damaged each having their own sentence.
const char* Explain(const Repair& repair) {
    if (repair.action == Repair::Action::Dropped) return "dropped";
    if (repair.kind == engine::StreamProblem::Kind::Junk) return "a frame lost to junk: replaced by a silent frame";
    if (repair.kind == engine::StreamProblem::Kind::Damaged)
        return "a frame whose header was hit: replaced by a silent frame at its time";
    return "replaced by a silent frame";
}

// JSON times are fractional seconds, so ticks are divided as a double: a tick count of half of
// kTicksPerSecond gives 0.5.
double Seconds(std::int64_t ticks) { return static_cast<double>(ticks) / engine::kTicksPerSecond; }

// The changes of stream the output keeps.
std::string OutputNote(const engine::RepairPlan& plan) {
    std::string note;
    // The leading "; " attaches the note after the duration on the "wrote" line; with no kept
    // changes the note is empty and the line ends at the duration.
    if (plan.keptChanges > 0) note += "; " + Counted(plan.keptChanges, "change", "changes") + " of stream kept";
    return note;
}

// Prints three parts: a first line with the check's frame count and the number of repairs, then
// one row per repair under a header, then the "wrote" line with the frames and duration of the
// planned output rather than of the source.
void PrintText(const engine::Source& source, const engine::CheckReport& report, const engine::RepairPlan& plan,
               const std::string& outputPath) {
    std::printf("%s: %s, %s\n", source.path().c_str(), Counted(report.units, "frame", "frames").c_str(),
                Counted(static_cast<std::int64_t>(plan.repairs.size()), "repair", "repairs").c_str());
    // The header's widths match the row format below, so each title sits over its column.
    std::printf("  %-12s  %12s  %10s  kind\n", "time", "offset", "length");
    for (const Repair& repair : plan.repairs)
        std::printf("  %-12s  %12lld  %10lld  %-9s  %s\n", engine::FormatClockMs(repair.tick).c_str(),
                    static_cast<long long>(repair.offset), static_cast<long long>(repair.length),
                    engine::ProblemKindName(repair.kind), Explain(repair));
    std::printf("wrote %s: %s, %s%s\n", OutputName(outputPath).c_str(), Counted(plan.units, "frame", "frames").c_str(),
                engine::FormatClockMs(plan.durationTicks).c_str(), OutputNote(plan).c_str());
}

// A null plan means nothing was repaired: "repairs" stays an empty array and "output" is null.
// ordered_json keeps insertion order, so keys appear as path, frames, repairs, output.
void PrintJson(const engine::Source& source, const engine::CheckReport& report, const engine::RepairPlan* plan,
               const Written& written) {
    nlohmann::ordered_json repairs = nlohmann::ordered_json::array();
    if (plan != nullptr) {
        for (const Repair& repair : plan->repairs) {
            nlohmann::ordered_json item;
            item["kind"] = engine::ProblemKindName(repair.kind);
            item["action"] = ActionName(repair);
            item["offset"] = repair.offset;
            item["length"] = repair.length;
            item["time"] = Seconds(repair.tick);
            repairs.push_back(std::move(item));
        }
    }
    nlohmann::ordered_json out;
    out["path"] = source.path();
    out["frames"] = report.units;
    out["repairs"] = std::move(repairs);
    if (plan == nullptr) {
        out["output"] = nullptr;
    } else {
        nlohmann::ordered_json output;
        output["path"] = written.path;
        output["frames"] = plan->units;
        output["duration"] = Seconds(plan->durationTicks);
        output["duration_text"] = engine::FormatClockMs(plan->durationTicks);
        // The byte count comes from what Write reported, not from the plan.
        output["bytes"] = written.bytes;
        output["changes_kept"] = plan->keptChanges;
        out["output"] = std::move(output);
    }
    std::printf("%s\n", JsonText(out).c_str());
}

// For JSON this goes through PrintJson with no plan and an empty Written, so both output modes
// share one shape.
void PrintNothingToRepair(const engine::Source& source, const engine::CheckReport& report, bool json) {
    if (json) {
        PrintJson(source, report, nullptr, {});
        return;
    }
    std::printf("%s: %s, ", source.path().c_str(), Counted(report.units, "frame", "frames").c_str());
    // Problems the check found are still counted here, worded as changes of stream, even though
    // none of them called for repair.
    if (!report.problems.empty())
        std::printf("%s of stream, ",
                    Counted(static_cast<std::int64_t>(report.problems.size()), "change", "changes").c_str());
    std::printf("nothing to repair\n");
}

// Refusals that need no reading: the output is the source, or something
// that is no regular file, or exists already without --force.
bool OutputRefused(const engine::Source& source, const RepairRequest& request) {
    // Builds a one-output plan only so that DescribePlanError and ReportExistingOutputs, which
    // take plans, can word the refusal. Returns true after reporting.
    engine::PlanResult refused;
    // One output at the requested path, with its other fields empty or zero.
    refused.plan.outputs.push_back({request.outputPath, {}, 0, 0});
    switch (engine::CheckOutputPath(request.outputPath, source.identity())) {
    case engine::WriteError::OutputIsSource: refused.error = engine::PlanError::OutputIsSource; break;
    case engine::WriteError::OutputNotRegular: refused.error = engine::PlanError::OutputNotRegular; break;
    // Other results of CheckOutputPath do not refuse here; any later trouble surfaces when
    // planning or writing.
    default: break;
    }
    if (refused.error != engine::PlanError::None) {
        const PathMessage message = DescribePlanError(source, refused, {});
        Report(message.path, message.what);
        return true;
    }
    // With --force an existing output is not checked and is written over later.
    return !request.force && ReportExistingOutputs(refused.plan);
}

}  // namespace

// Order matters: the output is refused before the long check, the check decides whether anything
// is written, planning runs under a progress line and interrupt handling, and the existing-output
// test is repeated just before writing.
int RunRepair(const RepairRequest& request) {
    const Opened opened = OpenForJob(request.sourcePath);
    if (!opened.source) return kExitFailed;
    const engine::Source& source = *opened.source;
    // Done before CheckWholeSource so that a bad output path costs no reading of the source.
    if (OutputRefused(source, request)) return kExitFailed;

    engine::CheckReport report;
    // A failing check's own status is returned unchanged.
    if (const int status = CheckWholeSource(source, report); status != kExitOk) return status;
    if (!engine::NeedsRepair(report)) {
        PrintNothingToRepair(source, report, request.json);
        return kExitOk;
    }

    // The same flag goes to InterruptScope and PlanRepair; the braces destroy the progress line
    // and the interrupt scope before any outcome is reported.
    engine::CancelFlag cancel{false};
    engine::RepairPlan plan;
    {
        ReadingLine line("repairing", ShowProgress());
        InterruptScope interrupts(cancel);
        plan = engine::PlanRepair(source, opened.access->reader(), report, request.outputPath, &line, &cancel);
    }
    switch (plan.planned.error) {
    case engine::PlanError::None: break;
    // Cancelling leaves no finished output, and the interrupted status comes from
    // ReportInterrupted.
    case engine::PlanError::Cancelled: return ReportInterrupted("interrupted; no output was finished");
    case engine::PlanError::NoSilentFrame:
        Report(source.path(), "cannot make a silent frame like its damaged frames, so it cannot be repaired");
        return kExitFailed;
    default: {
        const PathMessage message = DescribePlanError(source, plan.planned, {});
        Report(message.path, message.what);
        return kExitFailed;
    }
    }
    // The check took a while: a file may have appeared at the output meanwhile.
    if (!request.force && ReportExistingOutputs(plan.planned.plan)) return kExitFailed;

    std::vector<Written> written;
    // Write fills `written` with what it wrote, and a failing status is returned as is.
    if (const int status = Write(source, plan.planned.plan, {}, &written); status != kExitOk) return status;
    // If Write listed nothing, a Written holding only the requested path lets the report still
    // name the output.
    const Written output = written.empty() ? Written{request.outputPath} : written.front();
    if (request.json)
        PrintJson(source, report, &plan, output);
    else
        PrintText(source, report, plan, output.path);
    return kExitOk;
}

}  // namespace cli
