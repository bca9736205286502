/*
 * Turns the engine's refusals, the writer's results and the application's job outcomes into the
 * dialog's message boxes, and answers the job controller's questions and progress needs through
 * DialogJobPorts. Every message goes through ShowMessageText, which fills the "%s" values, appends
 * any extra text and picks the program's box or a captioned dialog box from the Message's box
 * kind. ShowOutcome is the one switch on how a job ended. It passes refusals to ShowSegmentRefusal
 * and ShowPlanError, source refusals to ShowAccessRefusal, and stopped writes to ShowCancelled or
 * ShowWriteError, and both of those list the outputs already finished. Progress reaches the box
 * through a WriteReporter, which the work callback reports to.
 */
#include "ui/DialogJobPorts.h"

#include "application/OutputFiles.h"
#include "engine/OutputWriter.h"
#include "engine/PathNames.h"
#include "engine/TimeUnits.h"
#include "ui/MainDialog.h"

namespace ui {

namespace {

// `more` is appended after the values are filled in, so a "%s" inside it stays as written;
// Box::App goes to the program's own message box, and any other kind goes to a box with the
// message's caption.
void ShowMessageText(MainDialog& dialog, const Message& message, std::initializer_list<std::string_view> values,
                     const std::string& more) {
    const std::string text = FormatText(message.text, values) + more;
    if (message.box == Box::App)
        dialog.ShowProgramMessage(text);
    else
        dialog.MessageBox(text, message.caption);
}

// The outputs a stopped job finished, one name a line after a heading;
// nothing when there are none.
std::string WrittenFilesText(const engine::WriteResult& result) {
    // Returning empty lets callers append the result unconditionally: with no finished outputs the
    // message is left unchanged.
    if (result.finishedPaths.empty()) return {};
    std::string text = kFilesWritten;
    // Each finished path adds only its file name, on a new line, so two outputs give the heading
    // followed by one name per line.
    for (const std::string& path : result.finishedPaths) text += "\n" + engine::ExtractFileName(path);
    return text;
}

}  // namespace

void ShowMessage(MainDialog& dialog, const Message& message, std::initializer_list<std::string_view> values) {
    ShowMessageText(dialog, message, values, {});
}

void ShowPlanError(MainDialog& dialog, engine::PlanError error, const std::string& outputPath,
                   const Message& emptyRange) {
    using engine::PlanError;
    // Each enumerator returns from its own case and there is no default; None, NoParts and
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
    // Only this refusal uses `outputPath`, which fills the message's %s.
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
    // These refusals of multi-range, split-time and join plans all fall back to the job's
    // empty-range wording; for segment jobs ShowOutcome words several of them before this is
    // reached.
    case PlanError::SourceTruncated: ShowMessage(dialog, emptyRange); return;
    case PlanError::SourceReadFailed: ShowMessage(dialog, kCannotReadAc3); return;
    case PlanError::CheckDiffers: ShowMessage(dialog, kCheckOutdated); return;
    case PlanError::Cancelled: return;  // the job says so itself
    }
}

namespace {

// "Replace?": yes or no.
bool AskReplace(MainDialog& dialog, const std::string& path) {
    // An ownerless Yes/No box with an exclamation icon; any answer other than Yes counts as no.
    return dialog.Ui().MessageBox({platform::BoxKind::Ownerless, kReplaceCaption, FormatText(kReplaceQuestion, {path}),
                                   platform::BoxButtons::YesNo, platform::BoxIcon::Exclamation}) ==
           platform::BoxAnswer::Yes;
}

// The writer's progress as the progress box shows it: the output being
// written and the share of all bytes done.
class WriteReporter final : public application::JobProgress {
public:
    WriteReporter(platform::ProgressReporter& reporter, std::size_t outputCount)
        : reporter_(reporter), outputCount_(outputCount) {}

