#include "engine/RepairPlanner.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "engine/OutputWriter.h"
#include "engine/SilentFrames.h"
#include "engine/UnitFrames.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = StreamProblem::Kind;

// A unit of more than kMaxUnitFrames frames is copied all the same, but
// compared with no other and never made silent.
// How often progress is reported and the cancel flag looked at.
constexpr std::int64_t kReportBytes = std::int64_t{4} << 20;

struct Span {
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

struct UnitFrame {
    std::int64_t offset = 0;
    std::int64_t length = 0;  // its bytes in the source: fewer than its header says when cut short or truncated
    FrameHeader header;
};

// A unit as the walk met it: its frames, and the junk among and after them.
struct Unit {
    std::int64_t offset = 0;
    std::int64_t end = 0;    // where its last frame ends in the source
    std::int64_t tick = 0;   // its time in the repaired file
    std::int64_t ticks = 0;  // its duration
    std::vector<UnitFrame> frames;
    bool tooManyFrames = false;  // more than kMaxUnitFrames: like no other unit
    std::vector<Span> kept;      // the bytes of its frames, in runs
    std::vector<Span> junk;      // junk among its frames and after them
    std::optional<Kind> damage;  // crc, short, damaged or truncated: the first met
    std::size_t slot = 0;        // its place among the output's pieces while it waits
};

// Whether two units are made of frames of the same kinds, one for one.
bool SameFrames(const Unit& a, const Unit& b) {
    if (a.tooManyFrames || b.tooManyFrames || a.frames.size() != b.frames.size()) return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i)
        if (!SameFrameKind(a.frames[i].header, b.frames[i].header)) return false;
    return true;
}

bool SameFirstFrame(const Unit& model, const Unit& unit) {
    return SameFrameKind(model.frames.front().header, unit.frames.front().header);
}

// The output's pieces in order. A unit that waits for the units after it
// holds a slot, filled once it is decided; the bytes copied around it run
// on in the slots after.
class Output {
public:
    void AddRange(std::int64_t begin, std::int64_t end) {
        if (begin >= end) return;
        if (slots_.empty() || slots_.back().reserved) slots_.push_back({});
        Append(slots_.back().pieces, Piece::FromSource(begin, end));
    }
    std::size_t Reserve() {
        slots_.push_back({{}, true});
        return slots_.size() - 1;
    }
    std::vector<Piece>& Slot(std::size_t slot) { return slots_[slot].pieces; }

    std::vector<Piece> Pieces() {
        std::vector<Piece> pieces;
        for (Slot_& slot : slots_)
            for (Piece& piece : slot.pieces) Append(pieces, std::move(piece));
        slots_.clear();
        return pieces;
    }

private:
    // Source ranges that meet become one.
    static void Append(std::vector<Piece>& pieces, Piece piece) {
        if (!piece.IsMade() && !pieces.empty() && !pieces.back().IsMade() && pieces.back().end == piece.begin)
            pieces.back().end = piece.end;
        else
            pieces.push_back(std::move(piece));
    }

    struct Slot_ {
        std::vector<Piece> pieces;
        bool reserved = false;
    };
    std::vector<Slot_> slots_;
};

class Planner {
public:
    Planner(const Source& source, FrameReader& reader, const CheckReport& report, RepairProgress* progress,
            const std::atomic<bool>* cancel)
        : source_(source), reader_(reader), report_(report), progress_(progress), cancel_(cancel) {}

