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
using fuzzframes::Model;

struct Unit {
    std::int64_t offset;
    std::int64_t tick;
};

std::int64_t TicksOf(const FrameHeader& h) {
    return static_cast<std::int64_t>(h.samples) * engine::kTicksPerSecond / h.sampleRate;
}

// The file as a sparse file on disk shows it: every aligned block of 512
// zero bytes a hole, which the frame search may skip.
class SparseSource final : public engine::ByteSource {
public:
    explicit SparseSource(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) override {
        if (position < 0) return -1;
        if (position >= Size()) return 0;
        const auto n = std::min<std::size_t>(count, bytes_.size() - static_cast<std::size_t>(position));
        std::copy_n(bytes_.begin() + position, n, buffer);
        return static_cast<std::int64_t>(n);
    }
    std::int64_t NextData(std::int64_t position) override {
        constexpr std::int64_t kBlock = 512;
        for (std::int64_t block = position / kBlock; (block + 1) * kBlock <= Size(); ++block) {
            const auto begin = bytes_.begin() + block * kBlock;
            if (std::any_of(begin, begin + kBlock, [](std::uint8_t b) { return b != 0; }))
                return std::max(position, block * kBlock);
        }
        // A hole up to the end, or a last block too short to be one.
        const std::int64_t tail = Size() / kBlock * kBlock;
        return std::max(position, tail == Size() ? Size() : tail);
    }

private:
    const std::vector<std::uint8_t>& bytes_;
};

// A folder that surely does not exist, so that no plan can meet a file.
const std::string& AbsentFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-fuzz-XXXXXX").string();
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        std::filesystem::remove(pattern);
        return pattern + "/absent";
    }();
    return folder;
}

class Checker {
public:
    Checker(const std::vector<std::uint8_t>& file, const std::uint8_t* queries)
        : file_(file), size_(static_cast<std::int64_t>(file.size())), model_(file),
          parts_(queries[0] % 17 + 1), partShare_(queries[1]), seed_(queries[2] << 8 | queries[3]) {}

    void Run() {
        engine::MemorySource plain(file_);
        SparseSource sparse(file_);
        engine::ByteSource& memory = seed_ & 1 ? static_cast<engine::ByteSource&>(sparse) : plain;
        const engine::OpenResult opened = engine::OpenSourceFrom(memory, "fuzz.ac3");
        const std::optional<std::int64_t> first = model_.FindRealFrame(0, engine::kFirstFrameSearch, true);
        if (!opened.source) {
            CHECK(opened.error == engine::OpenError::NoFrames || opened.error == engine::OpenError::ReservedSampleRate);
            CHECK(!first);
            return;
        }
        CHECK(first);
        const engine::Source& source = *opened.source;
        CHECK(source.size() == size_);
        CHECK(source.firstFrameOffset() == *first);

        engine::SourceWindow window(memory);
        engine::FrameReader reader(window);
        CheckWalk(reader, *first);
        CheckSearch(reader);
        exact_ = IndexMatches(source, reader);
        // Only what the index cannot see between its probes excuses a
        // difference (ChainModel.h); every plan must then still cut at real
        // unit starts and give back the file.
        if (!exact_ && std::getenv("FUZZ_CHAIN_VERBOSE") != nullptr) Describe(source, reader);
        if (!exact_) CHECK(fuzzframes::IrregularInsideRun(walk_, source.index().runs()));
        if (exact_) CheckIndex(source, reader);
        CheckBoundaries(source);
        CheckEqualParts(source, reader);
        CheckPartsByDuration(source, reader);
        CheckCut(source, reader);
        CHECK(!reader.failed());
    }

private:
    // ChainWalker element by element against the model's walk; the units
    // and their times come from it.
    void CheckWalk(engine::FrameReader& reader, std::int64_t first) {
        walk_ = model_.Walk(first);
        const std::vector<ChainElement>& want = walk_;
        engine::ChainWalker walker(reader, first);
        std::int64_t tick = 0;
        for (const ChainElement& w : want) {
            const std::optional<ChainElement> got = walker.Next();
            CHECK(got);
            CHECK(got->kind == w.kind);
            CHECK(got->offset == w.offset);
            CHECK(got->length == w.length);
            CHECK(got->length > 0);
            CHECK(got->truncated == w.truncated);
            if (w.kind != ChainElement::Kind::Junk) CHECK(got->header.frameBytes == w.header.frameBytes);
            if (w.kind == ChainElement::Kind::Frame && w.header.StartsUnit()) {
                units_.push_back({w.offset, tick});
                tick += TicksOf(w.header);
            }
        }
        CHECK(!walker.Next());
        CHECK(walker.position() == size_);
        duration_ = tick;
    }

