// The chain, the unit index, boundaries and split plans on files cooked
// from a recipe (FuzzFrames.h), checked against a brute-force model that
// tests every byte position for a real frame and walks the whole file.
//
// Input: four bytes of queries (part count, part length, a seed for the
// times and bytes asked about), then the recipe.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChainModel.h"
#include "FuzzFrames.h"
#include "engine/ByteSource.h"
#include "engine/ChainIndex.h"
#include "engine/FrameChain.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"
#include "FuzzCheck.h"

namespace {

using engine::ChainElement;
using engine::FrameHeader;
using engine::StreamProblem;
using fuzzframes::Model;
using fuzzframes::ModelStream;
using fuzzframes::ModelUnit;

// The file as a sparse file on disk shows it: every aligned block of 512
// zero bytes a hole, which the walk steps over and does not count as data.
class SparseSource final : public engine::ByteSource {
public:
    // Holes are whole 512-byte aligned blocks only: a 1300-byte file has blocks 0..511 and
    // 512..1023 that can be holes, and a 276-byte tail that never is.
    static constexpr std::int64_t kBlock = 512;

    // holes_ has one flag per whole block, so bytes.size() / kBlock drops any short tail. bytes_
    // is held by reference, so the vector must outlive this source.
    explicit SparseSource(const std::vector<std::uint8_t>& bytes) : bytes_(bytes), holes_(bytes.size() / kBlock) {
        for (std::size_t block = 0; block < holes_.size(); ++block) {
            const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(block * kBlock);
            // A block is a hole only when all 512 of its bytes are zero. Cook's zero runs come in
            // multiples of 256 bytes, so a run can land on a block edge or straddle two blocks and
            // make no hole at all.
            holes_[block] = std::all_of(begin, begin + kBlock, [](std::uint8_t b) { return b == 0; });
        }
    }
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    // Holes read as their zero bytes: only NextData and NextHole show them. A negative position
    // gives -1, and a position at or past the end gives 0. Otherwise up to `count` bytes are
    // copied, fewer near the tail.
    std::int64_t ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) override {
        if (position < 0) return -1;
        if (position >= Size()) return 0;
        const auto n = std::min<std::size_t>(count, bytes_.size() - static_cast<std::size_t>(position));
        std::copy_n(bytes_.begin() + position, n, buffer);
        return static_cast<std::int64_t>(n);
    }
    // A last block too short to be a hole is data.
    std::int64_t NextData(std::int64_t position) override { return Next(position, false); }
    // A hole search that finds no hole block answers with the file size, which reads as the end of
    // the file.
    std::int64_t NextHole(std::int64_t position) override { return Next(position, true); }

private:
    // The first byte at or after `position` that is (or is not) in a hole;
    // the end of the file when there is none.
    std::int64_t Next(std::int64_t position, bool hole) const {
        // A position at or past the end answers Size() for both searches, so a caller stepping
        // through the file stops there.
        if (position >= Size()) return Size();
        // The scan starts at the block holding `position`, or at block 0 when it is negative.
        // Taking the max keeps a position that already lies inside a matching block. Example: only
        // block 2 is a hole, so NextHole(700) passes block 1 and returns max(700, 1024) = 1024.
        for (auto block = static_cast<std::size_t>(std::max<std::int64_t>(position, 0) / kBlock); block < holes_.size();
             ++block)
            if (holes_[block] == hole) return std::max(position, static_cast<std::int64_t>(block) * kBlock);
        if (hole) return Size();
        // Past the whole blocks, the short tail is data. In a 1300-byte file whose two blocks are
        // both holes, NextData(0) returns 1024, the start of the 276-byte tail. If the size is
        // exactly 1024, this is Size(), which means no data.
        return std::max(position, static_cast<std::int64_t>(holes_.size()) * kBlock);
    }

    const std::vector<std::uint8_t>& bytes_;
    std::vector<bool> holes_;  // a flag per whole block
};

// A folder that surely does not exist, so that no plan can meet a file.
const std::string& AbsentFolder() {
    // The folder is worked out once, on first use, and every later input reuses it.
    static const std::string folder = [] {
        // mkdtemp fills in the X's in place, which is why the string is passed writable. The new
        // folder is removed at once, so the name was unique and nothing now stands there, and
        // "/absent" lies one level below it.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-fuzz-XXXXXX").string();
        // If the temporary folder cannot be made, the run aborts here with this check named.
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        std::filesystem::remove(pattern);
        return pattern + "/absent";
    }();
    return folder;
}

