#include "engine/ChainIndex.h"

#include <algorithm>

namespace engine {
namespace {

// Units walked one by one before each prediction, and how many of the
// last of them must be alike for a prediction to be tried.
constexpr int kWalkUnits = 16;
constexpr int kModelUnits = 8;
// At 44.1 kHz AC3 frames alternate between two sizes a word apart around
// the nominal rate; a unit then lies within a few bytes of the prediction,
// far less than the smallest frame (138 bytes), so the nearest unit start
// is the right one.
constexpr int kAlternatingTolerance = 5;

using Wide = __int128;

std::int64_t Predict(std::int64_t origin, std::int64_t k, std::int64_t num, std::int64_t den) {
    return origin + static_cast<std::int64_t>(static_cast<Wide>(k) * num / den);
}

std::int64_t TicksOf(const FrameHeader& header) {
    return static_cast<std::int64_t>(header.samples) * (kTicksPerSecond / header.sampleRate);
}

// Parameters that decide where and how long units are.
bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.syntax == b.syntax && a.sampleRate == b.sampleRate && a.samples == b.samples &&
           a.acmod == b.acmod && a.lfe == b.lfe && a.bitRate == b.bitRate;
}

struct WalkedUnit {
    std::int64_t offset;
    std::int64_t end;
    FrameHeader header;
};

struct Walk {
    std::vector<WalkedUnit> units;
    std::optional<Frame> next;  // the unit start after them, not walked yet
};

struct Model {
    std::int64_t num;
    std::int64_t den;
    int tolerance;
};

// The unit start near `expected`, within `tolerance` bytes, alike to `like`.
std::optional<Frame> UnitStartNear(FrameReader& reader, std::int64_t expected, int tolerance,
                                   const FrameHeader* like) {
    for (int step = 0; step <= 2 * tolerance; ++step) {
        const int delta = (step % 2 == 0) ? step / 2 : -(step + 1) / 2;
        const std::int64_t position = expected + delta;
        if (position < 0 || position >= reader.Size()) continue;
        std::optional<Frame> frame = reader.RealFrameAt(position);
        if (frame && frame->header.StartsUnit() && (like == nullptr || SameStream(frame->header, *like)))
            return frame;
    }
    return std::nullopt;
}

class Builder {
public:
    explicit Builder(FrameReader& reader) : reader_(reader) {}

    bool Run(const Frame& first) {
        Frame cursor = first;
        while (true) {
            Walk walk = WalkFrom(cursor.offset);
            if (reader_.failed()) return false;
            for (const WalkedUnit& unit : walk.units) Add(unit);
            if (!walk.next) return true;
            cursor = *walk.next;
            const std::optional<Model> model = ModelOf(walk, cursor);
            if (!model) continue;
            if (std::optional<Frame> reached = Jump(cursor, *model)) cursor = *reached;
            if (reader_.failed()) return false;
        }
    }

    std::vector<UnitRun> runs;
    std::int64_t damageSeen = 0;

private:
    Walk WalkFrom(std::int64_t from) {
        Walk walk;
        ChainWalker walker(reader_, from);
        while (std::optional<ChainElement> element = walker.Next()) {
            if (element->kind != ChainElement::Kind::Frame) {
                ++damageSeen;
                continue;
            }
            if (element->header.StartsUnit()) {
                if (walk.units.size() == kWalkUnits) {
                    walk.next = Frame{element->offset, element->header};
                    return walk;
                }
                walk.units.push_back({element->offset, element->offset + element->length, element->header});
            } else if (!walk.units.empty() && walk.units.back().end == element->offset) {
                // A dependent substream, or another independent one,
                // belongs to the unit it follows.
                walk.units.back().end += element->length;
            }
        }
        return walk;
    }