    // The forward search against testing every position, on stretches that
    // end just after a frame, where an edge would lose it.
    void CheckSearch(engine::FrameReader& reader) {
        std::uint32_t state = seed_ + 7;
        for (int i = 0; i < 6; ++i) {
            state = state * 1103515245u + 12345u;
            std::int64_t from = size_ == 0 ? 0 : static_cast<std::int64_t>(state % static_cast<std::uint32_t>(size_));
            std::int64_t limit = size_ + 1;
            if (i % 2 == 1 && !units_.empty()) {
                const Unit& u = units_[state / 7 % units_.size()];
                limit = u.offset + 1;
                from = std::max<std::int64_t>(0, u.offset - static_cast<std::int64_t>(state >> 20) % 3);
            }
            for (bool unitStart : {false, true}) {
                const std::optional<std::int64_t> want =
                    model_.FindRealFrame(from, std::min(limit, size_), unitStart);
                const std::optional<engine::Frame> got =
                    unitStart ? reader.FindUnitStart(from, limit) : reader.FindRealFrame(from, limit);
                if (got.has_value() != want.has_value() || (got && got->offset != *want))
                    std::fprintf(stderr, "search [%lld, %lld) unit start %d: engine %lld, model %lld\n",
                                 static_cast<long long>(from), static_cast<long long>(limit), unitStart,
                                 got ? static_cast<long long>(got->offset) : -1LL, want ? static_cast<long long>(*want) : -1LL);
                CHECK(got.has_value() == want.has_value());
                if (got) CHECK(got->offset == *want);
            }
        }
    }

    std::int64_t BruteUnitAtTime(std::int64_t tick) const {
        if (tick >= duration_) return static_cast<std::int64_t>(units_.size());
        auto it = std::upper_bound(units_.begin(), units_.end(), tick,
                                   [](std::int64_t t, const Unit& u) { return t < u.tick; });
        return it == units_.begin() ? 0 : it - units_.begin() - 1;
    }

    std::optional<std::int64_t> BruteLastUnitAtOrBefore(std::int64_t offset) const {
        auto it = std::upper_bound(units_.begin(), units_.end(), offset,
                                   [](std::int64_t o, const Unit& u) { return o < u.offset; });
        if (it == units_.begin()) return std::nullopt;
        return it - units_.begin() - 1;
    }

    std::int64_t BruteUnitOfByte(std::int64_t offset) const {
        if (offset >= size_) return static_cast<std::int64_t>(units_.size());
        return BruteLastUnitAtOrBefore(offset).value_or(0);
    }

    std::int64_t BrutePosition(std::int64_t unit) const {
        if (unit >= static_cast<std::int64_t>(units_.size())) return size_;
        return unit <= 0 ? 0 : units_[static_cast<std::size_t>(unit)].offset;
    }