    RepairPlan Run(const std::string& outputPath) {
        if (report_.status != CheckReport::Status::Done) return Refused(PlanError::CheckDiffers);
        switch (CheckOutputPath(outputPath, source_.identity())) {
        case WriteError::OutputIsSource: return Refused(PlanError::OutputIsSource);
        case WriteError::OutputNotRegular: return Refused(PlanError::OutputNotRegular);
        default: break;
        }
        const std::int64_t lead = source_.firstFrameOffset();
        const std::int64_t size = reader_.Size();
        output_.AddRange(0, lead);
        ChainWalker walker(reader_, lead);
        std::int64_t nextReport = lead;
        while (const std::optional<ChainElement> element = walker.Next()) {
            if (element->offset >= nextReport) {
                if (progress_ != nullptr) progress_->OnPlanned(element->offset, size);
                if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed))
                    return Refused(PlanError::Cancelled);
                nextReport = element->offset + kReportBytes;
            }
            if (!OnElement(*element)) return Refused(PlanError::CheckDiffers);
            if (error_ != PlanError::None) return Refused(error_);
        }
        if (reader_.failed()) return Refused(PlanError::SourceReadFailed);
        if (error_ != PlanError::None) return Refused(error_);
        FinishUnit();
        Resolve(nullptr);
        if (error_ != PlanError::None) return Refused(error_);
        // The walk met every problem the check reported, in order, and as
        // many units.
        if (NextProblem() != nullptr || units_ != report_.units) return Refused(PlanError::CheckDiffers);
        if (progress_ != nullptr) progress_->OnPlanned(size, size);

        RepairPlan plan;
        PlannedOutput output;
        output.path = outputPath;
        output.pieces = output_.Pieces();
        output.firstUnit = 0;
        output.unitCount = units_;
        // The leading bytes do not count, as for every output.
        if (output.Size() - lead > kMaxOutputSpan) return Refused(PlanError::SpanTooLarge);
        plan.planned.plan.outputs.push_back(std::move(output));
        std::stable_sort(repairs_.begin(), repairs_.end(),
                         [](const Repair& a, const Repair& b) { return a.offset < b.offset; });
        plan.repairs = std::move(repairs_);
        plan.units = units_;
        plan.durationTicks = source_.index().UnitTime(units_);
        plan.keptChanges = std::count_if(report_.problems.begin(), report_.problems.end(),
                                         [](const StreamProblem& p) { return p.kind == Kind::Change; });
        return plan;
    }

