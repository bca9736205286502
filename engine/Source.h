// An opened source as one value: what the file was when it was opened and
// what its stream is, from a walk of every one of its frames. Made by
// OpenSource in one step; it never changes afterwards, so every job reads
// the same facts. A job checks the file's
// identity again before it writes, and refuses a source that changed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ChainIndex.h"
#include "engine/ContainerFormat.h"
#include "engine/FileIdentity.h"
#include "engine/FrameHeader.h"
#include "engine/StreamWalk.h"
#include "engine/UnitFrames.h"

namespace engine {

struct StreamParameters {
    Syntax syntax = Syntax::Ac3;
    int sampleRate = 0;
    int channels = 0;          // LFE counted
    std::string layout;        // "5.1", "2.0" ...
    int bitRate = 0;           // bit/s of the whole unit
    int samplesPerUnit = 0;
    bool dependentSubstreams = false;
    // What a join of sources compares: format, rate and layout.
    StreamKind kind;

    std::string FormatName() const { return syntax == Syntax::Ac3 ? "AC3" : "E-AC3"; }
};

class Source {
public:
    const std::string& path() const { return path_; }
    const FileIdentity& identity() const { return identity_; }
    std::int64_t size() const { return identity_.size; }
    // The bytes before the first unit: a tag or junk that every output
    // starting later gets in front.
    std::int64_t firstFrameOffset() const { return index_->FirstUnitOffset(); }
    const StreamParameters& stream() const { return stream_; }
    const ChainIndex& index() const { return *index_; }
    // The damage the walk met (junk, frames cut short, a truncated end,
    // changes of stream); the check adds the frames whose CRCs fail.
    const std::vector<StreamProblem>& damage() const { return *damage_; }

    std::int64_t unitCount() const { return index_->UnitCount(); }
    std::int64_t durationTicks() const { return index_->DurationTicks(); }
    double durationSeconds() const { return static_cast<double>(durationTicks()) / kTicksPerSecond; }
    // Whole seconds, truncated: what the label shows.
    std::int64_t wholeSeconds() const { return durationTicks() / kTicksPerSecond; }
    // The duration of the first unit.
    std::int64_t unitTicks() const { return index_->runs().front().unitTicks; }

private:
    friend struct SourceOpener;
    std::string path_;
    FileIdentity identity_;
    StreamParameters stream_;
    std::shared_ptr<const ChainIndex> index_;
    std::shared_ptr<const std::vector<StreamProblem>> damage_;
};

// Why a file could not be opened as a source.
enum class OpenError {
    None,
    CannotOpen,        // missing, unreadable, a folder
    NotRegularFile,    // a device, FIFO or socket
    CannotRead,        // a read failed
    NoFrames,          // no real frame where one must be
    ReservedSampleRate,  // the first syncword's header has a reserved rate code
    NotAStream,        // stray frames in something else: more damage than frames, the chain broken throughout
    Cancelled,         // the walk was stopped
    Container,         // a container or another audio format (OpenResult::container)
    Changed,           // a read failed because the file changed while it was read: cut short, rewritten
};

struct OpenResult {
    std::shared_ptr<const Source> source;  // null unless error is None
    OpenError error = OpenError::None;
    int systemError = 0;
    ContainerKind container = ContainerKind::None;  // what the file is, for OpenError::Container
};

// How far into a file the first frame is looked for.
inline constexpr std::int64_t kFirstFrameSearch = 1 << 20;

// Opens `path` as a source: finds its first unit and walks every frame
// from there, front to back. `progress` and `cancel` as the walk takes them.
OpenResult OpenSource(const std::string& path, WalkProgress* progress = nullptr,
                      const std::atomic<bool>* cancel = nullptr);

// The same on bytes in memory (tests and fuzzing); the identity is empty.
OpenResult OpenSourceFrom(ByteSource& bytes, const std::string& path, WalkProgress* progress = nullptr,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace engine