    // Times and bytes to ask about: unit edges and a few anywhere.
    std::vector<std::int64_t> Queries(std::int64_t span, bool byTime) const {
        std::vector<std::int64_t> q = {-1, 0, 1, span - 1, span, span + 1};
        std::uint32_t state = seed_;
        for (int i = 0; i < 24 && !units_.empty(); ++i) {
            state = state * 1103515245u + 12345u;
            const Unit& u = units_[state % units_.size()];
            const std::int64_t at = byTime ? u.tick : u.offset;
            q.push_back(at + static_cast<std::int64_t>(state >> 29) % 3 - 1);
            q.push_back(span <= 0 ? 0 : static_cast<std::int64_t>((static_cast<__int128>(state >> 8) * span) >> 24));
        }
        std::sort(q.begin(), q.end());
        return q;
    }

    // For a person reading a failure: the walk's damage and units, and the
    // index's runs.
    void Describe(const engine::Source& source, engine::FrameReader& reader) const {
        std::fprintf(stderr, "file %lld bytes, walk %zu units, %lld ticks; index %lld units, %lld ticks\n",
                     static_cast<long long>(size_), units_.size(), static_cast<long long>(duration_),
                     static_cast<long long>(source.unitCount()), static_cast<long long>(source.durationTicks()));
        for (const ChainElement& e : walk_)
            if (e.kind != ChainElement::Kind::Frame || !e.header.StartsUnit())
                std::fprintf(stderr, "  walk: %s at %lld, %lld bytes\n",
                             e.kind == ChainElement::Kind::Frame ? "frame in a unit"
                             : e.kind == ChainElement::Kind::Junk ? "junk" : "short",
                             static_cast<long long>(e.offset), static_cast<long long>(e.length));
        for (const engine::UnitRun& run : source.index().runs())
            std::fprintf(stderr, "  run: units %lld+%lld at %lld..%lld, %lld/%lld bytes a unit, tolerance %d\n",
                         static_cast<long long>(run.firstUnit), static_cast<long long>(run.count),
                         static_cast<long long>(run.firstOffset), static_cast<long long>(run.endOffset),
                         static_cast<long long>(run.num), static_cast<long long>(run.den), run.tolerance);
        for (std::size_t u = 0; u < units_.size() && u < static_cast<std::size_t>(source.unitCount()); ++u) {
            const std::int64_t got = source.index().UnitStart(static_cast<std::int64_t>(u), reader);
            if (got != units_[u].offset) {
                std::fprintf(stderr, "  first difference: unit %zu at %lld, index says %lld\n", u,
                             static_cast<long long>(units_[u].offset), static_cast<long long>(got));
                break;
            }
        }
    }

    bool IndexMatches(const engine::Source& source, engine::FrameReader& reader) const {
        const engine::ChainIndex& index = source.index();
        if (source.unitCount() != static_cast<std::int64_t>(units_.size()) || source.durationTicks() != duration_)
            return false;
        for (std::size_t u = 0; u < units_.size(); ++u)
            if (index.UnitStart(static_cast<std::int64_t>(u), reader) != units_[u].offset ||
                index.UnitTime(static_cast<std::int64_t>(u)) != units_[u].tick)
                return false;
        return true;
    }

    void CheckIndex(const engine::Source& source, engine::FrameReader& reader) {
        const engine::ChainIndex& index = source.index();
        CHECK(source.unitCount() == static_cast<std::int64_t>(units_.size()));
        CHECK(source.durationTicks() == duration_);
        for (std::size_t u = 0; u < units_.size(); ++u) {
            CHECK(index.UnitStart(static_cast<std::int64_t>(u), reader) == units_[u].offset);
            CHECK(index.UnitTime(static_cast<std::int64_t>(u)) == units_[u].tick);
        }
        CHECK(index.UnitTime(static_cast<std::int64_t>(units_.size())) == duration_);
        for (std::int64_t t : Queries(duration_, true)) CHECK(index.UnitAtTime(t) == BruteUnitAtTime(t));
        for (std::int64_t b : Queries(size_, false)) CHECK(index.LastUnitAtOrBefore(b, reader) == BruteLastUnitAtOrBefore(b));
    }

