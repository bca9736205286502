// The stream check on files cooked from a recipe (FuzzFrames.h). Its report
// must lie inside the file, in ascending order, with positive lengths, and
// say what the brute-force model of the stream finds: every junk stretch,
// frame cut short, failed CRC and truncated end, at the same place and
// time, and as many units. The check's own CRC, folded with carry-less
// multiplication, is compared with the byte-at-a-time one as well.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ChainModel.h"
#include "FuzzFrames.h"
#include "engine/ByteSource.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"
#include "FuzzCheck.h"

namespace {

using engine::ChainElement;
using engine::StreamProblem;

class Progress final : public engine::WalkProgress {
public:
    explicit Progress(std::int64_t size) : size_(size) {}
    void OnWalked(std::int64_t done, std::int64_t total) override {
        CHECK(total == size_);
        CHECK(done >= last_ && done <= total);
        last_ = done;
    }

private:
    std::int64_t size_;
    std::int64_t last_ = 0;
};

std::int64_t TicksOf(const engine::FrameHeader& h) {
    return static_cast<std::int64_t>(h.samples) * engine::kTicksPerSecond / h.sampleRate;
}

void CheckCrc(const std::uint8_t* data, std::size_t size, std::uint16_t init) {
    const std::uint16_t want = fuzzframes::Crc(data, size, init);
    CHECK(engine::CheckCrc16(init, data, size) == want);
    const std::size_t split = size / 3;
    CHECK(engine::CheckCrc16(engine::CheckCrc16(init, data, split), data + split, size - split) == want);
}

bool SameProblem(const StreamProblem& a, const StreamProblem& b) {
    return a.kind == b.kind && a.offset == b.offset && a.length == b.length && a.tick == b.tick;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint16_t init = size >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 0;
    CheckCrc(data, size, init);

    const std::vector<std::uint8_t> file = fuzzframes::Cook(data, size);
    const auto fileSize = static_cast<std::int64_t>(file.size());
    CheckCrc(file.data(), file.size(), init);

    engine::MemorySource memory(file);
    const engine::OpenResult opened = engine::OpenSourceFrom(memory, "fuzz.ac3");
    if (!opened.source) return 0;
    const engine::Source& source = *opened.source;

    Progress progress(fileSize);
    const std::atomic<bool> cancel{false};
    const engine::CheckReport report = engine::CheckStream(source, memory, &progress, &cancel);
    CHECK(report.status == engine::CheckReport::Status::Done);

    // The report by itself: inside the file, ascending, never empty.
    std::int64_t previous = 0;
    if (std::getenv("FUZZ_CHECK_VERBOSE") != nullptr) {
        std::fprintf(stderr, "check: %lld units; index: %lld units, %lld ticks\n", static_cast<long long>(report.units),
                     static_cast<long long>(source.unitCount()), static_cast<long long>(source.durationTicks()));
        for (const engine::UnitRun& run : source.index().runs())
            std::fprintf(stderr, "  run: units %lld+%lld at %lld..%lld, %lld/%lld bytes a unit, tolerance %d\n",
                         static_cast<long long>(run.firstUnit), static_cast<long long>(run.count),
                         static_cast<long long>(run.firstOffset), static_cast<long long>(run.endOffset),
                         static_cast<long long>(run.num), static_cast<long long>(run.den), run.tolerance);
    }
    if (std::getenv("FUZZ_CHECK_VERBOSE") != nullptr)
        for (const StreamProblem& p : report.problems)
            std::fprintf(stderr, "%s at %lld, %lld bytes, tick %lld (file %lld bytes)\n", engine::ProblemKindName(p.kind),
                         static_cast<long long>(p.offset), static_cast<long long>(p.length),
                         static_cast<long long>(p.tick), static_cast<long long>(fileSize));
    for (const StreamProblem& p : report.problems) {
        CHECK(p.offset >= source.firstFrameOffset() && p.offset < fileSize);
        CHECK(p.length > 0 && p.offset + p.length <= fileSize);
        CHECK(p.offset >= previous);
        CHECK(p.tick >= 0);
        previous = p.offset;
    }

    // What the model finds, walking from the first unit: the problems of
    // each element, at the time of the unit it lies in, or for junk and
    // frames cut short, of the unit after it.
    const fuzzframes::Model model(file);
    const std::vector<ChainElement> walk = model.Walk(source.firstFrameOffset());
    std::vector<std::int64_t> unitStarts, unitTicks;
    std::vector<StreamProblem> want;
    std::vector<std::size_t> pendingDamage;  // problems waiting for the next unit's time
    std::int64_t tick = 0, unitTick = 0;
    for (const ChainElement& e : walk) {
        if (e.kind != ChainElement::Kind::Frame) {
            pendingDamage.push_back(want.size());
            want.push_back({e.kind == ChainElement::Kind::Junk ? StreamProblem::Kind::Junk : StreamProblem::Kind::Short,
                            e.offset, e.length, 0});
            continue;
        }
        if (e.header.StartsUnit()) {
            unitStarts.push_back(e.offset);
            unitTicks.push_back(tick);
            unitTick = tick;
            for (std::size_t i : pendingDamage) want[i].tick = tick;
            pendingDamage.clear();
            tick += TicksOf(e.header);
        }
        if (e.truncated)
            want.push_back({StreamProblem::Kind::Truncated, e.offset, e.length, unitTick});
        else if (!model.CrcHolds(e.offset, e.header))
            want.push_back({StreamProblem::Kind::Crc, e.offset, e.length, unitTick});
    }
    for (std::size_t i : pendingDamage) want[i].tick = tick;
    if (std::getenv("FUZZ_CHECK_VERBOSE") != nullptr) {
        for (const ChainElement& e : walk)
            std::fprintf(stderr, "  walk: %d at %lld, %lld bytes, %d Hz, %d samples, unit %d\n", static_cast<int>(e.kind),
                         static_cast<long long>(e.offset), static_cast<long long>(e.length), e.header.sampleRate,
                         e.header.samples, e.header.StartsUnit());
        std::fprintf(stderr, "  walk: %lld ticks\n", static_cast<long long>(tick));
    }
    for (const StreamProblem& p : report.problems) CHECK(p.tick <= tick);
    // The same duration as the source's, but for what the index cannot see.
    if (tick != source.durationTicks()) CHECK(fuzzframes::IrregularInsideRun(walk, source.index().runs()));

    CHECK(report.units == static_cast<std::int64_t>(unitStarts.size()));
    // The index counts the same, but for what it cannot see between its
    // probes (ChainModel.h).
    if (report.units != source.unitCount()) CHECK(fuzzframes::IrregularInsideRun(walk, source.index().runs()));
    std::size_t next = 0;
    for (const StreamProblem& p : report.problems) {
        if (p.kind == StreamProblem::Kind::Change) {
            // A change is reported at the start of a unit, with its time.
            const auto unit = std::lower_bound(unitStarts.begin(), unitStarts.end(), p.offset);
            CHECK(unit != unitStarts.end() && *unit == p.offset);
            CHECK(p.tick == unitTicks[static_cast<std::size_t>(unit - unitStarts.begin())]);
            continue;
        }
        CHECK(next < want.size());
        CHECK(SameProblem(p, want[next]));
        ++next;
    }
    CHECK(next == want.size());
    return 0;
}