bool SameProblems(const std::vector<StreamProblem>& a, const std::vector<StreamProblem>& b) {
    // std::equal with both ends given also compares the counts, so lists of different lengths
    // differ. Problems must match pairwise in order on kind, offset, length and tick.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const StreamProblem& x, const StreamProblem& y) {
        return x.kind == y.kind && x.offset == y.offset && x.length == y.length && x.tick == y.tick;
    });
}

// Holds the cooked file, the model built from it, and query settings taken from the input's first
// four bytes. Run asks the engine and compares each answer with the model.
class Checker {
public:
    // Example: queries[0] = 19 gives 19 % 17 + 1 = 3 parts, and the range is 1 to 17. queries[1]
    // sets the part length for CheckPartsByDuration. Bytes 2 and 3 form the 16-bit seed, high byte
    // first. The members are declared in this order, so model_ is built after file_ and size_.
    Checker(const std::vector<std::uint8_t>& file, const std::uint8_t* queries)
        : file_(file), size_(static_cast<std::int64_t>(file.size())), model_(file),
          parts_(queries[0] % 17 + 1), partShare_(queries[1]), seed_(queries[2] << 8 | queries[3]) {}

    void Run() {
        engine::MemorySource plain(file_);
        SparseSource sparse(file_);
        // Bit 0 of the seed picks the plain or the sparse view of the same bytes. The same choice
        // goes to the model's ReadStream, so both sides read the file the same way.
        const bool sparseFile = seed_ & 1;
        engine::ByteSource& memory = sparseFile ? static_cast<engine::ByteSource&>(sparse) : plain;
        const engine::OpenResult opened = engine::OpenSourceFrom(memory, "fuzz.ac3");
        // The model looks for a unit start within the same first-frame window the opener searches.
        const std::optional<std::int64_t> first = model_.FindRealFrame(0, engine::kFirstFrameSearch, true);
        // A file that starts as a container is refused by its name, frames
        // in it or not.
        if (opened.error == engine::OpenError::Container) {
            CHECK(!opened.source);
            CHECK(opened.container != engine::ContainerKind::None);
            return;
        }
        // When the model finds no frame start in that window, the opener must refuse with one of
        // these two errors.
        if (!first) {
            CHECK(!opened.source);
            CHECK(opened.error == engine::OpenError::NoFrames || opened.error == engine::OpenError::ReservedSampleRate);
            return;
        }
        // units_ points at the vector inside the member stream_, so it stays valid for the
        // Checker's life. It must be set before any Brute or Queries call reads it.
        walk_ = model_.Walk(*first);
        stream_ = fuzzframes::ReadStream(model_, walk_, sparseFile, false);
        units_ = &stream_.units;

        // CheckWalk and CheckSearch share one reader, so the failed() check afterwards covers read
        // failures in either of them.
        engine::SourceWindow window(memory);
        engine::FrameReader reader(window);
        CheckWalk(reader, *first);
        CheckSearch(reader);
        CHECK(!reader.failed());

        // The description is printed before the checks below, so a failure that follows has it
        // just above in the log.
        if (std::getenv("FUZZ_CHAIN_VERBOSE") != nullptr) Describe(opened);
        // Stray frames are refused exactly when the model's walk says so.
        if (!stream_.IsStream()) {
            CHECK(!opened.source);
            CHECK(opened.error == engine::OpenError::NotAStream);
            return;
        }
        CHECK(opened.source);
        const engine::Source& source = *opened.source;
        CHECK(source.size() == size_);
        CHECK(source.firstFrameOffset() == *first);
        CHECK(SameProblems(source.damage(), stream_.problems));
        // The index is checked first, then the plans built on it, all against the same model
        // units.
        CheckIndex(source);
        CheckBoundaries(source);
        CheckEqualParts(source);
        CheckPartsByDuration(source);
        CheckCut(source);
    }

private:
    // ChainWalker element by element against the model's walk.
    void CheckWalk(engine::FrameReader& reader, std::int64_t first) {
        // The walker starts at the model's first frame and must give the model's elements one by
        // one. A junk element carries no header to compare.
        engine::ChainWalker walker(reader, first);
        for (const ChainElement& w : walk_) {
            const std::optional<ChainElement> got = walker.Next();
            CHECK(got);
            CHECK(got->kind == w.kind);
            CHECK(got->offset == w.offset);
            CHECK(got->length == w.length);
            // Every element must move the walk forward, or the walker could return the same
            // element forever.
            CHECK(got->length > 0);
            CHECK(got->truncated == w.truncated);
            if (w.kind != ChainElement::Kind::Junk) CHECK(got->header.frameBytes == w.header.frameBytes);
        }
        // After the model's last element the walker must be done and at the file's end, so the
        // walk covers every byte from the first frame onward.
        CHECK(!walker.Next());
        CHECK(walker.position() == size_);
    }