    // A boundary is byte 0, the end of the file, or a real frame that starts
    // a unit; it never goes back as the time or byte grows.
    void CheckBoundary(engine::FrameReader& reader, std::int64_t position, std::int64_t* previous) {
        CHECK(position >= *previous);
        *previous = position;
        if (position == 0 || position == size_) return;
        const std::optional<engine::Frame> frame = reader.RealFrameAt(position);
        CHECK(frame && frame->header.StartsUnit());
    }

    void CheckBoundaries(const engine::Source& source) {
        const engine::Boundaries at(source);
        std::int64_t previous = 0;
        for (std::int64_t t : Queries(duration_, true)) {
            const std::int64_t position = at.OfTime(t);
            if (exact_) CHECK(position == BrutePosition(BruteUnitAtTime(t)));
            CheckBoundary(reader, position, &previous);
        }
        previous = 0;
        for (std::int64_t b : Queries(size_, false)) {
            const std::int64_t position = at.OfByte(b);
            if (exact_) {
                CHECK(at.UnitOfByte(b) == BruteUnitOfByte(b));
                CHECK(position == BrutePosition(BruteUnitOfByte(b)));
            }
            CHECK(position <= std::max<std::int64_t>(b, 0) || position == size_);
            CheckBoundary(reader, position, &previous);
        }
    }

    // The parts' source ranges follow each other from byte 0 to the end;
    // joined, with the leading bytes taken off every part but the first,
    // they are the file. `units` are the expected unit boundaries.
    void CheckSplit(const engine::Source& source, engine::FrameReader& reader, const engine::PlanResult& result,
                    const std::vector<std::int64_t>& units) {
        if (!exact_) return CheckSplitShape(source, reader, result, units.size() - 1);
        const std::size_t parts = units.size() - 1;
        std::optional<std::size_t> empty;
        for (std::size_t k = 0; k < parts && !empty; ++k)
            if (units[k + 1] <= units[k]) empty = k;
        if (empty) {
            CHECK(result.error == engine::PlanError::EmptyRange);
            CHECK(result.output == *empty);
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
            const engine::Piece& range = out.pieces.back();
            CHECK(range.begin == BrutePosition(units[k]));
            CHECK(range.end == BrutePosition(units[k + 1]));
            const bool withLeading = range.begin != 0 && leading > 0;
            CHECK(out.pieces.size() == (withLeading ? 2u : 1u));
            if (withLeading) CHECK(out.pieces[0].begin == 0 && out.pieces[0].end == leading && !out.pieces[0].IsMade());
            CHECK(!range.IsMade());
            CHECK(range.begin == joined);
            joined = range.end;
        }
        CHECK(joined == size_);
    }

    // Without the walk's units to compare with: the parts, if the plan is
    // not refused, still run from boundary to boundary over the whole file.
    void CheckSplitShape(const engine::Source& source, engine::FrameReader& reader, const engine::PlanResult& result,
                         std::size_t parts) {
        if (result.error != engine::PlanError::None) {
            CHECK(result.error == engine::PlanError::EmptyRange);
            return;
        }
        const std::vector<engine::PlannedOutput>& outputs = result.plan.outputs;
        CHECK(outputs.size() == parts);
        std::int64_t joined = 0;
        std::int64_t unit = 0, previous = 0;
        for (const engine::PlannedOutput& out : outputs) {
            CHECK(out.firstUnit == unit && out.unitCount > 0);
            unit += out.unitCount;
            const engine::Piece& range = out.pieces.back();
            CHECK(range.begin == joined && range.end > range.begin);
            CheckBoundary(reader, range.begin, &previous);
            CheckBoundary(reader, range.end, &previous);
            CHECK(out.pieces.size() == (range.begin != 0 && source.firstFrameOffset() > 0 ? 2u : 1u));
            joined = range.end;
        }
        CHECK(unit == source.unitCount());
        CHECK(joined == size_);
    }

