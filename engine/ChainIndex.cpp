#include "engine/ChainIndex.h"

#include <algorithm>
#include <bit>

#include "engine/UnitFrames.h"

namespace engine {
namespace {

// Two step sizes a run takes: encoders keep a rate at 44.1 kHz with frames
// a word apart; a unit with dependent frames may vary by a few words more.
constexpr std::int64_t kMaxExtra = 64;

// Units that can share a run: of one stream kind and one duration (so a
// run is also a stretch of one format, rate and layout, and RunOf's header
// answers for each of its units), and in AC3 of one bit rate.
bool ShareRun(const FrameHeader& a, const FrameHeader& b) {
    if (KindOf(a) != KindOf(b) || a.samples != b.samples) return false;
    // AC3 names its rate; at 44.1 kHz two size codes share one rate.
    return a.syntax != Syntax::Ac3 || a.frmsizecod / 2 == b.frmsizecod / 2;
}

}  // namespace

std::int64_t UnitTicksOf(const FrameHeader& header) {
    // In 32 bits, where division is quicker: the walk asks for every unit.
    static_assert(kTicksPerSecond <= INT32_MAX);
    return static_cast<std::int64_t>(header.samples) * (static_cast<std::int32_t>(kTicksPerSecond) / header.sampleRate);
}

std::int64_t UnitRun::StartOf(std::int64_t i) const {
    std::int64_t start = firstOffset + i * step;
    if (longSteps_.empty()) return start;
    const auto word = static_cast<std::size_t>(i >> 6);
    std::int64_t longs = 0;
    if (word < longSteps_.size()) {
        const std::uint64_t below = (std::uint64_t{1} << (i & 63)) - 1;
        longs = longBefore_[word] + std::popcount(longSteps_[word] & below);
    } else {
        longs = longBefore_.back() + std::popcount(longSteps_.back());
    }
    return start + longs * extra;
}

void UnitRun::MarkStep(std::int64_t i, bool isLong) {
    const auto word = static_cast<std::size_t>(i >> 6);
    if (word == longSteps_.size()) {
        longBefore_.push_back(longSteps_.empty() ? 0 : longBefore_.back() + std::popcount(longSteps_.back()));
        longSteps_.push_back(0);
    }
    if (isLong) longSteps_[word] |= std::uint64_t{1} << (i & 63);
}

void ChainIndex::AddUnit(std::int64_t offset, const FrameHeader& header) {
    const std::int64_t ticks = UnitTicksOf(header);
    if (!runs_.empty()) {
        UnitRun& run = runs_.back();
        if (run.unitTicks == ticks && ShareRun(run.header, header)) {
            const std::int64_t last = run.count - 1;  // the step after it is the one to add
            const std::int64_t distance = offset - run.lastStart_;
            bool joins = false;
            if (run.count == 1) {
                run.step = distance;
                joins = distance > 0;
            } else if (distance == run.step) {
                if (run.extra != 0) run.MarkStep(last, false);
                joins = true;
            } else if (run.extra != 0 && distance == run.step + run.extra) {
                run.MarkStep(last, true);
                joins = true;
            } else if (run.extra == 0 && distance > 0 && std::abs(distance - run.step) <= kMaxExtra) {
                // A second step size: every step so far was of the other.
                const bool longer = distance > run.step;
                run.extra = std::abs(distance - run.step);
                if (!longer) run.step = distance;
                for (std::int64_t i = 0; i < last; ++i) run.MarkStep(i, !longer);
                run.MarkStep(last, longer);
                joins = true;
            }
            if (joins) {
                ++run.count;
                run.lastStart_ = offset;
                return;
            }
        }
    }
    UnitRun run;
    run.firstUnit = UnitCount();
    run.count = 1;
    run.firstOffset = offset;
    run.lastStart_ = offset;
    run.firstTick = DurationTicks();
    run.unitTicks = ticks;
    run.header = header;
    runs_.push_back(std::move(run));
}

const UnitRun& ChainIndex::RunOf(std::int64_t unit) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), unit,
                               [](std::int64_t u, const UnitRun& run) { return u < run.firstUnit; });
    return *(it == runs_.begin() ? it : it - 1);
}

std::int64_t ChainIndex::UnitStart(std::int64_t unit) const {
    const UnitRun& run = RunOf(unit);
    return run.StartOf(unit - run.firstUnit);
}

std::int64_t ChainIndex::UnitTime(std::int64_t unit) const {
    if (unit >= UnitCount()) return DurationTicks();
    if (unit <= 0) return 0;
    const UnitRun& run = RunOf(unit);
    return run.firstTick + (unit - run.firstUnit) * run.unitTicks;
}

std::int64_t ChainIndex::UnitAtTime(std::int64_t tick) const {
    if (tick >= DurationTicks()) return UnitCount();
    if (tick <= 0) return 0;
    auto it = std::upper_bound(runs_.begin(), runs_.end(), tick,
                               [](std::int64_t t, const UnitRun& run) { return t < run.firstTick; });
    const UnitRun& run = *(it - 1);
    return run.firstUnit + (tick - run.firstTick) / run.unitTicks;
}

std::optional<std::int64_t> ChainIndex::LastUnitAtOrBefore(std::int64_t offset) const {
    if (runs_.empty() || offset < runs_.front().firstOffset) return std::nullopt;
    auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                               [](std::int64_t o, const UnitRun& run) { return o < run.firstOffset; });
    const UnitRun& run = *(it - 1);
    // The last unit of the run that starts at or before the offset: starts
    // grow with the unit, so a binary search finds it.
    std::int64_t low = 0, high = run.count - 1;
    while (low < high) {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (run.StartOf(middle) <= offset) low = middle;
        else high = middle - 1;
    }
    return run.firstUnit + low;
}

}  // namespace engine