    // The forward search against testing every position, on stretches that
    // end just after a frame, where an edge would lose it.
    void CheckSearch(engine::FrameReader& reader) {
        const std::vector<ModelUnit>& units = *units_;
        std::uint32_t state = seed_ + 7;
        for (int i = 0; i < 6; ++i) {
            state = state * 1103515245u + 12345u;
            // Even rounds search from anywhere to past the end. The model gets min(limit, size_)
            // while the engine gets the raw limit, so the engine must take a limit beyond the
            // file.
            std::int64_t from = size_ == 0 ? 0 : static_cast<std::int64_t>(state % static_cast<std::uint32_t>(size_));
            std::int64_t limit = size_ + 1;
            // Odd rounds end the stretch one byte after a unit's first byte and start 0 to 2 bytes
            // before it. Example: a unit at 1000 with (state >> 20) % 3 = 2 gives [998, 1001),
            // where only the syncword's first byte is inside.
            if (i % 2 == 1 && !units.empty()) {
                const ModelUnit& u = units[state / 7 % units.size()];
                limit = u.offset + 1;
                from = std::max<std::int64_t>(0, u.offset - static_cast<std::int64_t>(state >> 20) % 3);
            }
            for (bool unitStart : {false, true}) {
                const std::optional<std::int64_t> want =
                    model_.FindRealFrame(from, std::min(limit, size_), unitStart);
                const std::optional<engine::Frame> got =
                    unitStart ? reader.FindUnitStart(from, limit) : reader.FindRealFrame(from, limit);
                // Both answers are printed before the checks, with -1 meaning none, so a crash log
                // shows what differed.
                if (got.has_value() != want.has_value() || (got && got->offset != *want))
                    std::fprintf(stderr, "search [%lld, %lld) unit start %d: engine %lld, model %lld\n",
                                 static_cast<long long>(from), static_cast<long long>(limit), unitStart,
                                 got ? static_cast<long long>(got->offset) : -1LL, want ? static_cast<long long>(*want) : -1LL);
                CHECK(got.has_value() == want.has_value());
                if (got) CHECK(got->offset == *want);
            }
        }
    }

    std::int64_t UnitCount() const { return static_cast<std::int64_t>(units_->size()); }

    // Returns the last unit whose tick is at or before `tick`, 0 for earlier ticks, and the unit
    // count from the duration on. Example: ticks 0, 1536, 3072 and duration 4608 give -1 → 0, 1535
    // → 0, 1536 → 1, 4608 → 3.
    std::int64_t BruteUnitAtTime(std::int64_t tick) const {
        if (tick >= stream_.duration) return UnitCount();
        auto it = std::upper_bound(units_->begin(), units_->end(), tick,
                                   [](std::int64_t t, const ModelUnit& u) { return t < u.tick; });
        return it == units_->begin() ? 0 : it - units_->begin() - 1;
    }

    // Returns none for offsets before the first unit. With leading junk and the first frame at
    // 200, offset 199 gives none and 200 gives 0.
    std::optional<std::int64_t> BruteLastUnitAtOrBefore(std::int64_t offset) const {
        auto it = std::upper_bound(units_->begin(), units_->end(), offset,
                                   [](std::int64_t o, const ModelUnit& u) { return o < u.offset; });
        if (it == units_->begin()) return std::nullopt;
        return it - units_->begin() - 1;
    }

    // Bytes before the first unit count as unit 0, and offsets at or past the end count as one
    // past the last unit.
    std::int64_t BruteUnitOfByte(std::int64_t offset) const {
        if (offset >= size_) return UnitCount();
        return BruteLastUnitAtOrBefore(offset).value_or(0);
    }

    // Unit 0 and below start at byte 0, not at the first frame, so leading bytes belong to the
    // first unit. Unit count and above map to the file size.
    std::int64_t BrutePosition(std::int64_t unit) const {
        if (unit >= UnitCount()) return size_;
        return unit <= 0 ? 0 : (*units_)[static_cast<std::size_t>(unit)].offset;
    }