private:
    static RepairPlan Refused(PlanError error) {
        RepairPlan plan;
        plan.planned = PlanResult::Refused(error);
        return plan;
    }

    // The report's next problem the walk has not met, changes passed over:
    // they need no repair.
    const StreamProblem* NextProblem() {
        while (problem_ < report_.problems.size() && report_.problems[problem_].kind == Kind::Change) ++problem_;
        return problem_ < report_.problems.size() ? &report_.problems[problem_] : nullptr;
    }

    // Whether the report's next problem is `kind` at `offset`; it is met
    // when it is.
    bool Meets(Kind kind, std::int64_t offset) {
        const StreamProblem* next = NextProblem();
        if (next == nullptr || next->kind != kind || next->offset != offset) return false;
        ++problem_;
        return true;
    }

    // False when the element is not what the check found there.
    bool OnElement(const ChainElement& element) {
        if (element.kind == ChainElement::Kind::Junk) {
            const StreamProblem* next = NextProblem();
            if (next != nullptr && next->kind == Kind::Damaged) return OnDamagedUnits(element);
            if (!Meets(Kind::Junk, element.offset) || !unit_) return false;
            unit_->junk.push_back({element.offset, element.offset + element.length});
            return true;
        }
        const bool cutShort = element.kind == ChainElement::Kind::Short;
        std::optional<Kind> damage;
        if (cutShort) {
            if (!Meets(Kind::Short, element.offset)) return false;
            damage = Kind::Short;
        } else if (element.truncated) {
            if (!Meets(Kind::Truncated, element.offset)) return false;
            damage = Kind::Truncated;
        } else if (Meets(Kind::Crc, element.offset)) {
            // Only frames the check found damaged are replaced: never one
            // whose CRCs hold.
            if (reader_.CrcHolds(element.offset, element.header)) return false;
            damage = Kind::Crc;
        }
        if (element.header.StartsUnit() || !unit_) StartUnit(element.offset);
        Unit& unit = *unit_;
        if (unit.frames.size() < kMaxUnitFrames)
            unit.frames.push_back({element.offset, element.length, element.header});
        else
            unit.tooManyFrames = true;
        unit.end = element.offset + element.length;
        if (!unit.kept.empty() && unit.kept.back().end == element.offset)
            unit.kept.back().end = unit.end;
        else
            unit.kept.push_back({element.offset, unit.end});
        if (damage && !unit.damage) unit.damage = damage;
        return true;
    }

    // Junk the check found to stand in for whole units: each is a unit of
    // its own, replaced by a silent one.
    bool OnDamagedUnits(const ChainElement& junk) {
        for (std::int64_t at = junk.offset; at < junk.offset + junk.length;) {
            const StreamProblem* next = NextProblem();
            if (next == nullptr || next->kind != Kind::Damaged || next->offset != at) return false;
            ++problem_;
            StartUnit(at);
            unit_->end = at + next->length;
            unit_->damage = Kind::Damaged;
            at = unit_->end;
        }
        return true;
    }

    // Every unit keeps its time: the repaired copy has the source's units,
    // damaged ones included, at the times the source's walk gave them.
    void StartUnit(std::int64_t offset) {
        FinishUnit();
        const ChainIndex& index = source_.index();
        if (units_ >= index.UnitCount()) error_ = PlanError::CheckDiffers;
        unit_.emplace();
        unit_->offset = offset;
        unit_->end = offset;
        unit_->tick = index.UnitTime(units_);
        unit_->ticks = index.UnitTime(units_ + 1) - unit_->tick;
        ++units_;
    }

    // A unit is complete once the next one starts. A whole unit is copied
    // and decides the units that waited for it; a damaged unit waits for
    // the next whole one, the other model a silent unit may be made like.
    // In E-AC3, junk may have taken a frame of the unit it lies in: such a
    // unit counts as whole when its frames are those of a whole unit
    // beside it.
    void FinishUnit() {
        if (!unit_) return;
        Unit unit = std::move(*unit_);
        unit_.reset();
        const bool suspect = !unit.damage && !unit.junk.empty() && unit.frames.front().header.syntax == Syntax::Eac3 &&
                             !(lastWhole_ && SameFrames(*lastWhole_, unit));
        if (!unit.damage && !suspect) {
            Keep(unit, std::nullopt);
            Resolve(&unit);
            lastWhole_ = std::move(unit);
            return;
        }
        unit.slot = output_.Reserve();
        waiting_.push_back(std::move(unit));
    }

    // Decides the units that wait, now that `next`, the whole unit after
    // them, is known (null at the end of the source).
    void Resolve(const Unit* next) {
        const Unit* previous = lastWhole_ ? &*lastWhole_ : nullptr;
        for (Unit& unit : waiting_) {
            if (error_ != PlanError::None) break;
            if (!unit.damage && ((previous && SameFrames(*previous, unit)) || (next && SameFrames(*next, unit)) ||
                                 (!previous && !next))) {
                Keep(unit, unit.slot);
                continue;
            }
            error_ = Replace(unit, previous, next);
        }
        waiting_.clear();
    }

    // Copies the unit's frames: into its slot when it waited, else after
    // what is there.
    void Keep(const Unit& unit, std::optional<std::size_t> slot) {
        for (const Span& span : unit.kept) {
            if (slot)
                output_.Slot(*slot).push_back(Piece::FromSource(span.begin, span.end));
            else
                output_.AddRange(span.begin, span.end);
        }
        for (const Span& junk : unit.junk) Dropped(unit, junk);
    }

    // Junk takes the time of the unit after it.
    void Dropped(const Unit& unit, const Span& junk) {
        repairs_.push_back({Repair::Action::Dropped, Kind::Junk, junk.begin, junk.end - junk.begin,
                            unit.tick + unit.ticks});
    }

    // The whole unit of the damaged unit's kind a silent unit is made
    // like: one made of the same frames, before it or else after it; or
    // failing that one whose first frame is of the same kind; or failing
    // that the damaged unit itself. A unit junk stands in for has no frames
    // of its own: it is made like the unit before it, or else after it.
    static const Unit* ModelFor(const Unit& unit, const Unit* previous, const Unit* next) {
        if (unit.frames.empty()) return previous ? previous : next;
        for (const Unit* candidate : {previous, next})
            if (candidate && SameFrames(*candidate, unit)) return candidate;
        for (const Unit* candidate : {previous, next})
            if (candidate && SameFirstFrame(*candidate, unit)) return candidate;
        return &unit;
    }

    PlanError Replace(const Unit& unit, const Unit* previous, const Unit* next) {
        const Unit* found = ModelFor(unit, previous, next);
        if (found == nullptr) return PlanError::NoSilentFrame;
        const Unit& model = *found;
        std::vector<Bytes> frames;
        std::vector<int> sizes;
        for (std::size_t i = 0; i < model.frames.size(); ++i) {
            std::optional<Bytes> frame = ReadFrame(model.frames[i]);
            if (!frame) return PlanError::SourceReadFailed;
            frames.push_back(std::move(*frame));
            // The damaged unit's own sizes, where its frame is of the
            // model's kind: the copy keeps the source's byte rate, and at
            // 44.1 kHz its pattern of sizes.
            const bool ownSize = &model != &unit && i < unit.frames.size() &&
                                 SameFrameKind(model.frames[i].header, unit.frames[i].header);
            int size = ownSize ? unit.frames[i].header.frameBytes : 0;
            // A unit junk stands in for keeps its length: at 44.1 kHz the
            // junk gave its frame one of the two sizes.
            if (unit.frames.empty() && model.frames.size() == 1) size = static_cast<int>(unit.end - unit.offset);
            sizes.push_back(size);
        }
        SilentUnit silent = MakeSilentUnit(frames, sizes);
        if (silent.error != SilenceError::None) silent = MakeSilentUnit(frames, {});
        if (silent.error != SilenceError::None) return PlanError::NoSilentFrame;
        output_.Slot(unit.slot).push_back(Piece::Repeated(Share(std::move(silent.bytes)), 1));
        repairs_.push_back({Repair::Action::Replaced, unit.damage.value_or(Kind::Junk), unit.offset,
                            unit.end - unit.offset, unit.tick});
        // Junk among its frames went with it; junk after them is dropped.
        for (const Span& junk : unit.junk)
            if (junk.begin >= unit.end) Dropped(unit, junk);
        return PlanError::None;
    }

    // A frame's bytes as a model for a silent frame: the whole frame, with
    // zeros for what a frame cut short or truncated lacks (only its first
    // bytes, the header and stream information, are read).
    std::optional<Bytes> ReadFrame(const UnitFrame& frame) {
        const auto size = static_cast<std::size_t>(frame.header.frameBytes);
        const auto have = static_cast<std::size_t>(std::min<std::int64_t>(frame.length, frame.header.frameBytes));
        std::size_t available = 0;
        const std::uint8_t* bytes = reader_.window().Bytes(frame.offset, have, &available);
        if (bytes == nullptr || available < have) return std::nullopt;
        Bytes copy(size, 0);
        std::copy(bytes, bytes + have, copy.begin());
        return copy;
    }

    // Silent units alike are held once.
    std::shared_ptr<const Bytes> Share(Bytes bytes) {
        if (!lastSilent_ || *lastSilent_ != bytes) lastSilent_ = std::make_shared<const Bytes>(std::move(bytes));
        return lastSilent_;
    }

    const Source& source_;
    FrameReader& reader_;
    const CheckReport& report_;
    RepairProgress* progress_;
    const std::atomic<bool>* cancel_;

    Output output_;
    std::vector<Repair> repairs_;
    std::optional<Unit> unit_;       // the unit being walked
    std::optional<Unit> lastWhole_;  // the last whole unit before it
    std::vector<Unit> waiting_;      // damaged units since then
    std::shared_ptr<const Bytes> lastSilent_;
    std::size_t problem_ = 0;
    PlanError error_ = PlanError::None;
    std::int64_t units_ = 0;  // units met so far
};

}  // namespace

bool NeedsRepair(const CheckReport& report) {
    return std::any_of(report.problems.begin(), report.problems.end(),
                       [](const StreamProblem& problem) { return problem.kind != StreamProblem::Kind::Change; });
}

RepairPlan PlanRepair(const Source& source, FrameReader& reader, const CheckReport& report,
                      const std::string& outputPath, RepairProgress* progress, const std::atomic<bool>* cancel) {
    return Planner(source, reader, report, progress, cancel).Run(outputPath);
}

}  // namespace engine
