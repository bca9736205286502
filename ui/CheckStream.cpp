// "Check": reads the whole source and verifies every frame, behind a
// progress box with Cancel; shows what it found as a table the user can
// save as text, and the damage count under the label. From the table,
// "Repair..." writes a repaired copy behind the same progress box and shows
// what it replaced.
#include "engine/OutputWriter.h"
#include "engine/PartNames.h"
#include "engine/PathNames.h"
#include "engine/RepairPlanner.h"
#include "engine/SourceAccess.h"
#include "engine/StreamCheck.h"
#include "engine/TimeUnits.h"
#include "ui/JobRunner.h"
#include "ui/MainDialog.h"

namespace {

constexpr ui::Message kCheckCancelled{"The check is cancelled!", ui::Box::Dialog, "Message"};
constexpr ui::Message kReportNotWritten{"Can not write the report!", ui::Box::App, ""};

// Passes the check's progress to the progress box.
class CheckReporter final : public engine::WalkProgress {
public:
    explicit CheckReporter(platform::ProgressReporter& reporter) : reporter_(reporter) {}
    void OnWalked(std::int64_t done, std::int64_t total) override {
        reporter_.Report(total > 0 ? static_cast<int>(done * 100 / total) : 100, "Checking every frame");
    }

private:
    platform::ProgressReporter& reporter_;
};

std::string ReportText(const std::string& heading, const platform::ReportSpec& report) {
    std::string text = heading + "\n" + report.summary + "\n\n";
    for (std::size_t c = 0; c < report.columns.size(); ++c) text += (c ? "\t" : "") + report.columns[c];
    text += "\n";
    for (const auto& row : report.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "\t" : "") + row[c];
        text += "\n";
    }
    return text;
}

// Writes a report's text where its Save... asked. The report never takes
// the source's place, nor a device's: refused before the question to
// replace a file there.
void SaveReport(CMainDialog& dialog, const engine::Source& source, const std::string& path, const std::string& text) {
    engine::WriteError refused = engine::CheckOutputPath(path, source.identity());
    if (refused == engine::WriteError::None) {
        if (!ui::MayReplace(dialog, path)) return;
        refused = engine::WriteMadeFile(path, {text.begin(), text.end()}, source.identity()).error;
    }
    switch (refused) {
    case engine::WriteError::None: return;
    case engine::WriteError::OutputIsSource: ui::ShowMessage(dialog, ui::kOutputIsSource); return;
    case engine::WriteError::OutputNotRegular: ui::ShowMessage(dialog, ui::kOutputNotRegular, path); return;
    default: ui::ShowMessage(dialog, kReportNotWritten); return;
    }
}

// The repair's progress in one box: reading every frame for the first
// half, writing the copy for the second.
class RepairReporter final : public engine::RepairProgress, public engine::WriteProgress {
public:
    RepairReporter(platform::ProgressReporter& reporter, const std::string& outputPath)
        : reporter_(reporter), writing_("Writing " + engine::ExtractFileName(outputPath)) {}
    void OnPlanned(std::int64_t done, std::int64_t total) override {
        reporter_.Report(total > 0 ? static_cast<int>(done * 49 / total) : 49, "Reading every frame");
    }
    void OnOutputStarted(std::size_t, const engine::PlannedOutput&) override { reporter_.Report(50, writing_); }
    void OnBytesWritten(std::int64_t done, std::int64_t total) override {
        reporter_.Report(50 + (total > 0 ? static_cast<int>(done * 50 / total) : 50), writing_);
    }

private:
    platform::ProgressReporter& reporter_;
    std::string writing_;
};

const char* RepairDone(const engine::Repair& repair) {
    if (repair.action == engine::Repair::Action::Dropped) return "dropped";
    return repair.restored ? "silent frame, time restored" : "silent frame";
}

// What the repair did, as a table like the check's.
void ShowRepairReport(CMainDialog& dialog, const engine::Source& source, const engine::RepairPlan& plan,
                      const std::string& outputPath) {
    platform::ReportSpec spec;
    spec.title = "Repair";
    const std::size_t count = plan.repairs.size();
    spec.summary = engine::ExtractFileName(outputPath) + ": " + std::to_string(plan.units) +
                   (plan.units == 1 ? " frame, " : " frames, ") + engine::FormatClockMs(plan.durationTicks) + "; " +
                   std::to_string(count) + (count == 1 ? " repair" : " repairs");
    if (plan.restoredUnits > 0)
        spec.summary += ", " + std::to_string(plan.restoredUnits) +
                        (plan.restoredUnits == 1 ? " frame cut short restored" : " frames cut short restored");
    spec.columns = {"Problem", "Repair", "Time", "Offset", "Length"};
    for (const engine::Repair& repair : plan.repairs)
        spec.rows.push_back({engine::ProblemKindName(repair.kind), RepairDone(repair), engine::FormatClockMs(repair.tick),
                             std::to_string(repair.offset), std::to_string(repair.length)});
    spec.saveName = engine::ExtractFileName(engine::WithoutExtension(source.path())) + "-repair.txt";
    spec.saveFolder = engine::GetDirectoryPart(outputPath);
    const platform::ReportAnswer answer = dialog.Ui().ShowReport(spec);
    if (answer.button == platform::ReportAnswer::Button::Save)
        SaveReport(dialog, source, answer.path,
                   ReportText("Quorvane repair of " + source.path() + " into " + outputPath, spec));
}

