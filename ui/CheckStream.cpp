// "Check": reads the whole source and verifies every frame, behind a
// progress box with Cancel; shows what it found as a table the user can
// save as text, and the damage count under the label.
#include "engine/OutputWriter.h"
#include "engine/PathNames.h"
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

std::string ReportText(const engine::Source& source, const platform::ReportSpec& report) {
    std::string text = "Quorvane stream check of " + source.path() + "\n" + report.summary + "\n\n";
    for (std::size_t c = 0; c < report.columns.size(); ++c) text += (c ? "\t" : "") + report.columns[c];
    text += "\n";
    for (const auto& row : report.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "\t" : "") + row[c];
        text += "\n";
    }
    return text;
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

    const std::optional<std::string> savePath = Ui().ShowReport(spec);
    if (!savePath) return;
    // The report never takes the source's place, nor a device's: refused
    // before the question to replace it.
    engine::WriteError refused = engine::CheckOutputPath(*savePath, source->identity());
    if (refused == engine::WriteError::None) {
        if (!ui::MayReplace(*this, *savePath)) return;
        const std::string text = ReportText(*source, spec);
        refused = engine::WriteMadeFile(*savePath, {text.begin(), text.end()}, source->identity()).error;
    }
    switch (refused) {
    case engine::WriteError::None: return;
    case engine::WriteError::OutputIsSource: ui::ShowMessage(*this, ui::kOutputIsSource); return;
    case engine::WriteError::OutputNotRegular: ui::ShowMessage(*this, ui::kOutputNotRegular, *savePath); return;
    default: ui::ShowMessage(*this, kReportNotWritten); return;
    }
}