    // The text is built once per output and kept in text_ so that byte reports can repeat it; with
    // several outputs the 0-based index is shown from 1, so index 1 of 10 reads as 2 of 10.
    void OnOutputStarted(std::size_t index, const engine::PlannedOutput& output) override {
        const std::string name = engine::ExtractFileName(output.path);
        text_ = outputCount_ > 1
                    ? FormatText(kWritingFileOf, {name, std::to_string(index + 1), std::to_string(outputCount_)})
                    : FormatText(kWritingFile, {name});
        // Reports the percentage reached so far, not 0, so the bar keeps showing the share of all
        // bytes when a new output begins.
        reporter_.Report(percent_, text_);
    }
    void OnBytesWritten(std::int64_t done, std::int64_t total) override {
        // Integer arithmetic: 512 of 2048 bytes gives 512 * 100 / 2048 = 25. A total of 0 is shown
        // as 100 instead of being divided by.
        percent_ = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        reporter_.Report(percent_, text_);
    }
    // Cancel is the progress box's own flag, passed through so the work can poll it.
    const std::atomic<bool>& CancelRequested() const override { return reporter_.CancelRequested(); }

private:
    platform::ProgressReporter& reporter_;
    std::size_t outputCount_;
    std::string text_;
    int percent_ = 0;
};

// What a cancelled job leaves: the outputs finished before Cancel.
void ShowCancelled(MainDialog& dialog, const engine::WriteResult& result) {
    // With nothing finished, a separate message is shown; otherwise the list of finished files
    // follows the cancel message.
    if (result.finishedPaths.empty())
        ShowMessage(dialog, kSplittingCancelledNoFile);
    else
        ShowMessageText(dialog, kSplittingCancelled, {}, WrittenFilesText(result));
}

}  // namespace

