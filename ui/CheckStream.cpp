// "Check": reads the whole source and verifies every frame, behind a
// progress box with Cancel; shows what it found as a table the user can
// save as text, and the damage count under the label. From the table,
// "Repair..." writes a repaired copy behind the same progress box and shows
// what it replaced.
#include <algorithm>

#include "engine/OutputWriter.h"
#include "engine/PartNames.h"
#include "engine/PathNames.h"
#include "engine/RepairPlanner.h"
#include "engine/SourceAccess.h"
#include "engine/StreamCheck.h"
#include "engine/TimeUnits.h"
#include "ui/DialogJobPorts.h"
#include "ui/MainDialog.h"

namespace {

// Passes the check's progress to the progress box.
class CheckReporter final : public engine::WalkProgress {
public:
    // Holds only a reference: the progress box's reporter must outlive this object, which is made
    // inside the RunWithProgress callback.
    explicit CheckReporter(platform::ProgressReporter& reporter) : reporter_(reporter) {}
    void OnWalked(std::int64_t done, std::int64_t total) override {
        // The product is taken in 64 bits before dividing, so 250 done of 1000 gives 25. A total
        // of 0 reports 100 rather than dividing by zero.
        reporter_.Report(total > 0 ? static_cast<int>(done * 100 / total) : 100, ui::kCheckingEveryFrame);
    }

private:
    platform::ProgressReporter& reporter_;
};

// The layout is the heading, the summary, a blank line, the tab-separated header, one
// tab-separated line per row, and then the notes after a blank line, only when there are notes.
// Columns {"A","B"} give "A\tB\n".
std::string ReportText(const std::string& heading, const platform::ReportSpec& report) {
    std::string text = heading + "\n" + report.summary + "\n\n";
    for (std::size_t c = 0; c < report.columns.size(); ++c) text += (c ? "\t" : "") + report.columns[c];
    text += "\n";
    for (const auto& row : report.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "\t" : "") + row[c];
        text += "\n";
    }
    if (!report.notes.empty()) text += "\n";
    for (const std::string& note : report.notes) text += note + "\n";
    return text;
}

// A report's save dialog: a text file named `nameFormat` after the
// source, in `folder`.
platform::FileDialogSpec ReportFileDialog(const char* nameFormat, const engine::Source& source,
                                          const std::string& folder) {
    platform::FileDialogSpec save;
    save.title = ui::kSaveReportTitle;
    save.filterName = ui::kTextFileFilter;
    save.filterPattern = ui::kTextFilePattern;
    save.initialDir = folder;
    // The extension is dropped from the source path first, and then only the file name is kept and
    // put into the format's place.
    save.initialFile =
        ui::FormatText(nameFormat, {engine::ExtractFileName(engine::WithoutExtension(source.path()))});
    return save;
}

// Shows `spec` with the report's buttons.
platform::ReportAnswer ShowReportBox(MainDialog& dialog, platform::ReportSpec& spec) {
    // Both the check's table and the repair's table get their button labels here.
    spec.saveButton = ui::kSaveButton;
    spec.repairButton = ui::kRepairButton;
    spec.closeButton = ui::kCloseButton;
    return dialog.Ui().ShowReport(spec);
}

// Writes a report's text where its Save... asked. The report never takes
// the source's place, nor a device's: refused before the question to
// replace a file there.
void SaveReport(MainDialog& dialog, const engine::Source& source, const std::string& path, const std::string& text) {
    // The path is checked before the replace question, so a source or non-regular path is refused
    // without asking. A declined replace returns with no message, and any other write error shows
    // the general not-written message.
    engine::WriteError refused = engine::CheckOutputPath(path, source.identity());
    if (refused == engine::WriteError::None) {
        if (!ui::MayReplace(dialog, path)) return;
        refused = engine::WriteMadeFile(path, {text.begin(), text.end()}, source.identity()).error;
    }
    switch (refused) {
    case engine::WriteError::None: return;
    case engine::WriteError::OutputIsSource: ui::ShowMessage(dialog, ui::kOutputIsSource); return;
    case engine::WriteError::OutputNotRegular: ui::ShowMessage(dialog, ui::kOutputNotRegular, {path}); return;
    default: ui::ShowMessage(dialog, ui::kReportNotWritten); return;
    }
}

