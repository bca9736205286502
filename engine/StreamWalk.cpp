#include "engine/StreamWalk.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/Crc16.h"
#include "engine/DamagedUnits.h"
#include "engine/FrameChain.h"
#include "engine/UnitFrames.h"

namespace engine {
namespace {

// Reads of 1 MiB: large enough to go at the speed of the disk, small enough
// that what was just read is still in the processor's cache when its CRCs
// are computed.
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;
// How often progress is reported and the cancel flag looked at.
constexpr std::int64_t kReportBytes = std::int64_t{4} << 20;
// A whole frame and the header after it, in one view of the window: asking
// for them separately would make the window read its last frame twice.
constexpr std::size_t kFrameView = kMaxFrameBytes + kHeaderBytes;

// The headers of the last two frames decoded, by their bytes. A stream
// repeats one header frame after frame, or two (at 44.1 kHz, frames of two
// sizes), so most frames need no decoding. A header is decided by its first
// kHeaderBytes alone, AC3's crc1 (bytes 2 and 3) aside, which the key
// leaves out: a frame found here decodes as it would have been decoded.
class HeaderCache {
public:
    std::optional<FrameHeader> Parse(const std::uint8_t* bytes, std::size_t available) {
        if (available < kHeaderBytes) return ParseHeader(bytes, available);
        std::uint64_t key = 0;
        std::memcpy(&key, bytes, sizeof key);
        if ((bytes[5] >> 3) <= 10) {  // AC3
            constexpr std::uint8_t kCrc1Zeroed[8] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
            std::uint64_t mask = 0;
            std::memcpy(&mask, kCrc1Zeroed, sizeof mask);
            key &= mask;
        }
        for (const Entry& entry : entries_)
            if (entry.filled && entry.key == key) return entry.header;
        std::optional<FrameHeader> header = ParseHeader(bytes, available);
        if (header) {
            entries_[next_] = {key, *header, true};
            next_ ^= 1;
        }
        return header;
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        FrameHeader header;
        bool filled = false;
    };
    Entry entries_[2];
    int next_ = 0;
};

struct OpenUnit {
    std::int64_t offset = 0;
    std::int64_t end = 0;  // where its frames, one right after the other, end
    std::int64_t tick = 0;
    std::size_t firstProblem = 0;  // where in the report its problems begin
    bool broken = false;           // damage before the next unit: frames of it may be lost
    FrameHeader first;
    UnitShape shape;
};

class Walker {
public:
    Walker(ByteSource& bytes, const WalkOptions& options)
        : bytes_(bytes), window_(bytes, kWindowBytes), reader_(window_), size_(window_.Size()), options_(options) {}

    StreamWalk Run(std::int64_t from) {
        std::int64_t position = from;
        nextReport_ = position;
        // The header at `position` when the step before decoded it already.
        std::optional<FrameHeader> known;
        while (position < size_) {
            if (position >= nextReport_ && Cancelled(position)) return Finish();
            std::size_t available = 0;
            const std::uint8_t* bytes = window_.Bytes(position, kFrameView, &available);
            if (bytes == nullptr) break;
            const std::optional<FrameHeader> header = known ? known : headers_.Parse(bytes, available);
            known.reset();
            // The common case, decided from the bytes in view: a frame
            // followed by the next, or the frame the file ends with.
            if (header) {
                const auto frameBytes = static_cast<std::size_t>(header->frameBytes);
                const std::int64_t end = position + header->frameBytes;
                if (end > size_) {
                    OnFrame(position, *header, true, true);
                    position = size_;
                    continue;
                }
                if (end == size_ || (known = headers_.Parse(bytes + frameBytes, available - frameBytes))) {
                    OnFrame(position, *header, false, !options_.verifyCrc || FrameCrcHolds(*header, bytes));
                    position = end;
                    continue;
                }
            }
            // A good frame before junk, as the chain has it.
            if (const std::optional<Frame> frame = reader_.RealFrameAt(position)) {
                OnFrame(position, frame->header, false, true);
                position = frame->End();
                continue;
            }
            if (window_.failed()) break;
            // Junk, or a frame cut short, up to the next real frame. That is
            // looked for a few MiB at a time, so that progress and cancel go
            // on through a long stretch of junk; holes are stepped over whole.
            const std::optional<FrameHeader> damaged = reader_.HeaderAt(position);
            std::int64_t next = size_;
            std::optional<FrameHeader> nextHeader;
            for (std::int64_t searched = position + 1; searched < size_;) {
                searched = std::max(searched, window_.NextData(searched));
                if (searched >= size_) break;
                const std::int64_t limit = std::min(size_, searched + kReportBytes);
                if (const std::optional<Frame> found = reader_.FindRealFrame(searched, limit)) {
                    next = found->offset;
                    nextHeader = found->header;
                    break;
                }
                if (window_.failed() || Cancelled(limit)) break;
                searched = limit;
            }
            if (window_.failed() || walk_.status == StreamWalk::Status::Cancelled) break;
            // A header that claims bytes of the next real frame (or runs
            // past the end) starts a frame that was cut short.
            if (damaged && position + damaged->frameBytes > next)
                OnCutShort(position, next - position, *damaged);
            else
                OnJunk(position, next, nextHeader);
            position = next;
        }
        if (window_.failed()) walk_.status = StreamWalk::Status::ReadFailed;
        else if (walk_.status == StreamWalk::Status::Done && options_.progress != nullptr) {
            options_.progress->OnIndexed(walk_.index);
            options_.progress->OnWalked(size_, size_);
        }
        return Finish();
    }

private:
    void OnFrame(std::int64_t offset, const FrameHeader& header, bool truncated, bool crcHolds) {
        if (header.StartsUnit()) {
            StartUnit(offset, header);
        } else if (unit_ && unit_->end == offset) {
            unit_->shape.Add(header);
            unit_->end += header.frameBytes;
        }
        // A frame that starts no unit lies in the last unit, whole or damaged.
        const std::int64_t tick = unit_ ? unit_->tick : lastUnitTick_;
        if (truncated) {
            walk_.frameBytes += size_ - offset;
            Add(StreamProblem::Kind::Truncated, offset, size_ - offset, tick);
            if (unit_) unit_->broken = true;
        } else {
            walk_.frameBytes += header.frameBytes;
            if (!crcHolds) Add(StreamProblem::Kind::Crc, offset, header.frameBytes, tick);
        }
    }