void ShowWriteError(MainDialog& dialog, const engine::WriteResult& result, const engine::JobPlan& plan) {
    using engine::WriteError;
    // failedOutput is checked against the plan before indexing; when it is out of range the path
    // is empty, so kOutputNotRegular then names nothing.
    const std::string path =
        result.failedOutput < plan.outputs.size() ? plan.outputs[result.failedOutput].path : std::string();
    // As after Cancel, the message names the whole outputs the job left.
    const std::string written = WrittenFilesText(result);
    // Every write-error message gets the same list of finished outputs appended through `written`.
    const auto show = [&](const Message& message, std::initializer_list<std::string_view> values = {}) {
        ShowMessageText(dialog, message, values, written);
    };
    switch (result.error) {
    case WriteError::None:
    // Nothing is shown here for None or Cancelled; a cancel is reported by ShowCancelled.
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

namespace {

// Why the source cannot be read again; nothing for Ok.
void ShowAccessRefusal(MainDialog& dialog, engine::SourceAccess::Status status) {
    switch (status) {
    case engine::SourceAccess::Status::Ok: return;
    case engine::SourceAccess::Status::CannotOpen: ShowMessage(dialog, kCannotOpenAc3); return;
    case engine::SourceAccess::Status::Changed: ShowMessage(dialog, kSourceChanged); return;
    }
}

}  // namespace

bool CheckSourceAccess(MainDialog& dialog, const engine::SourceAccess& access) {
    // The message comes from the same status that decides the result, so CannotOpen and Changed
    // are explained before false is returned.
    ShowAccessRefusal(dialog, access.status());
    return access.status() == engine::SourceAccess::Status::Ok;
}

bool MayReplace(MainDialog& dialog, const std::string& path) {
    // The existence check comes first and short-circuits, so the question is asked only when
    // SomethingAt finds something at the path.
    return !application::SomethingAt(path) || AskReplace(dialog, path);
}

// Asks without looking at the path first, unlike the free MayReplace; the question and its answer
// are otherwise the same.
bool DialogJobPorts::MayReplace(const std::string& path) { return AskReplace(dialog_, path); }

namespace {

// "AC3 5.1 48000 Hz".
std::string StreamWords(const engine::FrameHeader& header) {
    // Any syntax other than Ac3 is named E-AC3; the layout name is built from acmod, the full-band
    // channel count and the LFE flag.
    return FormatText(kStreamWords, {header.syntax == engine::Syntax::Ac3 ? "AC3" : "E-AC3",
                                     engine::LayoutName(header.acmod, header.FullBandChannels(), header.lfe),
                                     std::to_string(header.sampleRate)});
}

// Why a job of segments was refused, naming the segment by its number
// from 1; false for the refusals every job shares.
bool ShowSegmentRefusal(MainDialog& dialog, const application::JobOutcome& outcome) {
    using engine::PlanError;
    // Segments are 0-based in the outcome but counted from 1 in the messages, so segment 0 is
    // shown as 1.
    const std::string segment = std::to_string(outcome.segment + 1);
    switch (outcome.refusal) {
    case PlanError::NoSegments: ShowMessage(dialog, kNoSegments); return true;
    case PlanError::SegmentReversed: ShowMessage(dialog, kSegmentReversed, {segment}); return true;
    case PlanError::SegmentEmpty: ShowMessage(dialog, kSegmentEmpty, {segment}); return true;
    case PlanError::SegmentPastEnd: ShowMessage(dialog, kSegmentPastEnd, {segment}); return true;
    case PlanError::SegmentsOverlap:
        // An overlap names both segments, the second taken from outcome.other and also counted
        // from 1.
        ShowMessage(dialog, kSegmentsOverlap, {segment, std::to_string(outcome.other + 1)});
        return true;
    case PlanError::NothingOutside: ShowMessage(dialog, kNothingOutside); return true;
    // Any other refusal returns false, so ShowOutcome goes on to the wording that all jobs share.
    default: return false;
    }
}

}  // namespace

bool DialogJobPorts::MayJoinStreams(const engine::JobPlan& plan, const std::vector<engine::StreamJoin>& joins) {
    std::string text = kStreamJoinHeading;
    for (const engine::StreamJoin& join : joins) {
        // A join whose output index is past the plan's outputs gets an empty name instead of an
        // out-of-range read.
        const std::string output =
            join.output < plan.outputs.size() ? engine::ExtractFileName(plan.outputs[join.output].path) : std::string();
        text += "\n" + FormatText(kStreamJoinLine, {output, engine::FormatClockMs(join.tick), StreamWords(join.before),
                                                    StreamWords(join.after)});
    }
    // The question goes on its own line after the last join; with no joins it comes straight after
    // the heading.
    text += "\n";
    text += kStreamJoinQuestion;
    // The same ownerless Yes/No box and caption as the replace question; only Yes returns true.
    return dialog_.Ui().MessageBox({platform::BoxKind::Ownerless, kReplaceCaption, text, platform::BoxButtons::YesNo,
                                    platform::BoxIcon::Exclamation}) == platform::BoxAnswer::Yes;
}

void DialogJobPorts::RunWithProgress(std::size_t outputCount,
                                     const std::function<void(application::JobProgress&)>& work) {
    // The box runs the lambda with its reporter; the WriteReporter built from that reporter lives
    // only for the one call to `work`.
    dialog_.Ui().RunWithProgress(kSplittingTitle, [&](platform::ProgressReporter& reporter) {
        WriteReporter progress(reporter, outputCount);
        work(progress);
    });
}

void DialogJobPorts::ShowOutcome(const application::JobOutcome& outcome) {
    using Result = application::JobOutcome::Result;
    switch (outcome.result) {
    case Result::Written: ShowMessage(dialog_, kSplittingDone); return;
    case Result::NoSource:
    // Neither case shows a message.
    case Result::Declined: return;
    case Result::Refused:
        // For segment jobs the segment-specific wording is tried first; when ShowSegmentRefusal
        // does not handle the refusal, the general path below is taken.
        if (outcome.job == application::JobKind::Segments && ShowSegmentRefusal(dialog_, outcome)) return;
        // Parts of a length that holds no unit are worded as the split of
        // an end not after its beginning; every other job's empty output as
        // a split that cannot be made. A split says why after that.
        if (!outcome.reason.empty()) {
            // The reason is placed after a blank line, in a sentence that begins "The AC3 file",
            // following the job's wording of a split that cannot be made.
            ShowMessageText(dialog_,
                            outcome.job == application::JobKind::TimedParts ? kCannotSplitEndNotAfterBegin : kCannotSplit,
                            {}, "\n\nThe AC3 file " + outcome.reason + ".");
            return;
        }
        // Without a reason the refusal code decides the message; the job's empty-output wording is
        // passed for the cases that use it.
        ShowPlanError(dialog_, outcome.refusal, outcome.path,
                      outcome.job == application::JobKind::TimedParts ? kCannotSplitEndNotAfterBegin : kCannotSplit);
        return;
    // Shows nothing when the access status is Ok.
    case Result::SourceRefused: ShowAccessRefusal(dialog_, outcome.access); return;
    case Result::Cancelled: ShowCancelled(dialog_, outcome.write); return;
    // The plan is passed so that the failed output's path can be named.
    case Result::WriteFailed: ShowWriteError(dialog_, outcome.write, outcome.plan); return;
    }
}

}  // namespace ui
