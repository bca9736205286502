// The check of a whole source: the walk of every frame from the first unit
// to the end of the file, with every frame's CRCs verified, and what is
// wrong reported by place and time.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/ByteSource.h"
#include "engine/Source.h"
#include "engine/StreamWalk.h"

namespace engine {

struct CheckReport {
    enum class Status { Done, CannotOpen, SourceChanged, ReadFailed, Cancelled };
    Status status = Status::Done;
    std::int64_t units = 0;  // units walked
    std::vector<StreamProblem> problems;  // in the order of their offsets
};

// Walks every frame of `bytes` (the source's bytes) from its first unit
// and verifies it. `cancel`, set from any thread, stops the check within a
// few MiB; the report then holds what was found so far.
CheckReport CheckStream(const Source& source, ByteSource& bytes, WalkProgress* progress = nullptr,
                        const std::atomic<bool>* cancel = nullptr);

// Opens the source's file again, refuses it when its identity changed
// (SourceChanged), and checks it.
CheckReport CheckSourceFile(const Source& source, WalkProgress* progress = nullptr,
                            const std::atomic<bool>* cancel = nullptr);

// Opens `path` as OpenSource does and checks it in the same walk, for a
// caller that opens a source only to check it: the file is read once, not
// twice. When the source opens, `report` is what CheckSourceFile would
// report of it; the source is the one OpenSource gives (its damage without
// the frames whose CRCs fail). A cancelled walk is the open's Cancelled.
OpenResult OpenAndCheckSource(const std::string& path, CheckReport* report, WalkProgress* progress = nullptr,
                              const std::atomic<bool>* cancel = nullptr);

}  // namespace engine