    // Times and bytes to ask about: unit edges and a few anywhere.
    std::vector<std::int64_t> Queries(std::int64_t span, bool byTime) const {
        // These are the edges on both sides of the range, including one before it and one past it.
        std::vector<std::int64_t> q = {-1, 0, 1, span - 1, span, span + 1};
        std::uint32_t state = seed_;
        for (int i = 0; i < 24 && !units_->empty(); ++i) {
            state = state * 1103515245u + 12345u;
            const ModelUnit& u = (*units_)[state % units_->size()];
            const std::int64_t at = byTime ? u.tick : u.offset;
            // (state >> 29) % 3 - 1 is -1, 0 or +1 around a unit's start.
            q.push_back(at + static_cast<std::int64_t>(state >> 29) % 3 - 1);
            // state >> 8 is below 2^24, so scaling by span and shifting right 24 bits gives a
            // point in [0, span). The 128-bit product cannot overflow. Example: 0x800000 gives
            // span / 2.
            q.push_back(span <= 0 ? 0 : static_cast<std::int64_t>((static_cast<__int128>(state >> 8) * span) >> 24));
        }
        // The values are sorted, and duplicates are kept. CheckCut picks its times from this list
        // by index.
        std::sort(q.begin(), q.end());
        return q;
    }

    // For a person reading a failure: the model's walk, its verdict, the
    // index's runs and where the index first differs from the model.
    void Describe(const engine::OpenResult& opened) const {
        // Only prints. Nothing here checks, and it runs only when the verbose variable is set.
        std::fprintf(stderr, "file %lld bytes; model: %zu units, %lld ticks, %lld frame bytes, %lld damaged, %lld breaks%s\n",
                     static_cast<long long>(size_), units_->size(), static_cast<long long>(stream_.duration),
                     static_cast<long long>(stream_.frameBytes), static_cast<long long>(stream_.damagedDataBytes),
                     static_cast<long long>(stream_.breaks), stream_.IsStream() ? "" : ", not a stream");
        for (const StreamProblem& p : stream_.problems)
            std::fprintf(stderr, "  model: %s at %lld, %lld bytes, tick %lld\n", engine::ProblemKindName(p.kind),
                         static_cast<long long>(p.offset), static_cast<long long>(p.length), static_cast<long long>(p.tick));
        if (!opened.source) {
            std::fprintf(stderr, "open error %d\n", static_cast<int>(opened.error));
            return;
        }
        const engine::Source& source = *opened.source;
        std::fprintf(stderr, "index: %lld units, %lld ticks\n", static_cast<long long>(source.unitCount()),
                     static_cast<long long>(source.durationTicks()));
        for (const StreamProblem& p : source.damage())
            std::fprintf(stderr, "  damage: %s at %lld, %lld bytes, tick %lld\n", engine::ProblemKindName(p.kind),
                         static_cast<long long>(p.offset), static_cast<long long>(p.length), static_cast<long long>(p.tick));
        for (const engine::UnitRun& run : source.index().runs())
            std::fprintf(stderr, "  run: units %lld+%lld from %lld, step %lld (+%lld), %lld ticks a unit\n",
                         static_cast<long long>(run.firstUnit), static_cast<long long>(run.count),
                         static_cast<long long>(run.firstOffset), static_cast<long long>(run.step),
                         static_cast<long long>(run.extra), static_cast<long long>(run.unitTicks));
        // Compares only the units both sides have and stops at the first start that differs.
        const std::int64_t common = std::min(UnitCount(), source.unitCount());
        for (std::int64_t u = 0; u < common; ++u) {
            const std::int64_t got = source.index().UnitStart(u);
            if (got != (*units_)[static_cast<std::size_t>(u)].offset) {
                std::fprintf(stderr, "  first difference: unit %lld at %lld, index says %lld\n", static_cast<long long>(u),
                             static_cast<long long>((*units_)[static_cast<std::size_t>(u)].offset),
                             static_cast<long long>(got));
                break;
            }
        }
    }

