// The check of a whole source: every frame from the first unit to the end
// of the file is walked and verified, and what is wrong is reported by
// place and time. Unlike opening, which predicts the regular stretches,
// the check reads every byte, front to back, in large reads, so that it
// runs at the speed of the disk.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ByteSource.h"
#include "engine/FrameHeader.h"
#include "engine/Source.h"

namespace engine {

struct StreamProblem {
    enum class Kind {
        Crc,        // a real frame whose CRC fails
        Short,      // a frame cut short: its header claims bytes the next real frame holds
        Junk,       // bytes between real frames
        Truncated,  // the last frame runs past the end of the file
        Change,     // a unit whose format, rate, layout or bit rate differ from the unit before it
    };
    Kind kind;
    std::int64_t offset;  // byte
    std::int64_t length;  // bytes
    // The time of the unit the problem lies in. Junk and frames cut short
    // lie in no unit: they take the time of the unit that follows them (the
    // duration at the end of the file).
    std::int64_t tick;
};

// "crc", "short", "junk", "truncated", "change".
const char* ProblemKindName(StreamProblem::Kind kind);

// Reported as the check goes, every few MiB; called on the check's thread.
class CheckProgress {
public:
    virtual ~CheckProgress() = default;
    virtual void OnChecked(std::int64_t /*bytesDone*/, std::int64_t /*total*/) {}
};

struct CheckReport {
    enum class Status { Done, CannotOpen, SourceChanged, ReadFailed, Cancelled };
    Status status = Status::Done;
    std::int64_t units = 0;  // units walked
    std::vector<StreamProblem> problems;  // in the order of their offsets
};

// Walks every frame of `bytes` (the source's bytes) from its first unit
// and verifies it. `cancel`, set from any thread, stops the check within a
// few MiB; the report then holds what was found so far.
CheckReport CheckStream(const Source& source, ByteSource& bytes, CheckProgress* progress = nullptr,
                        const std::atomic<bool>* cancel = nullptr);

// Opens the source's file again, refuses it when its identity changed
// (SourceChanged), and checks it.
CheckReport CheckSourceFile(const Source& source, CheckProgress* progress = nullptr,
                            const std::atomic<bool>* cancel = nullptr);

// The frame CRC as the check computes it: the same value as Crc16 and
// FrameCrcHolds, but 64 bytes a step by carry-less multiplication where the
// processor has it, since the check computes the CRC of every byte.
std::uint16_t CheckCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size);
bool CheckCrcHolds(const FrameHeader& header, const std::uint8_t* frame);

}  // namespace engine