// The repair's progress in one box: reading every frame for the first
// half, writing the copy for the second.
class RepairReporter final : public engine::RepairProgress, public engine::WriteProgress {
public:
    RepairReporter(platform::ProgressReporter& reporter, const std::string& outputPath)
        : reporter_(reporter), writing_(ui::FormatText(ui::kWritingFile, {engine::ExtractFileName(outputPath)})) {}
    void OnPlanned(std::int64_t done, std::int64_t total) override {
        // Planning fills 0 to 49: 1 of 2 gives 24, and a total of 0 gives 49.
        reporter_.Report(total > 0 ? static_cast<int>(done * 49 / total) : 49, ui::kReadingEveryFrame);
    }
    // The bar jumps to 50 when the output starts, whatever planning last reported.
    void OnOutputStarted(std::size_t, const engine::PlannedOutput&) override { reporter_.Report(50, writing_); }
    void OnBytesWritten(std::int64_t done, std::int64_t total) override {
        // Writing fills 50 to 100: half written gives 75, and all written gives 100.
        reporter_.Report(50 + (total > 0 ? static_cast<int>(done * 50 / total) : 50), writing_);
    }

private:
    platform::ProgressReporter& reporter_;
    std::string writing_;
};

const char* RepairDone(const engine::Repair& repair) {
    // Only Dropped gets its own text; every other action is shown as the silent-frame text.
    if (repair.action == engine::Repair::Action::Dropped) return ui::kRepairDropped;
    return ui::kRepairSilentFrame;
}

// What the repair did, as a table like the check's.
void ShowRepairReport(MainDialog& dialog, const engine::Source& source, const engine::RepairPlan& plan,
                      const std::string& outputPath) {
    platform::ReportSpec spec;
    spec.title = ui::kRepair;
    spec.summary = ui::FormatText(ui::kRepairSummary,
                                  {engine::ExtractFileName(outputPath), ui::CountText(plan.units, ui::kFrames),
                                   engine::FormatClockMs(plan.durationTicks),
                                   ui::CountText(static_cast<std::int64_t>(plan.repairs.size()), ui::kRepairs)});
    spec.columns = {ui::kProblemColumn, ui::kRepair, ui::kTimeColumn, ui::kOffsetColumn, ui::kLengthColumn};
    for (const engine::Repair& repair : plan.repairs)
        spec.rows.push_back({engine::ProblemKindName(repair.kind), RepairDone(repair), engine::FormatClockMs(repair.tick),
                             std::to_string(repair.offset), std::to_string(repair.length)});
    // The report's save dialog opens in the repaired copy's folder, not the source's.
    spec.save = ReportFileDialog(ui::kRepairReportFileName, source, engine::GetDirectoryPart(outputPath));
    const platform::ReportAnswer answer = ShowReportBox(dialog, spec);
    // Only Save does anything more; any other button just closes the table.
    if (answer.button == platform::ReportAnswer::Button::Save)
        SaveReport(dialog, source, answer.path,
                   ReportText(ui::FormatText(ui::kRepairReportHeading, {source.path(), outputPath}), spec));
}

// Writes the repaired copy of `source` that `report`, its check, asks for,
// into `outputPath`.
void RepairStream(MainDialog& dialog, const std::shared_ptr<const engine::Source>& source,
                  const engine::CheckReport& report, const std::string& outputPath) {
    // Refusals first, before the question of replacing a file.
    switch (engine::CheckOutputPath(outputPath, source->identity())) {
    case engine::WriteError::OutputIsSource: ui::ShowMessage(dialog, ui::kOutputIsSource); return;
    case engine::WriteError::OutputNotRegular: ui::ShowMessage(dialog, ui::kOutputNotRegular, {outputPath}); return;
    // Paths that pass, and any other error, are left to the write itself.
    default: break;
    }
    // The replace question comes only after the refusals above.
    if (!ui::MayReplace(dialog, outputPath)) return;
    engine::SourceAccess access(*source);
    // Source access is checked before the progress box opens; if it fails, nothing is planned or
    // written.
    if (!ui::CheckSourceAccess(dialog, access)) return;

    engine::RepairPlan plan;
    engine::WriteResult written;
    // Planning and writing run in one box and share its cancel flag, so Cancel stops either stage.
    dialog.Ui().RunWithProgress(ui::kRepairingTitle, [&](platform::ProgressReporter& reporter) {
        RepairReporter progress(reporter, outputPath);
        plan = engine::PlanRepair(*source, access.reader(), report, outputPath, &progress, &reporter.CancelRequested());
        // When planning fails, the write is skipped, and the checks below look at the plan's error
        // before the write's.
        if (plan.planned.error != engine::PlanError::None) return;
        written = engine::WritePlan(source->path(), source->identity(), plan.planned.plan, &progress,
                                    &reporter.CancelRequested());
    });
    // A cancel in either stage gives the same message. After that come, in order, the missing
    // silent frame, other plan errors and write errors.
    if (plan.planned.error == engine::PlanError::Cancelled || written.error == engine::WriteError::Cancelled) {
        ui::ShowMessage(dialog, ui::kRepairCancelled);
        return;
    }
    if (plan.planned.error == engine::PlanError::NoSilentFrame) {
        ui::ShowMessage(dialog, ui::kNoSilentRepair);
        return;
    }
    if (plan.planned.error != engine::PlanError::None) {
        ui::ShowPlanError(dialog, plan.planned.error, outputPath, ui::kCannotSplit);
        return;
    }
    if (written.error != engine::WriteError::None) {
        ui::ShowWriteError(dialog, written, plan.planned.plan);
        return;
    }
    // The report names the first finished file, and falls back to the path that was asked for when
    // the write lists none.
    ShowRepairReport(dialog, *source, plan, written.finishedPaths.empty() ? outputPath : written.finishedPaths.front());
}

}  // namespace