    void CheckEqualParts(const engine::Source& source, engine::FrameReader& reader) {
        const engine::PlanResult result = engine::PlanEqualParts(source, parts_, AbsentFolder());
        std::vector<std::int64_t> units = {0};
        for (long long k = 1; k < parts_; ++k) units.push_back(BruteUnitOfByte(static_cast<std::int64_t>(size_ * k / parts_)));
        units.push_back(static_cast<std::int64_t>(units_.size()));
        CheckSplit(source, reader, result, units);
    }

    void CheckPartsByDuration(const engine::Source& source, engine::FrameReader& reader) {
        // From a part per unit or less to the whole duration and more; often
        // not a whole number of units.
        const std::int64_t duration = source.durationTicks();
        const std::int64_t partTicks = std::max<std::int64_t>(1, duration * (partShare_ + 1) / 200 - partShare_ % 5);
        const engine::PlanResult result = engine::PlanPartsByDuration(source, partTicks, AbsentFolder());
        const std::int64_t count = (duration + partTicks - 1) / partTicks;
        CHECK(engine::DurationPartCount(source, partTicks) == count);
        std::vector<std::int64_t> units = {0};
        for (std::int64_t k = 1; k < count; ++k) units.push_back(BruteUnitAtTime(k * partTicks));
        units.push_back(static_cast<std::int64_t>(units_.size()));
        CheckSplit(source, reader, result, units);
    }

    void CheckCut(const engine::Source& source, engine::FrameReader& reader) {
        const std::vector<std::int64_t> times = Queries(duration_, true);
        const std::int64_t start = times[seed_ % times.size()], end = times[(seed_ >> 5) % times.size()];
        const std::string path = AbsentFolder() + "/cut.ac3";
        const engine::PlanResult result = engine::PlanCut(source, start, end, path);
        const std::int64_t first = BruteUnitAtTime(start), last = BruteUnitAtTime(end);
        // The cut is refused by the duration the source knows.
        const std::int64_t duration = source.durationTicks();
        engine::PlanError refused = engine::PlanError::None;
        if (start >= duration)
            refused = engine::PlanError::StartNotBeforeDuration;
        else if (end > duration)
            refused = engine::PlanError::EndPastDuration;
        else if (start >= end)
            refused = engine::PlanError::StartNotBeforeEnd;
        else if (last <= first)
            refused = engine::PlanError::EmptyRange;
        if (!exact_) {
            if (result.error != engine::PlanError::None && result.error != engine::PlanError::EmptyRange)
                CHECK(result.error == refused);
            if (result.error != engine::PlanError::None) return;
            CHECK(result.plan.outputs.size() == 1);
            std::int64_t previous = 0;
            CheckBoundary(reader, result.plan.outputs[0].pieces.back().begin, &previous);
            CheckBoundary(reader, result.plan.outputs[0].pieces.back().end, &previous);
            return;
        }
        CHECK(result.error == refused);
        if (refused != engine::PlanError::None) return;
        CHECK(result.error == engine::PlanError::None);
        CHECK(result.plan.outputs.size() == 1);
        const engine::PlannedOutput& out = result.plan.outputs[0];
        CHECK(out.path == path);
        CHECK(out.pieces.back().begin == BrutePosition(first));
        CHECK(out.pieces.back().end == BrutePosition(last));
        CHECK(out.unitCount == last - first);
    }

    const std::vector<std::uint8_t>& file_;
    std::int64_t size_;
    Model model_;
    long long parts_;
    unsigned partShare_;
    std::uint32_t seed_;
    std::vector<ChainElement> walk_;
    std::vector<Unit> units_;
    std::int64_t duration_ = 0;
    bool exact_ = true;  // the index counts the units the walk finds
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::vector<std::uint8_t> file = fuzzframes::Cook(data + 4, size - 4);
    Checker(file, data).Run();
    return 0;
}
