// The steps the jobs share: the source opened again for a job, the check
// of a whole source, the outputs that exist already, and the writing with
// progress and a way to stop. Each reports its own failures on standard
// error.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/CopyBehindWalk.h"
#include "engine/JobPlan.h"
#include "engine/Source.h"
#include "engine/SourceAccess.h"
#include "engine/StreamCheck.h"

namespace cli {

struct Opened {
    std::shared_ptr<const engine::Source> source;  // null after its message
    std::unique_ptr<engine::SourceAccess> access;
    // The outputs copied while the source was walked, for Write to finish.
    engine::OutputDrafts drafts;
    // Without a source: the exit status after its message.
    int status = 0;
};

// The source at `path`, opened and opened again for reading.
Opened OpenForJob(const std::string& path);

// The same for a job whose outputs are `stated` as far as they can be
// before the walk: they are copied behind the walk, on a thread of its
// own, into drafts that Write finishes. Ctrl+C and the other stop signals
// end the walk and leave no file.
Opened OpenForJobCopying(const std::string& path, std::vector<engine::StatedOutput> stated);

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

// An output a job finished: where it ended up (empty for the stream of
// -o -), its frames and duration, and its size.
struct Written {
    std::string path;
    std::int64_t units = 0;
    std::int64_t ticks = 0;
    std::int64_t bytes = 0;
};

// Writes `plan` with its progress line and Ctrl+C, into its files or, with
// -o -, into standard output, and lists each finished output on standard
// output; with `written` it lists none and gives what was written instead.
// The exit status, after the message of a failure or an interruption;
// 128 + SIGPIPE, without a message, when the reader of the stream went
// away.
// The outputs in `drafts` are finished from what they hold.
int Write(const engine::Source& source, const engine::JobPlan& plan, const Made& made,
          std::vector<Written>* written = nullptr, engine::OutputDrafts* drafts = nullptr);

// An output as --json shows it: its path, frames, duration in seconds and
// as the tool prints it, and bytes.
nlohmann::ordered_json WrittenJson(const Written& output);

// Writes `plan` as Write does. With `json`, no line is listed for each
// output; once all are finished, `result` is printed as one JSON object on
// standard output with the list of them as "outputs". The exit status.
int WriteAndList(const engine::Source& source, const engine::JobPlan& plan, const Made& made, bool json,
                 nlohmann::ordered_json result, engine::OutputDrafts* drafts = nullptr);

// The exit status of a job stopped by a signal, after saying what it left.
int ReportInterrupted(const std::string& what);

// The end of the source for a time typed as the duration info shows,
// rounded to the millisecond; any other time as it is, in ticks.
std::int64_t EndTick(const engine::Source& source, std::int64_t milliseconds);

}  // namespace cli
