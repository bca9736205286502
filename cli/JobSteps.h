// The steps the jobs share: the source opened again for a job, the check
// of a whole source, the outputs that exist already, and the writing with
// progress and a way to stop. Each reports its own failures on standard
// error.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/JobPlan.h"
#include "engine/Source.h"
#include "engine/SourceAccess.h"
#include "engine/StreamCheck.h"

namespace cli {

struct Opened {
    std::shared_ptr<const engine::Source> source;  // null after its message
    std::unique_ptr<engine::SourceAccess> access;
};

// The source at `path`, opened and opened again for reading.
Opened OpenForJob(const std::string& path);

// Says, once each, which of the plan's outputs exist already (a dangling
// link included). True when any does.
bool ReportExistingOutputs(const engine::JobPlan& plan);

// Reads and checks every frame of `source`, with the check's progress
// line and Ctrl+C. kExitOk with `report` complete, or the exit status
// after the message.
int CheckWholeSource(const engine::Source& source, engine::CheckReport& report);

// Frames the program makes itself, the same in every output of a job.
struct Made {
    std::int64_t units = 0;
    std::int64_t ticks = 0;
    std::string note;
};

// Writes `plan` with its progress line and Ctrl+C, and lists each finished
// output on standard output; with `finishedPaths` it lists none and gives
// where they ended up instead. The exit status, after the message of a
// failure or an interruption.
int Write(const engine::Source& source, const engine::JobPlan& plan, const Made& made,
          std::vector<std::string>* finishedPaths = nullptr);

// The exit status of a job stopped by a signal, after saying what it left.
int ReportInterrupted(const std::string& what);

// The end of the source for a time typed as the duration info shows,
// rounded to the millisecond; any other time as it is, in ticks.
std::int64_t EndTick(const engine::Source& source, std::int64_t milliseconds);

}  // namespace cli
