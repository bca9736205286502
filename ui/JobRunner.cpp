#include "ui/JobRunner.h"

#include <cstdio>
#include <vector>

#include "engine/OutputWriter.h"
#include "ui/MainDialog.h"

namespace ui {

void ShowMessage(CMainDialog& dialog, const Message& message, const std::string& argument) {
    std::string text = message.text;
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
    if (message.box == Box::App)
        dialog.AfxMessageBox(text);
    else
        dialog.MessageBox(text, message.caption);
}

void ShowPlanError(CMainDialog& dialog, engine::PlanError error, const std::string& outputPath,
                   const Message& emptyRange) {
    using engine::PlanError;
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
    case PlanError::OutputNotRegular: ShowMessage(dialog, kOutputNotRegular, outputPath); return;
    }
}

namespace {

// Yes when no output exists yet, or the user agrees to replace them.
bool MayReplaceExisting(CMainDialog& dialog, const engine::JobPlan& plan) {
    for (const engine::PlannedOutput& output : plan.outputs) {
        if (!dialog.OutputFileExists(output.path)) continue;
        std::vector<char> question(output.path.size() + sizeof kReplaceQuestion);
        std::snprintf(question.data(), question.size(), kReplaceQuestion, output.path.c_str());
        const auto answer =
            dialog.Ui().MessageBox({platform::BoxKind::Ownerless, kReplaceCaption, question.data(),
                                    platform::BoxButtons::YesNo, platform::BoxIcon::Exclamation});
        return answer == platform::BoxAnswer::Yes;
    }
    return true;
}

void ShowWriteError(CMainDialog& dialog, const engine::WriteResult& result, const engine::JobPlan& plan) {
    using engine::WriteError;
    const std::string path =
        result.failedOutput < plan.outputs.size() ? plan.outputs[result.failedOutput].path : std::string();
    switch (result.error) {
    case WriteError::None:
    case WriteError::Cancelled: return;
    case WriteError::SourceUnreadable: ShowMessage(dialog, kOpenSourceFailed); return;
    case WriteError::SourceChanged: ShowMessage(dialog, kSourceChanged); return;
    case WriteError::SourceShortRead: ShowMessage(dialog, kReadSourceFailed); return;
    case WriteError::OutputNotRegular: ShowMessage(dialog, kOutputNotRegular, path); return;
    case WriteError::OutputIsSource: ShowMessage(dialog, kOutputIsSource); return;
    case WriteError::CannotCreate: ShowMessage(dialog, kOpenOutputFailed); return;
    case WriteError::WriteFailed: ShowMessage(dialog, kWriteOutputFailed); return;
    }
}

}  // namespace

bool CheckSourceAccess(CMainDialog& dialog, const engine::SourceAccess& access) {
    switch (access.status()) {
    case engine::SourceAccess::Status::Ok: return true;
    case engine::SourceAccess::Status::CannotOpen: ShowMessage(dialog, kOpenSourceFailed); return false;
    case engine::SourceAccess::Status::Changed: ShowMessage(dialog, kSourceChanged); return false;
    }
    return false;
}

bool RunPlannedJob(CMainDialog& dialog, const engine::PlanResult& planned, const Message& emptyRange) {
    if (planned.error != engine::PlanError::None) {
        const auto& outputs = planned.plan.outputs;
        ShowPlanError(dialog, planned.error, planned.output < outputs.size() ? outputs[planned.output].path : "",
                      emptyRange);
        return false;
    }
    if (!MayReplaceExisting(dialog, planned.plan)) return false;

    const engine::Source& source = *dialog.m_source;
    dialog.Ui().BeginWaitCursor();
    const engine::WriteResult result = engine::WritePlan(source.path(), source.identity(), planned.plan);
    // The wait cursor goes before the message, so the box is answered with
    // the normal pointer.
    dialog.Ui().EndWaitCursor();
    if (result.error != engine::WriteError::None) {
        ShowWriteError(dialog, result, planned.plan);
        return false;
    }
    ShowMessage(dialog, kSplittingDone);
    return true;
}

}  // namespace ui
