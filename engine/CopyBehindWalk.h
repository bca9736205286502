// Copying a job's outputs while the walk of its source is still going on.
//
// A job is planned from the walk of every frame of its source, and a split
// or a cut used to copy nothing before that walk had ended. Yet a part's
// or a range's boundaries are final as soon as the walk has gone past them:
// equal parts end at a byte, ranges at a time, and the unit that holds
// either is known once the walk has found the unit after it. So, given the
// outputs as the job states them (their ranges as bytes or times), this
// copies on a thread of its own, into a draft of each output (a hidden file
// beside its target), every byte the walk has made final, while the walk
// goes on. The plan is then made from the whole walk, as always, and the
// writer keeps of each draft only what the plan's output begins with:
// nothing here decides what an output holds. Nothing is renamed here: a
// walk that fails or is stopped leaves no file behind.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileIdentity.h"
#include "engine/OutputWriter.h"
#include "engine/StreamWalk.h"

namespace engine {

// Where an output's range begins or ends, as the job states it.
struct StatedBound {
    enum class Kind {
        Share,  // the start of the last unit that starts at or before byte size x value / parts
        Tick,   // the start of the unit that holds time `value`
        End,    // the end of the file
    };
    Kind kind = Kind::End;
    std::int64_t value = 0;
    std::int64_t parts = 1;

    static StatedBound Share(std::int64_t part, std::int64_t parts) { return {Kind::Share, part, parts}; }
    static StatedBound Tick(std::int64_t tick) { return {Kind::Tick, tick, 1}; }
    static StatedBound End() { return {Kind::End, 0, 1}; }
};

// An output as the job states it: its ranges of the source, joined in this
// order. One that does not start at byte 0 gets the source's leading bytes
// in front, as every plan does.
struct StatedOutput {
    std::string path;
    struct Range {
        StatedBound begin;
        StatedBound end;
    };
    std::vector<Range> ranges;
};

class CopyBehindWalk : public WalkProgress {
public:
    // Copies from the file at `sourcePath`, which the walk reads. `next`,
    // when given, is told of the walk's progress too.
    CopyBehindWalk(const std::string& sourcePath, std::vector<StatedOutput> outputs, WalkProgress* next = nullptr);
    // Stops copying; drafts not taken are removed.
    ~CopyBehindWalk() override;
    CopyBehindWalk(const CopyBehindWalk&) = delete;
    CopyBehindWalk& operator=(const CopyBehindWalk&) = delete;

    void OnWalked(std::int64_t bytesDone, std::int64_t total) override;
    void OnIndexed(const ChainIndex& index) override;

    // Once the walk is over: brings every draft up to what the walk made
    // final, on this thread and the copying one together (each output on
    // one of them), then gives each output's draft, by the order of the
    // outputs: none at all, and every draft removed, unless the file copied
    // from still has `sourceIdentity`, the identity of the file walked.
    // `cancel`, once set, stops the copying; the drafts are then of no use.
    OutputDrafts TakeDrafts(const FileIdentity& sourceIdentity, const CancelFlag* cancel = nullptr);

private:
    struct Output {
        StatedOutput stated;
        std::vector<OutputDraft::Range> known;  // its ranges as far as the walk has made them final
        bool final = false;                      // every range of it final
        // Held by the thread adding to the draft; guards the three below.
        std::unique_ptr<std::mutex> busy = std::make_unique<std::mutex>();
        std::unique_ptr<OutputDraft> draft;
        bool failed = false;    // no draft could be made or added to
        bool finished = false;  // the draft holds all the walk made final
    };

    void CopyWhileWalking();
    // Brings the draft of `output` up to `known`, unless the other thread
    // has it in hand or has finished it; `last` says `known` is all the
    // walk made final.
    void CopyOutput(Output& output, const std::vector<OutputDraft::Range>& known, bool last,
                    std::unique_lock<std::mutex> busy);
    bool Stopping() const;
    void StopCopying();
    // Adds what the draft of `output` lacks of `known`; false when the
    // draft is of no use any more.
    bool CatchUp(Output& output, const std::vector<OutputDraft::Range>& known);

    int source_ = -1;
    std::int64_t sourceSize_ = 0;
    FileIdentity sourceIdentity_;
    WalkProgress* const next_;
    std::vector<Output> outputs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t generation_ = 0;  // counts the changes of `known`
    std::uint64_t lastGeneration_ = 0;  // once the walk is over: the generation of its last `known`
    const CancelFlag* cancel_ = nullptr;  // set with lastGeneration_
    bool stop_ = false;
    std::atomic<bool> stopping_{false};  // stop_, read between copies without the lock
    std::thread copier_;
};

}  // namespace engine
