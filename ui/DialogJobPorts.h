// How the dialog answers its jobs: the replace question, the progress box
// with Cancel, and the message that says how a job ended, in the program's
// words. The check and its repair share the messages for refused plans,
// failed writes and a source that cannot be read again.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "application/JobPorts.h"
#include "engine/JobPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/SourceAccess.h"
#include "ui/Texts.h"

class MainDialog;

namespace ui {

// Shows `message` as its box kind says; `values` fill its "%s".
void ShowMessage(MainDialog& dialog, const Message& message, std::initializer_list<std::string_view> values = {});

// Shows why the engine refused a plan. `emptyRange` is the job's wording
// of an output with nothing in it.
void ShowPlanError(MainDialog& dialog, engine::PlanError error, const std::string& outputPath,
                   const Message& emptyRange);

// Shows why the writer stopped (nothing for None and Cancelled).
void ShowWriteError(MainDialog& dialog, const engine::WriteResult& result, const engine::JobPlan& plan);

// False, after its message, when the source cannot be read again as it
// was when it was opened (gone, unreadable, or changed since).
bool CheckSourceAccess(MainDialog& dialog, const engine::SourceAccess& access);

// Yes when nothing is at `path` yet, or the user agrees to replace it.
bool MayReplace(MainDialog& dialog, const std::string& path);

// The ports of the dialog's job controller.
class DialogJobPorts final : public application::QuestionPort,
                             public application::ProgressPort,
                             public application::MessagePort {
public:
    explicit DialogJobPorts(MainDialog& dialog) : dialog_(dialog) {}

    // "Replace?", ownerless, Yes or No.
    bool MayReplace(const std::string& path) override;
    // "The stream changes where segments meet:", one line a join, Yes or
    // No, ownerless as the replace question.
    bool MayJoinStreams(const engine::JobPlan& plan, const std::vector<engine::StreamJoin>& joins) override;
    // The "Splitting" progress box: the output being written, "(2 of 10)"
    // among several, and the share of all bytes done.
    void RunWithProgress(std::size_t outputCount,
                         const std::function<void(application::JobProgress&)>& work) override;
    // The job's message: done, refused, cancelled with the outputs left,
    // or failed with the outputs written; nothing when the user declined
    // or the count of parts was empty.
    void ShowOutcome(const application::JobOutcome& outcome) override;

private:
    MainDialog& dialog_;
};

}  // namespace ui