// Writes the repaired copy of `source` that `report`, its check, asks for,
// into `outputPath`.
void RepairStream(CMainDialog& dialog, const std::shared_ptr<const engine::Source>& source,
                  const engine::CheckReport& report, const std::string& outputPath) {
    // Refusals first, before the question of replacing a file.
    switch (engine::CheckOutputPath(outputPath, source->identity())) {
    case engine::WriteError::OutputIsSource: ui::ShowMessage(dialog, ui::kOutputIsSource); return;
    case engine::WriteError::OutputNotRegular: ui::ShowMessage(dialog, ui::kOutputNotRegular, outputPath); return;
    default: break;
    }
    if (!ui::MayReplace(dialog, outputPath)) return;
    engine::SourceAccess access(*source);
    if (!ui::CheckSourceAccess(dialog, access)) return;

    engine::RepairPlan plan;
    engine::WriteResult written;
    dialog.Ui().RunWithProgress("Repairing", [&](platform::ProgressReporter& reporter) {
        RepairReporter progress(reporter, outputPath);
        plan = engine::PlanRepair(*source, access.reader(), report, outputPath, &progress, &reporter.CancelRequested());
        if (plan.planned.error != engine::PlanError::None) return;
        written = engine::WritePlan(source->path(), source->identity(), plan.planned.plan, &progress,
                                    &reporter.CancelRequested());
    });
    if (plan.planned.error == engine::PlanError::Cancelled || written.error == engine::WriteError::Cancelled) {
        ui::ShowMessage(dialog, ui::kRepairCancelled);
        return;
    }
    if (plan.planned.error == engine::PlanError::NoSilentFrame) {
        ui::ShowMessage(dialog, ui::kNoSilentRepair);
        return;
    }
    if (plan.planned.error != engine::PlanError::None) {
        ui::ShowPlanError(dialog, plan.planned.error, outputPath, ui::kCutEmpty);
        return;
    }
    if (written.error != engine::WriteError::None) {
        ui::ShowWriteError(dialog, written, plan.planned.plan);
        return;
    }
    ShowRepairReport(dialog, *source, plan, written.finishedPaths.empty() ? outputPath : written.finishedPaths.front());
}

}  // namespace

void CMainDialog::OnCheckStream() {
    if (!HaveSource()) return;
    const std::shared_ptr<const engine::Source> source = m_source;
    engine::CheckReport report;
    Ui().RunWithProgress("Checking", [&](platform::ProgressReporter& reporter) {
        CheckReporter progress(reporter);
        report = engine::CheckSourceFile(*source, &progress, &reporter.CancelRequested());
    });
    switch (report.status) {
    case engine::CheckReport::Status::Done: break;
    case engine::CheckReport::Status::CannotOpen: ui::ShowMessage(*this, ui::kOpenSourceFailed); return;
    case engine::CheckReport::Status::SourceChanged: ui::ShowMessage(*this, ui::kSourceChanged); return;
    case engine::CheckReport::Status::ReadFailed: ui::ShowMessage(*this, ui::kReadSourceFailed); return;
    case engine::CheckReport::Status::Cancelled: ui::ShowMessage(*this, kCheckCancelled); return;
    }
    ShowStreamInfo(static_cast<std::int64_t>(report.problems.size()));

    platform::ReportSpec spec;
    spec.title = "Stream check";
    spec.summary = engine::ExtractFileName(source->path()) + ": " + StreamDescription(source->stream()) + "; " +
                   std::to_string(report.units) + " frames checked, " +
                   (report.problems.empty() ? std::string("no problem found")
                                            : std::to_string(report.problems.size()) +
                                                  (report.problems.size() == 1 ? " problem" : " problems"));
    spec.columns = {"Problem", "Time", "Offset", "Length"};
    for (const engine::StreamProblem& problem : report.problems)
        spec.rows.push_back({engine::ProblemKindName(problem.kind), engine::FormatClockMs(problem.tick),
                             std::to_string(problem.offset), std::to_string(problem.length)});
    spec.saveName = engine::ExtractFileName(engine::WithoutExtension(source->path())) + "-check.txt";
    spec.saveFolder = engine::GetDirectoryPart(source->path());
    // A repaired copy goes beside the source by default.
    if (engine::NeedsRepair(report)) {
        platform::FileDialogSpec repair;
        repair.title = "Save the repaired file";
        repair.filterName = "AC3 and E-AC3 File(*.ac3;*.ec3;*.eac3)";
        repair.filterPattern = "*.ac3;*.ec3;*.eac3;*.AC3;*.EC3;*.EAC3";
        repair.moreFilters = {{"All files(*)", "*"}};
        repair.initialDir = engine::GetDirectoryPart(source->path());
        repair.initialFile = engine::RepairedFileName(source->stream().syntax, source->path());
        spec.repair = std::move(repair);
    }

    const platform::ReportAnswer answer = Ui().ShowReport(spec);
    switch (answer.button) {
    case platform::ReportAnswer::Button::Close: return;
    case platform::ReportAnswer::Button::Save:
        SaveReport(*this, *source, answer.path, ReportText("Quorvane stream check of " + source->path(), spec));
        return;
    case platform::ReportAnswer::Button::Repair: RepairStream(*this, source, report, answer.path); return;
    }
}