    void Add(const WalkedUnit& unit) {
        const std::int64_t size = unit.end - unit.offset;
        const std::int64_t ticks = TicksOf(unit.header);
        if (!runs.empty()) {
            UnitRun& last = runs.back();
            if (last.tolerance == 0 && last.den == 1 && last.num == size && last.endOffset == unit.offset &&
                SameStream(last.header, unit.header) && last.origin + (last.firstUnit + last.count - last.originUnit) * size == unit.offset) {
                ++last.count;
                last.endOffset = unit.end;
                ++nextUnit_;
                nextTick_ += ticks;
                return;
            }
        }
        UnitRun run;
        run.firstUnit = nextUnit_;
        run.count = 1;
        run.firstOffset = unit.offset;
        run.endOffset = unit.end;
        run.firstTick = nextTick_;
        run.unitTicks = ticks;
        run.origin = unit.offset;
        run.originUnit = nextUnit_;
        run.num = size;
        run.den = 1;
        run.header = unit.header;
        runs.push_back(run);
        ++nextUnit_;
        nextTick_ += ticks;
    }

    // How to predict the units after `next`, from the units walked before
    // it: only when the last of them follow each other without a gap and
    // share the stream's parameters.
    static std::optional<Model> ModelOf(const Walk& walk, const Frame& next) {
        if (walk.units.size() < kModelUnits) return std::nullopt;
        const auto first = walk.units.end() - kModelUnits;
        bool sameSize = true;
        for (auto unit = first; unit != walk.units.end(); ++unit) {
            const std::int64_t following = unit + 1 == walk.units.end() ? next.offset : (unit + 1)->offset;
            if (unit->end != following || !SameStream(unit->header, next.header)) return std::nullopt;
            if (unit->end - unit->offset != first->end - first->offset) sameSize = false;
        }
        const FrameHeader& h = next.header;
        // At 44.1 kHz even a stretch of equal frames is followed by a longer
        // one sooner or later: predict from the nominal rate.
        if (sameSize && !(h.syntax == Syntax::Ac3 && h.fscod == kFs44_1kHz))
            return Model{first->end - first->offset, 1, 0};
        if (h.syntax == Syntax::Ac3 && h.fscod == kFs44_1kHz) {
            for (auto unit = first; unit != walk.units.end(); ++unit)
                if (unit->header.frmsizecod / 2 != h.frmsizecod / 2) return std::nullopt;
            return Model{static_cast<std::int64_t>(h.bitRate) * h.samples, 8LL * h.sampleRate,
                         kAlternatingTolerance};
        }
        return std::nullopt;
    }

    // Predicts the units from `cursor` on and adds those the source bears
    // out; returns the unit start where the prediction stopped holding (or
    // the last one), which the next walk starts from.
    std::optional<Frame> Jump(const Frame& cursor, const Model& model) {
        const std::int64_t size = reader_.Size();
        const std::int64_t last =
            static_cast<std::int64_t>((static_cast<Wide>(size - cursor.offset) * model.den - 1) / model.num);
        if (last < 2) return std::nullopt;
        auto probe = [&](std::int64_t k) {
            std::optional<Frame> frame = UnitStartNear(reader_, Predict(cursor.offset, k, model.num, model.den),
                                                       model.tolerance, &cursor.header);
            // Units of another size (a dependent substream that comes or
            // goes) still start where the prediction puts one now and then:
            // the unit found must be as long as the model's too.
            if (frame && model.den == 1 && UnitBytes(*frame) != model.num) return std::optional<Frame>();
            return frame;
        };
        // Tried at 2, 4, 8 ... units before the far end: units that drift
        // from the prediction (frames of one size at 44.1 kHz, where an
        // encoder alternates them) fail where the drift passes the tolerance,
        // before it adds up to a whole unit and the prediction lines up with
        // a wrong unit start further on.
        std::int64_t good = 0;
        std::int64_t bad = 0;  // none failed
        std::optional<Frame> reached;
        for (std::int64_t k = 2;; k = std::min(2 * k, last)) {
            if (std::optional<Frame> frame = probe(k)) {
                good = k;
                reached = frame;
            } else {
                bad = k;
                break;
            }
            if (k == last) break;
        }
        if (bad != 0) {
            // The prediction holds at `good` and fails at `bad`: find where
            // it stops holding.
            while (bad - good > 1) {
                const std::int64_t middle = good + (bad - good) / 2;
                if (std::optional<Frame> frame = probe(middle)) {
                    good = middle;
                    reached = frame;
                } else {
                    bad = middle;
                }
            }
            if (good < 2) return std::nullopt;
        }
        UnitRun run;
        run.firstUnit = nextUnit_;
        run.count = good;
        run.firstOffset = cursor.offset;
        run.endOffset = reached->offset;
        run.firstTick = nextTick_;
        run.unitTicks = TicksOf(cursor.header);
        run.origin = cursor.offset;
        run.originUnit = nextUnit_;
        run.num = model.num;
        run.den = model.den;
        run.tolerance = model.tolerance;
        run.header = cursor.header;
        runs.push_back(run);
        nextUnit_ += good;
        nextTick_ += good * run.unitTicks;
        return reached;
    }

