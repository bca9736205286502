// The steps every job shares once the engine has planned it: the message
// for a refused plan, the question before existing files are replaced,
// the writing itself, and the message that says how it went.
#pragma once
#include "engine/JobPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/SourceAccess.h"
#include "ui/Texts.h"

class CMainDialog;

namespace ui {

// Shows `message` as its box kind says; `values` fill its "%s".
void ShowMessage(CMainDialog& dialog, const Message& message, std::initializer_list<std::string_view> values = {});

// Shows why the engine refused a plan. `emptyRange` is the job's wording
// of an output with nothing in it.
void ShowPlanError(CMainDialog& dialog, engine::PlanError error, const std::string& outputPath,
                   const Message& emptyRange);

// Shows why the writer stopped (nothing for None and Cancelled).
void ShowWriteError(CMainDialog& dialog, const engine::WriteResult& result, const engine::JobPlan& plan);

// False, after its message, when the source cannot be read again as it
// was when it was opened (gone, unreadable, or changed since).
bool CheckSourceAccess(CMainDialog& dialog, const engine::SourceAccess& access);

// Yes when `path` does not exist yet, or the user agrees to replace it.
bool MayReplace(CMainDialog& dialog, const std::string& path);

// Runs a planned job: refuses it with its message, or asks before any
// existing output is replaced (once, naming the first), writes every
// output and reports. True when every output was written.
bool RunPlannedJob(CMainDialog& dialog, const engine::PlanResult& planned, const Message& emptyRange);

}  // namespace ui