    void OnDamage(StreamProblem::Kind kind, std::int64_t offset, std::int64_t length) {
        Add(kind, offset, length, nextTick_);
        walk_.damagedDataBytes += DataBytesIn(offset, offset + length);
        ++walk_.chainBreaks;
        if (unit_) unit_->broken = true;
    }

    // A frame cut short that starts a unit holds that unit's time: the
    // duration of the unit before it, as the damage may have hit its own
    // header. One inside a unit (an E-AC3 dependent frame) holds none.
    void OnCutShort(std::int64_t offset, std::int64_t length, const FrameHeader& header) {
        if (!header.StartsUnit()) {
            OnDamage(StreamProblem::Kind::Short, offset, length);
            return;
        }
        const FrameHeader timed = lastUnitHeader_ ? *lastUnitHeader_ : header;
        FinishUnit();
        ++walk_.chainBreaks;
        AddDamagedUnit(StreamProblem::Kind::Short, offset, length, timed);
    }

    // Junk up to `next`, where a real frame with `nextHeader` starts (none
    // at the end of the file): damaged units when it lies right after a
    // whole unit and is as long as whole units of the stream on both
    // sides, else junk that holds no time.
    void OnJunk(std::int64_t offset, std::int64_t next, const std::optional<FrameHeader>& nextHeader) {
        if (unit_ && !unit_->broken && unit_->end == offset && nextHeader) {
            const std::vector<std::int64_t> sizes =
                DamagedUnitSizes(unit_->first, unit_->end - unit_->offset, *nextHeader, next - offset);
            if (!sizes.empty()) {
                const FrameHeader timed = unit_->first;
                FinishUnit();
                ++walk_.chainBreaks;
                for (const std::int64_t size : sizes) {
                    AddDamagedUnit(StreamProblem::Kind::Damaged, offset, size, timed);
                    offset += size;
                }
                return;
            }
        }
        OnDamage(StreamProblem::Kind::Junk, offset, next - offset);
    }

    // A unit whose frames damage stands in for, timed as `timed` says. It
    // is no unit's model: a change is looked for from the unit before it.
    void AddDamagedUnit(StreamProblem::Kind kind, std::int64_t offset, std::int64_t length, const FrameHeader& timed) {
        walk_.index.AddUnit(offset, timed);
        lastUnitHeader_ = timed;
        lastUnitTick_ = nextTick_;
        Add(kind, offset, length, nextTick_);
        nextTick_ += UnitTicksOf(timed);
        walk_.damagedDataBytes += DataBytesIn(offset, offset + length);
    }

    // The bytes of [begin, end) that are not in holes.
    std::int64_t DataBytesIn(std::int64_t begin, std::int64_t end) {
        std::int64_t data = 0;
        for (std::int64_t at = begin; at < end;) {
            const std::int64_t dataStart = std::min(end, bytes_.NextData(at));
            const std::int64_t dataEnd = std::min(end, std::max(dataStart + 1, bytes_.NextHole(dataStart)));
            if (dataStart >= end) break;
            data += dataEnd - dataStart;
            at = dataEnd;
        }
        return data;
    }