    // Every unit's start and time, and times and bytes on either side of
    // each, as the model's units give them.
    void CheckIndex(const engine::Source& source) {
        const engine::ChainIndex& index = source.index();
        const std::vector<ModelUnit>& units = *units_;
        CHECK(source.unitCount() == UnitCount());
        CHECK(source.durationTicks() == stream_.duration);
        // units.front() is the model's first unit; its header sets the ticks a unit.
        CHECK(source.unitTicks() == fuzzframes::UnitTicks(units.front().header));
        for (std::int64_t u = 0; u < UnitCount(); ++u) {
            const ModelUnit& unit = units[static_cast<std::size_t>(u)];
            CHECK(index.UnitStart(u) == unit.offset);
            CHECK(index.UnitTime(u) == unit.tick);
            CHECK(index.UnitAtTime(unit.tick) == u);
            // A tick just before a unit belongs to the previous unit. For unit 0 the tick is -1,
            // which clamps to 0.
            CHECK(index.UnitAtTime(unit.tick - 1) == std::max<std::int64_t>(u - 1, 0));
            CHECK(index.LastUnitAtOrBefore(unit.offset) == u);
            // The byte before a unit's start belongs to the previous unit, or to none before the
            // first.
            CHECK(index.LastUnitAtOrBefore(unit.offset - 1) == BruteLastUnitAtOrBefore(unit.offset - 1));
        }
        // One past the last unit, the time is the whole duration.
        CHECK(index.UnitTime(UnitCount()) == stream_.duration);
        for (std::int64_t t : Queries(stream_.duration, true)) CHECK(index.UnitAtTime(t) == BruteUnitAtTime(t));
        for (std::int64_t b : Queries(size_, false)) CHECK(index.LastUnitAtOrBefore(b) == BruteLastUnitAtOrBefore(b));
    }

    void CheckBoundaries(const engine::Source& source) {
        const engine::Boundaries at(source);
        for (std::int64_t t : Queries(stream_.duration, true)) {
            CHECK(at.UnitOfTime(t) == BruteUnitAtTime(t));
            CHECK(at.OfTime(t) == BrutePosition(BruteUnitAtTime(t)));
        }
        for (std::int64_t b : Queries(size_, false)) {
            CHECK(at.UnitOfByte(b) == BruteUnitOfByte(b));
            CHECK(at.OfByte(b) == BrutePosition(BruteUnitOfByte(b)));
        }
        // Units from -1 to count + 1 test both out-of-range sides: -1 maps to 0, and count and
        // count + 1 map to the file size.
        for (std::int64_t u = -1; u <= UnitCount() + 1; ++u) CHECK(at.OfUnit(u) == BrutePosition(u));
    }

    // The parts are the ones the model's units give: each from its first
    // unit's position to the next part's, with the leading bytes before
    // every part that does not start at byte 0; joined, with the leading
    // bytes taken off, they are the file. A plan with an empty part is
    // refused at that part, or at once when there are more parts than units.
    void CheckSplit(const engine::Source& source, const engine::PlanResult& result,
                    const std::vector<std::int64_t>& units) {
        // `units` holds part boundaries, one more than the number of parts. A part is empty when
        // its end unit is not after its start unit.
        const std::size_t parts = units.size() - 1;
        std::optional<std::size_t> empty;
        for (std::size_t k = 0; k < parts && !empty; ++k)
            if (units[k + 1] <= units[k]) empty = k;
        if (empty) {
            CHECK(result.error == engine::PlanError::EmptyRange);
            // More parts than units are refused before any part is planned.
            CHECK(result.output == *empty || (static_cast<std::int64_t>(parts) > UnitCount() && result.output == 0));
            return;
        }
        CHECK(result.error == engine::PlanError::None);
        const std::vector<engine::PlannedOutput>& outputs = result.plan.outputs;
        CHECK(outputs.size() == parts);
        std::int64_t joined = 0;  // bytes of the parts so far, leading bytes taken off
        const std::int64_t leading = source.firstFrameOffset();
        for (std::size_t k = 0; k < parts; ++k) {
            const engine::PlannedOutput& out = outputs[k];
            CHECK(out.firstUnit == units[k]);
            CHECK(out.unitCount == units[k + 1] - units[k]);
            // The unit range is always the last piece. A leading piece, if any, comes before it.
            const engine::Piece& range = out.pieces.back();
            CHECK(range.begin == BrutePosition(units[k]));
            CHECK(range.end == BrutePosition(units[k + 1]));
            // A part that does not start at byte 0 is given the bytes before the first frame as
            // its own first piece, copied and not made.
            const bool withLeading = range.begin != 0 && leading > 0;
            CHECK(out.pieces.size() == (withLeading ? 2u : 1u));
            if (withLeading) CHECK(out.pieces[0].begin == 0 && out.pieces[0].end == leading && !out.pieces[0].IsMade());
            CHECK(!range.IsMade());
            // Each part must start where the last one ended, so the parts leave no gap and do not
            // overlap. Ending at size_ closes the file.
            CHECK(range.begin == joined);
            joined = range.end;
        }
        CHECK(joined == size_);
    }