void MainDialog::OnCheckStream() {
    // Without a loaded source there is nothing to check.
    if (!HaveSource()) return;
    // Held as a shared_ptr for the rest of the method, so the same source is passed on to a
    // repair.
    const std::shared_ptr<const engine::Source> source = session_.Source();
    engine::CheckReport report;
    Ui().RunWithProgress(ui::kCheckingTitle, [&](platform::ProgressReporter& reporter) {
        CheckReporter progress(reporter);
        report = engine::CheckSourceFile(*source, &progress, &reporter.CancelRequested());
    });
    // Any status other than Done shows its message and returns before the label or the damage
    // marks change.
    switch (report.status) {
    case engine::CheckReport::Status::Done: break;
    case engine::CheckReport::Status::CannotOpen: ui::ShowMessage(*this, ui::kCannotOpenAc3); return;
    case engine::CheckReport::Status::SourceChanged: ui::ShowMessage(*this, ui::kSourceChanged); return;
    case engine::CheckReport::Status::ReadFailed: ui::ShowMessage(*this, ui::kCannotReadAc3); return;
    case engine::CheckReport::Status::Cancelled: ui::ShowMessage(*this, ui::kCheckCancelled); return;
    }
    // The label shows the problem count, and each problem's tick is passed to MarkDamage.
    ShowStreamInfo(static_cast<std::int64_t>(report.problems.size()));
    {
        std::vector<std::int64_t> damage;
        for (const engine::StreamProblem& problem : report.problems) damage.push_back(problem.tick);
        MarkDamage(damage);
    }

    platform::ReportSpec spec;
    spec.title = ui::kStreamCheckTitle;
    const std::int64_t problems = static_cast<std::int64_t>(report.problems.size());
    spec.summary = ui::FormatText(ui::kCheckSummary, {engine::ExtractFileName(source->path()),
                                                      StreamDescription(source->stream()), std::to_string(report.units),
                                                      problems == 0 ? std::string(ui::kNoProblemFound)
                                                                    : ui::CountText(problems, ui::kProblems)});
    spec.columns = {ui::kProblemColumn, ui::kTimeColumn, ui::kOffsetColumn, ui::kLengthColumn};
    for (const engine::StreamProblem& problem : report.problems) {
        spec.rows.push_back({engine::ProblemKindName(problem.kind), engine::FormatClockMs(problem.tick),
                             std::to_string(problem.offset), std::to_string(problem.length)});
        const std::string meaning = engine::ProblemKindMeaning(problem.kind);
        // Each problem kind's meaning is noted once, in the order first met, so three problems of
        // one kind give one note.
        if (std::find(spec.notes.begin(), spec.notes.end(), meaning) == spec.notes.end()) spec.notes.push_back(meaning);
    }
    spec.save = ReportFileDialog(ui::kCheckReportFileName, *source, engine::GetDirectoryPart(source->path()));
    // A repaired copy goes beside the source by default.
    if (engine::NeedsRepair(report)) {
        platform::FileDialogSpec repair;
        repair.title = ui::kSaveRepairedFileTitle;
        repair.filterName = ui::kAc3AndEac3Filter;
        repair.filterPattern = ui::kAc3AndEac3Pattern;
        repair.moreFilters = {{ui::kAllFilesFilter, ui::kAllFilesPattern}};
        repair.initialDir = engine::GetDirectoryPart(source->path());
        repair.initialFile = engine::RepairedFileName(source->stream().syntax, source->path());
        spec.repair = std::move(repair);
    }

    const platform::ReportAnswer answer = ShowReportBox(*this, spec);
    switch (answer.button) {
    case platform::ReportAnswer::Button::Close: return;
    case platform::ReportAnswer::Button::Save:
        SaveReport(*this, *source, answer.path, ReportText(ui::FormatText(ui::kCheckReportHeading, {source->path()}), spec));
        return;
    // The repair reuses this check's report rather than reading the source again to check it.
    case platform::ReportAnswer::Button::Repair: RepairStream(*this, source, report, answer.path); return;
    }
}
