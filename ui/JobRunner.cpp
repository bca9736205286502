/*
 * Runs a job the engine has planned on the dialog, from start to finish: the refusal message, one
 * replace question, the write on the progress box's worker, and the closing message. RunPlannedJob
 * keeps that order. ShowPlanError, ShowWriteError and ShowCancelled word each way the job can
 * stop, and the message helpers pick the box from the Message's kind. WriteReporter turns the
 * writer's callbacks into the box's text and percentage, and it reads the output count from the
 * plan it refers to.
 */
#include "ui/JobRunner.h"

#include "engine/OutputWriter.h"
#include "engine/PathNames.h"
#include "ui/MainDialog.h"

namespace ui {

namespace {

// `more` is appended after the values are filled in; Box::App goes to the dialog's AfxMessageBox,
// and any other kind goes to a box with the message's caption.
void ShowMessageText(CMainDialog& dialog, const Message& message, std::initializer_list<std::string_view> values,
                     const std::string& more) {
    const std::string text = FormatText(message.text, values) + more;
    if (message.box == Box::App)
        dialog.AfxMessageBox(text);
    else
        dialog.MessageBox(text, message.caption);
}

// The outputs a stopped job finished, one name a line after a heading;
// nothing when there are none.
std::string WrittenFilesText(const engine::WriteResult& result) {
    // Empty with no finished outputs, so callers can append the result as it is.
    if (result.finishedPaths.empty()) return {};
    std::string text = kFilesWritten;
    for (const std::string& path : result.finishedPaths) text += "\n" + engine::ExtractFileName(path);
    return text;
}

}  // namespace

void ShowMessage(CMainDialog& dialog, const Message& message, std::initializer_list<std::string_view> values) {
    ShowMessageText(dialog, message, values, {});
}

void ShowPlanError(CMainDialog& dialog, engine::PlanError error, const std::string& outputPath,
                   const Message& emptyRange) {
    using engine::PlanError;
    // There is no default: each PlanError returns from its own case, and None, NoParts and
    // Cancelled show nothing.
    switch (error) {
    case PlanError::None: return;
    case PlanError::StartNotBeforeDuration: ShowMessage(dialog, kStartAfterTotal); return;
    case PlanError::EndPastDuration: ShowMessage(dialog, kEndAfterTotal); return;
    case PlanError::StartNotBeforeEnd: ShowMessage(dialog, kStartAfterEnd); return;
    case PlanError::NoOutputFolder: ShowMessage(dialog, kNoOutputFolder); return;
    case PlanError::NoParts: return;  // an empty count of parts does nothing, as it always has
    case PlanError::PartTooShort: ShowMessage(dialog, kSplitSecondsTooSmall); return;
    case PlanError::EmptyRange: ShowMessage(dialog, emptyRange); return;
    case PlanError::SpanTooLarge: ShowMessage(dialog, kSpanTooLarge); return;
    case PlanError::OutputIsSource: ShowMessage(dialog, kOutputIsSource); return;
    case PlanError::OutputNotRegular: ShowMessage(dialog, kOutputNotRegular, {outputPath}); return;
    case PlanError::DelayPastEnd: ShowMessage(dialog, kDelayPastEnd); return;
    case PlanError::DelayOverAnHour: ShowMessage(dialog, kDelayOverAnHour); return;
    case PlanError::NoSilentFrame: ShowMessage(dialog, kNoSilentFrame); return;
    // Plans of several ranges, of split times and of joins: the dialog
    // makes none yet.
    case PlanError::NoSegments:
    case PlanError::SegmentReversed:
    case PlanError::SegmentEmpty:
    case PlanError::SegmentPastEnd:
    case PlanError::SegmentsOverlap:
    case PlanError::NothingOutside:
    case PlanError::SplitPointsNotIncreasing:
    case PlanError::SplitPointOutside:
    case PlanError::SourcesDiffer:
    // All of these fall back to `emptyRange`.
    case PlanError::SourceTruncated: ShowMessage(dialog, emptyRange); return;
    case PlanError::SourceReadFailed: ShowMessage(dialog, kCannotReadAc3); return;
    case PlanError::CheckDiffers: ShowMessage(dialog, kCheckOutdated); return;
    case PlanError::Cancelled: return;  // the job says so itself
    }
}

bool MayReplace(CMainDialog& dialog, const std::string& path) {
    // The question is asked only when the output already exists; a missing file needs no consent.
    if (!dialog.OutputFileExists(path)) return true;
    return dialog.Ui().MessageBox({platform::BoxKind::Ownerless, kReplaceCaption, FormatText(kReplaceQuestion, {path}),
                                   platform::BoxButtons::YesNo, platform::BoxIcon::Exclamation}) ==
           platform::BoxAnswer::Yes;
}

namespace {

// Yes when no output exists yet, or the user agrees to replace them.
bool MayReplaceExisting(CMainDialog& dialog, const engine::JobPlan& plan) {
    // Stops at the first output that exists and asks about it alone; that one answer covers every
    // other existing output of the plan.
    for (const engine::PlannedOutput& output : plan.outputs)
        if (dialog.OutputFileExists(output.path)) return MayReplace(dialog, output.path);
    return true;
}

// The writer's progress as the progress box shows it: the output being
// written and the share of all bytes done.
class WriteReporter final : public engine::WriteProgress {
public:
    // Holds the plan by reference for its output count, so it must not outlive the plan passed in.
    WriteReporter(platform::ProgressReporter& reporter, const engine::JobPlan& plan)
        : reporter_(reporter), plan_(plan) {}