    void StartUnit(std::int64_t offset, const FrameHeader& header) {
        FinishUnit();
        unit_.emplace(OpenUnit{offset, offset + header.frameBytes, nextTick_, walk_.problems.size(), false,
                               header, UnitShape(header)});
        walk_.index.AddUnit(offset, header);
        lastUnitHeader_ = header;
        lastUnitTick_ = nextTick_;
        nextTick_ += UnitTicksOf(header);
    }

    // Compares the unit just ended with the last whole one. An E-AC3 unit
    // with damage before the next unit may have lost a substream to it: its
    // damage is reported, and it is not compared, lest every damaged unit
    // also count as two changes of layout. A unit that reads as another
    // stream but whose CRCs fail changes nothing: damage hit its header.
    void FinishUnit() {
        if (!unit_) return;
        if (!unit_->broken || unit_->shape.kind().syntax == Syntax::Ac3) {
            const bool changes = lastWhole_ && StreamChanges(*lastWhole_, unit_->shape);
            if (changes && !UnitCrcsHold(*unit_)) {
                unit_.reset();
                return;
            }
            if (changes) {
                // A unit whose last frame is truncated ends with the file.
                const StreamProblem change{StreamProblem::Kind::Change, unit_->offset,
                                           std::min(unit_->end, size_) - unit_->offset, unit_->tick};
                walk_.problems.insert(walk_.problems.begin() + static_cast<std::ptrdiff_t>(unit_->firstProblem),
                                      change);
            }
            lastWhole_ = unit_->shape;
        }
        unit_.reset();
    }

    // Whether the CRCs of every whole frame of the unit hold: the frames
    // one after the other from its start to its end (a truncated last frame
    // has none to test).
    bool UnitCrcsHold(const OpenUnit& unit) {
        for (std::int64_t at = unit.offset; at < unit.end;) {
            const std::optional<FrameHeader> header = reader_.HeaderAt(at);
            if (!header || at + header->frameBytes > size_) break;
            if (!reader_.CrcHolds(at, *header)) return false;
            at += header->frameBytes;
        }
        return true;
    }

    // Reports progress at `position` and says whether the walk is to stop.
    bool Cancelled(std::int64_t position) {
        if (options_.progress != nullptr) {
            options_.progress->OnIndexed(walk_.index);
            options_.progress->OnWalked(position, size_);
        }
        nextReport_ = position + kReportBytes;
        if (options_.cancel == nullptr || !options_.cancel->load(std::memory_order_relaxed)) return false;
        walk_.status = StreamWalk::Status::Cancelled;
        return true;
    }

    void Add(StreamProblem::Kind kind, std::int64_t offset, std::int64_t length, std::int64_t tick) {
        walk_.problems.push_back({kind, offset, length, tick});
    }

    StreamWalk Finish() {
        FinishUnit();
        return std::move(walk_);
    }

    ByteSource& bytes_;
    SourceWindow window_;
    FrameReader reader_;
    HeaderCache headers_;
    std::int64_t size_;
    WalkOptions options_;
    StreamWalk walk_;
    std::optional<OpenUnit> unit_;
    std::optional<UnitShape> lastWhole_;
    std::optional<FrameHeader> lastUnitHeader_;  // what the last unit was timed by
    std::int64_t lastUnitTick_ = 0;              // and its time
    std::int64_t nextTick_ = 0;  // the time of the next unit to start
    std::int64_t nextReport_ = 0;
};

}  // namespace

const char* ProblemKindName(StreamProblem::Kind kind) {
    switch (kind) {
    case StreamProblem::Kind::Crc: return "crc";
    case StreamProblem::Kind::Short: return "short";
    case StreamProblem::Kind::Damaged: return "damaged";
    case StreamProblem::Kind::Junk: return "junk";
    case StreamProblem::Kind::Truncated: return "truncated";
    case StreamProblem::Kind::Change: return "change";
    }
    return "?";
}

const char* ProblemKindMeaning(StreamProblem::Kind kind) {
    switch (kind) {
    case StreamProblem::Kind::Crc: return "CRC error: the frame is whole but its data is damaged";
    case StreamProblem::Kind::Short: return "a frame cut short: its header claims bytes the next frame holds";
    case StreamProblem::Kind::Damaged:
        return "a whole frame's bytes whose header was hit: the frame keeps its time";
    case StreamProblem::Kind::Junk: return "bytes that are no frame: they take no time";
    case StreamProblem::Kind::Truncated: return "the last frame runs past the end of the file";
    case StreamProblem::Kind::Change: return "the format, rate, layout or bit rate changes here";
    }
    return "?";
}

StreamWalk WalkStream(ByteSource& bytes, std::int64_t from, const WalkOptions& options) {
    Walker walker(bytes, options);
    return walker.Run(from);
}

bool WalkFoundStream(const StreamWalk& walk) {
    const bool mostlyDamage = walk.damagedDataBytes > walk.frameBytes;
    const bool brokenChain = 4 * walk.chainBreaks > walk.index.UnitCount();
    return !(mostlyDamage && brokenChain);
}

}  // namespace engine