    void CheckEqualParts(const engine::Source& source) {
        const engine::PlanResult result = engine::PlanEqualParts(source, parts_, AbsentFolder());
        std::vector<std::int64_t> units = {0};
        // Cut points are at bytes size * k / parts, each moved back to the start of the unit
        // holding it. Example: 9000 bytes in 3 parts cut in the units holding bytes 3000 and 6000.
        for (long long k = 1; k < parts_; ++k) units.push_back(BruteUnitOfByte(static_cast<std::int64_t>(size_ * k / parts_)));
        units.push_back(UnitCount());
        CheckSplit(source, result, units);
    }

    void CheckPartsByDuration(const engine::Source& source) {
        // From a part per unit or less to the whole duration and more; often
        // not a whole number of units.
        const std::int64_t duration = stream_.duration;
        // Example: duration 153600 and partShare_ 9 give 153600 * 10 / 200 - 4 = 7676 ticks.
        // Shares run from about 1/200 of the duration to 1.28 times it, and the result never falls
        // below 1 tick.
        const std::int64_t partTicks = std::max<std::int64_t>(1, duration * (partShare_ + 1) / 200 - partShare_ % 5);
        const engine::PlanResult result = engine::PlanPartsByDuration(source, partTicks, AbsentFolder());
        // This is the ceiling of duration / partTicks. For 153600 / 7676: 20 parts reach 153520
        // ticks, so 21 are needed.
        const std::int64_t count = (duration + partTicks - 1) / partTicks;
        CHECK(engine::DurationPartCount(source, partTicks) == count);
        std::vector<std::int64_t> units = {0};
        // Each cut time k * partTicks is moved to the unit holding that time.
        for (std::int64_t k = 1; k < count; ++k) units.push_back(BruteUnitAtTime(k * partTicks));
        units.push_back(UnitCount());
        CheckSplit(source, result, units);
    }

    void CheckCut(const engine::Source& source) {
        const std::vector<std::int64_t> times = Queries(stream_.duration, true);
        // Start and end come from the query times using different seed bits. They can match, be
        // reversed, or lie outside the stream.
        const std::int64_t start = times[seed_ % times.size()], end = times[(seed_ >> 5) % times.size()];
        const std::string path = AbsentFolder() + "/cut.ac3";
        const engine::PlanResult result = engine::PlanCut(source, start, end, path);
        const std::int64_t first = BruteUnitAtTime(start), last = BruteUnitAtTime(end);
        engine::PlanError refused = engine::PlanError::None;
        // The expected refusal is worked out in this order: start, then end, then their order,
        // then an empty range. An input that breaks several rules must get the first one.
        if (start >= stream_.duration)
            refused = engine::PlanError::StartNotBeforeDuration;
        else if (end > stream_.duration)
            refused = engine::PlanError::EndPastDuration;
        else if (start >= end)
            refused = engine::PlanError::StartNotBeforeEnd;
        else if (last <= first)
            refused = engine::PlanError::EmptyRange;
        CHECK(result.error == refused);
        if (refused != engine::PlanError::None) return;
        CHECK(result.plan.outputs.size() == 1);
        const engine::PlannedOutput& out = result.plan.outputs[0];
        CHECK(out.path == path);
        CHECK(out.firstUnit == first);
        CHECK(out.unitCount == last - first);
        CHECK(out.pieces.back().begin == BrutePosition(first));
        CHECK(out.pieces.back().end == BrutePosition(last));
        const bool withLeading = out.pieces.back().begin != 0 && source.firstFrameOffset() > 0;
        CHECK(out.pieces.size() == (withLeading ? 2u : 1u));
    }

    // This refers to the vector made in LLVMFuzzerTestOneInput, which outlives the Checker.
    const std::vector<std::uint8_t>& file_;
    std::int64_t size_;
    Model model_;
    long long parts_;
    unsigned partShare_;
    std::uint32_t seed_;
    std::vector<ChainElement> walk_;
    ModelStream stream_;
    // Stays null until Run finds a first frame. Every Brute helper and Queries reads through it.
    const std::vector<ModelUnit>* units_ = nullptr;  // the model's
};

}  // namespace

// Inputs under four bytes are skipped. A four-byte input cooks an empty recipe into an empty file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::vector<std::uint8_t> file = fuzzframes::Cook(data + 4, size - 4);
    // The Checker is a temporary, so `file` outlives it and the references it holds.
    Checker(file, data).Run();
    return 0;
}
