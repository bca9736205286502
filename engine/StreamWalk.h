// The walk of a stream: every frame of the chain, from the first unit to
// the end of the file, read front to back in large blocks (holes of sparse
// files skipped). It finds every unit start, which it adds to the index,
// and the damage on the way: junk, frames cut short, a truncated last
// frame, changes of stream. Asked to, it also verifies every frame's CRCs,
// which is the stream check. Opening a source, checking it and repairing
// it all take the same walk, so they count the same units and the same
// damage.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/ByteSource.h"
#include "engine/ChainIndex.h"

namespace engine {

struct StreamProblem {
    enum class Kind {
        Crc,        // a real frame whose CRC fails
        Short,      // a frame cut short: its header claims bytes the next real frame holds
        Junk,       // bytes between real frames that hold no unit
        Damaged,    // a unit whose frames junk stands in for: it keeps its place in time
        Truncated,  // the last frame runs past the end of the file
        Change,     // a unit whose format, rate, layout or bit rate differ from the unit before it
    };
    Kind kind;
    std::int64_t offset;  // byte
    std::int64_t length;  // bytes
    // The time of the unit the problem lies in: a frame cut short and a
    // damaged unit are units of their own. Junk lies in no unit: it takes
    // the time of the unit that follows it (the duration at the end of the
    // file).
    std::int64_t tick;
};

// "crc", "short", "damaged", "junk", "truncated", "change".
const char* ProblemKindName(StreamProblem::Kind kind);
// What a kind of problem is, in words, for a report's reader:
// "CRC error: the frame is whole but its data is damaged".
const char* ProblemKindMeaning(StreamProblem::Kind kind);

// Reported as the walk goes, every few MiB; called on the walk's thread.
class WalkProgress {
public:
    virtual ~WalkProgress() = default;
    virtual void OnWalked(std::int64_t /*bytesDone*/, std::int64_t /*total*/) {}
    // The units the walk has found so far, each in its final place: the
    // index grows as the walk goes on, and is only read during the call.
    virtual void OnIndexed(const ChainIndex& /*index*/) {}
};

struct WalkOptions {
    bool verifyCrc = false;
    WalkProgress* progress = nullptr;
    // Set from any thread, stops the walk within a few MiB.
    const std::atomic<bool>* cancel = nullptr;
};

struct StreamWalk {
    enum class Status { Done, ReadFailed, Cancelled };
    Status status = Status::Done;
    ChainIndex index;
    std::vector<StreamProblem> problems;  // in the order of their offsets
    // Bytes of junk and of frames cut short that hold data: the holes of a
    // sparse file are not counted.
    std::int64_t damagedDataBytes = 0;
    // Stretches of damage between real frames: junk, a frame cut short, a
    // run of damaged units.
    std::int64_t chainBreaks = 0;
    std::int64_t frameBytes = 0;  // bytes of the real frames walked
};

// Walks `bytes` from `from`, where the first unit starts.
StreamWalk WalkStream(ByteSource& bytes, std::int64_t from, const WalkOptions& options = {});

// Whether a walk found a stream, or stray frames in something else: the
// frames of a stream follow each other, and its damage comes in bursts
// between long stretches of good units. Refused when damage holding data
// outweighs the frames and the chain breaks more often than once in four
// units.
bool WalkFoundStream(const StreamWalk& walk);

}  // namespace engine