    // The bytes of the unit that starts with `first`: its frames that
    // follow each other up to the next unit start.
    std::int64_t UnitBytes(const Frame& first) {
        std::int64_t end = first.End();
        for (int frames = 1; frames < 64 && end < reader_.Size(); ++frames) {
            const std::optional<Frame> next = reader_.RealFrameAt(end);
            if (!next || next->header.StartsUnit()) break;
            end = next->End();
        }
        return end - first.offset;
    }

    FrameReader& reader_;
    std::int64_t nextUnit_ = 0;
    std::int64_t nextTick_ = 0;
};

}  // namespace

std::optional<ChainIndex> ChainIndex::Build(FrameReader& reader, const Frame& first) {
    Builder builder(reader);
    if (!builder.Run(first)) return std::nullopt;
    ChainIndex index;
    index.runs_ = std::move(builder.runs);
    index.damageSeen_ = builder.damageSeen;
    return index;
}

const UnitRun& ChainIndex::RunOf(std::int64_t unit) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), unit,
                               [](std::int64_t u, const UnitRun& run) { return u < run.firstUnit; });
    return *(it == runs_.begin() ? it : it - 1);
}

std::int64_t ChainIndex::UnitStart(std::int64_t unit, FrameReader& reader) const {
    const UnitRun& run = RunOf(unit);
    if (unit == run.firstUnit) return run.firstOffset;
    const std::int64_t expected = Predict(run.origin, unit - run.originUnit, run.num, run.den);
    // Looked at even where the prediction is exact: damage that leaves the
    // run's far end in place (a syncword overwritten, bytes lost and as many
    // gained) goes unseen by the index, and a boundary must not fall in it.
    if (std::optional<Frame> frame = UnitStartNear(reader, expected, run.tolerance, nullptr)) return frame->offset;
    // Damage the index did not see: the next unit start there is still a
    // real one. The run's end is one too.
    if (std::optional<Frame> frame = reader.FindUnitStart(expected - run.tolerance, run.endOffset + 1))
        return frame->offset;
    return expected;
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

std::optional<std::int64_t> ChainIndex::LastUnitAtOrBefore(std::int64_t offset, FrameReader& reader) const {
    if (runs_.empty() || offset < runs_.front().firstOffset) return std::nullopt;
    auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                               [](std::int64_t o, const UnitRun& run) { return o < run.firstOffset; });
    const UnitRun& run = *(it - 1);
    const std::int64_t lastUnit = run.firstUnit + run.count - 1;
    if (offset >= run.endOffset) return lastUnit;
    std::int64_t unit =
        run.originUnit + static_cast<std::int64_t>(static_cast<Wide>(offset - run.origin) * run.den / run.num);
    unit = std::clamp(unit, run.firstUnit, lastUnit);
    while (unit > run.firstUnit && UnitStart(unit, reader) > offset) --unit;
    while (unit < lastUnit && UnitStart(unit + 1, reader) <= offset) ++unit;
    return unit;
}

}  // namespace engine