    void OnOutputStarted(std::size_t index, const engine::PlannedOutput& output) override {
        const std::string name = engine::ExtractFileName(output.path);
        // With several outputs the 0-based index is shown from 1, so index 0 of 3 reads as 1 of 3.
        text_ = plan_.outputs.size() > 1 ? FormatText(kWritingFileOf, {name, std::to_string(index + 1),
                                                                       std::to_string(plan_.outputs.size())})
                                         : FormatText(kWritingFile, {name});
        // Reports the percentage reached so far, so the bar does not drop back when a new output
        // begins.
        reporter_.Report(percent_, text_);
    }
    void OnBytesWritten(std::int64_t done, std::int64_t total) override {
        // 512 of 2048 bytes gives 512 * 100 / 2048 = 25; a total of 0 is shown as 100 instead of
        // being divided by.
        percent_ = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        reporter_.Report(percent_, text_);
    }

private:
    platform::ProgressReporter& reporter_;
    const engine::JobPlan& plan_;
    std::string text_;
    int percent_ = 0;
};

// What a cancelled job leaves: the outputs finished before Cancel.
void ShowCancelled(CMainDialog& dialog, const engine::WriteResult& result) {
    // With nothing finished, a separate message is shown; otherwise the finished file names follow
    // the cancel message.
    if (result.finishedPaths.empty())
        ShowMessage(dialog, kSplittingCancelledNoFile);
    else
        ShowMessageText(dialog, kSplittingCancelled, {}, WrittenFilesText(result));
}

}  // namespace

void ShowWriteError(CMainDialog& dialog, const engine::WriteResult& result, const engine::JobPlan& plan) {
    using engine::WriteError;
    // When failedOutput is out of range the path is empty, so kOutputNotRegular then names
    // nothing.
    const std::string path =
        result.failedOutput < plan.outputs.size() ? plan.outputs[result.failedOutput].path : std::string();
    // As after Cancel, the message names the whole outputs the job left.
    const std::string written = WrittenFilesText(result);
    // Every write-error message gets the same list of finished outputs appended.
    const auto show = [&](const Message& message, std::initializer_list<std::string_view> values = {}) {
        ShowMessageText(dialog, message, values, written);
    };
    switch (result.error) {
    case WriteError::None:
    case WriteError::Cancelled: return;
    case WriteError::SourceUnreadable: show(kCannotOpenAc3); return;
    case WriteError::SourceChanged: show(kSourceChanged); return;
    case WriteError::SourceShortRead: show(kCannotReadAc3); return;
    case WriteError::OutputNotRegular: show(kOutputNotRegular, {path}); return;
    case WriteError::OutputIsSource: show(kOutputIsSource); return;
    case WriteError::CannotCreate: show(kCannotOpenOutput); return;
    case WriteError::WriteFailed: show(kCannotWriteOutput); return;
    }
}

bool CheckSourceAccess(CMainDialog& dialog, const engine::SourceAccess& access) {
    switch (access.status()) {
    case engine::SourceAccess::Status::Ok: return true;
    case engine::SourceAccess::Status::CannotOpen: ShowMessage(dialog, kCannotOpenAc3); return false;
    case engine::SourceAccess::Status::Changed: ShowMessage(dialog, kSourceChanged); return false;
    }
    // Reached only for a status value outside the three enumerators, which is refused without a
    // message.
    return false;
}

bool RunPlannedJob(CMainDialog& dialog, const engine::PlanResult& planned, const Message& emptyRange) {
    if (planned.error != engine::PlanError::None) {
        const auto& outputs = planned.plan.outputs;
        // planned.output names the output the refusal is about; when it is out of range, an empty
        // path is passed on.
        ShowPlanError(dialog, planned.error, planned.output < outputs.size() ? outputs[planned.output].path : "",
                      emptyRange);
        return false;
    }
    // Asked before the worker starts, so a No ends the job before WritePlan is called.
    if (!MayReplaceExisting(dialog, planned.plan)) return false;

    // The source is an immutable value shared with the worker thread; the
    // plan stays here until the worker is done.
    const std::shared_ptr<const engine::Source> source = dialog.m_source;
    engine::WriteResult result;
    // WritePlan runs inside the box's callback; `result` is assigned there and read below after
    // RunWithProgress returns.
    dialog.Ui().RunWithProgress(kSplittingTitle, [&](platform::ProgressReporter& reporter) {
        WriteReporter progress(reporter, planned.plan);
        // The source's path and identity go to the writer, which reports SourceChanged and similar
        // errors through `result`; the box's cancel flag lets Cancel stop the write.
        result = engine::WritePlan(source->path(), source->identity(), planned.plan, &progress,
                                   &reporter.CancelRequested());
    });
    // Cancelled is tested before the general error check, so it gets the cancel message with the
    // finished files; ShowWriteError would show nothing for it.
    if (result.error == engine::WriteError::Cancelled) {
        ShowCancelled(dialog, result);
        return false;
    }
    if (result.error != engine::WriteError::None) {
        ShowWriteError(dialog, result, planned.plan);
        return false;
    }
    // Reached only when WritePlan returned None.
    ShowMessage(dialog, kSplittingDone);
    return true;
}

}  // namespace ui
