// What a job needs of the front end that runs it: a question, a way to
// show how far the writing has come, and a way to tell how it ended. Each
// front end implements these in its own terms and words.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "application/Forms.h"
#include "engine/JobPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/SegmentPlanner.h"
#include "engine/SourceAccess.h"

namespace application {

// How a job ended, as reasons: the front end words it.
struct JobOutcome {
    enum class Result {
        Written,        // every output is in place
        NoSource,       // nothing is open
        Refused,        // the form or the plan was refused: `refusal`, about `path`
        SourceRefused,  // the source cannot be read as it was opened: `access`
        Declined,       // the user kept an existing file, or refused a join of different
                        // streams: nothing was written
        Cancelled,      // stopped by the user: `write.finishedPaths` are the outputs left
        WriteFailed,    // `write` says why and which outputs were finished
    };
    JobKind job = JobKind::Cut;
    Result result = Result::Written;
    engine::PlanError refusal = engine::PlanError::None;
    std::string path;  // for Refused: the output the refusal concerns, if any
    // For Refused splits whose part would hold no frame: the engine's
    // reason, in words, which the front end gives after its own message.
    std::string reason;
    // For Refused segments: the segment the refusal concerns, from 0, and
    // for SegmentsOverlap the one listed before it that it overlaps.
    std::size_t segment = 0;
    std::size_t other = 0;
    engine::SourceAccess::Status access = engine::SourceAccess::Status::Ok;
    engine::JobPlan plan;       // for Written, Cancelled and WriteFailed
    engine::WriteResult write;  // for Cancelled and WriteFailed
};

// Asks before an existing file is replaced, and before units of different
// streams are joined.
class QuestionPort {
public:
    virtual ~QuestionPort() = default;
    // True when the user agrees to replace the file at `path`.
    virtual bool MayReplace(const std::string& path) = 0;
    // True when the user agrees to write an output where joined units
    // differ in format, sample rate or layout (`joins`, never empty), which
    // some players stumble over.
    virtual bool MayJoinStreams(const engine::JobPlan& plan, const std::vector<engine::StreamJoin>& joins) = 0;
};

// The writer's progress as a job's worker reports it, and the user's
// Cancel. Called on the worker thread.
class JobProgress : public engine::WriteProgress {
public:
    // Set once the user asked to stop; the writer stops at its next look.
    virtual const std::atomic<bool>& CancelRequested() const = 0;
};

// Runs a job's writing on a worker thread while the user sees it.
class ProgressPort {
public:
    virtual ~ProgressPort() = default;
    // Runs `work` on a worker thread while the user sees how far a job of
    // `outputCount` outputs has come and may cancel it; returns once `work`
    // has returned.
    virtual void RunWithProgress(std::size_t outputCount, const std::function<void(JobProgress&)>& work) = 0;
};

// Tells the user how a job ended.
class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual void ShowOutcome(const JobOutcome& outcome) = 0;
};

struct JobPorts {
    QuestionPort& questions;
    ProgressPort& progress;
    MessagePort& messages;
};

}  // namespace application
