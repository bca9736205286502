// The engine's reasons in this tool's words. The engine names what went
// wrong; here it becomes one plain sentence that follows the path it is
// about. The dialog words the same reasons its own way.
#pragma once
#include <string>

#include "engine/JobPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/Source.h"
#include "engine/SourceAccess.h"

namespace cli {

// Why a source could not be opened.
std::string DescribeOpenError(const engine::OpenResult& opened);
// Why the source could not be read again for a job.
std::string DescribeAccess(engine::SourceAccess::Status status);

struct PathMessage {
    std::string path;
    std::string what;
};

// How a plan of this job was refused: about the source, or about the
// output `planned.output`. `emptyRange` words an output with no frame in
// it, which means something different for a cut and a split.
PathMessage DescribePlanError(const engine::Source& source, const engine::PlanResult& planned,
                              const std::string& emptyRange);
// What stopped the writer (not Cancelled, which the job reports itself).
PathMessage DescribeWriteError(const engine::Source& source, const engine::JobPlan& plan,
                               const engine::WriteResult& result);

}  // namespace cli
