/*
 * Boundaries converts units, bytes and times into source byte offsets on unit boundaries. Each
 * planner builds PlannedOutputs from those offsets, putting the source's leading bytes in front of
 * any range that does not start at byte 0. Each planner ends by passing its result through
 * CheckPlan, which refuses empty, oversized or badly placed outputs and records which output
 * failed. The refusal functions build the messages for the count and duration cases.
 */
#include "engine/JobPlanner.h"

#include "engine/OutputWriter.h"
#include "engine/PartNames.h"
#include "engine/PathNames.h"
#include "engine/TimeUnits.h"

namespace engine {

std::int64_t Boundaries::OfUnit(std::int64_t unit) const {
    // Unit indices run [0, unitCount). Any index at or past the end maps to the source size, so
    // the last range always closes at the final byte.
    if (unit >= source_.unitCount()) return source_.size();
    // The first unit's output starts at byte 0: the leading bytes are its own.
    if (unit <= 0) return 0;
    return source_.index().UnitStart(unit);
}

std::int64_t Boundaries::UnitOfByte(std::int64_t offset) const {
    if (offset >= source_.size()) return source_.unitCount();
    // A byte before the first unit's start has no unit at or before it and falls to unit 0.
    return source_.index().LastUnitAtOrBefore(offset).value_or(0);
}

// Snaps a byte offset back to the start of the unit that holds it.
std::int64_t Boundaries::OfByte(std::int64_t offset) const { return OfUnit(UnitOfByte(offset)); }

PlannedOutput OutputOfRange(const Source& source, std::string path, std::int64_t begin, std::int64_t end) {
    PlannedOutput output;
    output.path = std::move(path);
    // A range that starts at byte 0 already holds the leading bytes, so they are added only in
    // front of a later range.
    if (begin != 0 && source.firstFrameOffset() > 0)
        output.pieces.push_back(Piece::FromSource(0, source.firstFrameOffset()));
    output.pieces.push_back(Piece::FromSource(begin, end));
    return output;
}

namespace {

PlannedOutput OutputOfUnits(const Source& source, const Boundaries& at, std::string path, std::int64_t first,
                            std::int64_t last) {
    // Units are half-open: the range [first, last) runs from the start of first to the start of
    // last.
    PlannedOutput output = OutputOfRange(source, std::move(path), at.OfUnit(first), at.OfUnit(last));
    output.firstUnit = first;
    output.unitCount = last - first;
    return output;
}

}  // namespace

PlanResult PlanCut(const Source& source, std::int64_t startTick, std::int64_t endTick,
                   const std::string& outputPath) {
    const std::int64_t duration = source.durationTicks();
    // The checks run in this order, so a start at or past the duration is reported before a bad
    // end or a reversed range.
    if (startTick >= duration) return PlanResult::Refused(PlanError::StartNotBeforeDuration);
    if (endTick > duration) return PlanResult::Refused(PlanError::EndPastDuration);
    if (startTick >= endTick) return PlanResult::Refused(PlanError::StartNotBeforeEnd);
    const Boundaries at(source);
    PlanResult result;
    result.plan.outputs.push_back(
        OutputOfUnits(source, at, outputPath, at.UnitOfTime(startTick), at.UnitOfTime(endTick)));
    return CheckPlan(source, std::move(result));
}

PlanResult PlanEqualParts(const Source& source, long long count, const std::string& folder) {
    if (count < 1) return PlanResult::Refused(PlanError::NoParts);
    if (folder.empty()) return PlanResult::Refused(PlanError::NoOutputFolder);
    // More parts than units leave one empty for sure: refused before a
    // plan of them is built, however many were asked for.
    if (count > source.unitCount()) return PlanResult::Refused(PlanError::EmptyRange);
    const Boundaries at(source);
    const std::string extension = OutputExtension(source.stream().syntax, source.path());
    // The product size × (k + 1) could overflow 64 bits for large sizes and counts, so it is
    // computed in 128 bits.
    const __int128 size = source.size();
    PlanResult result;
    std::int64_t first = at.UnitOfByte(0);
    for (long long k = 0; k < count; ++k) {
        // Byte size x (k + 1) / count, in integer arithmetic.
        const auto byte = static_cast<std::int64_t>(size * (k + 1) / count);
        // The last part always ends at unitCount, so rounding never drops the tail. For example,
        // with 1000 bytes in 3 parts, the cuts fall at the units holding bytes 333 and 666.
        const std::int64_t last = k + 1 == count ? source.unitCount() : at.UnitOfByte(byte);
        result.plan.outputs.push_back(OutputOfUnits(
            source, at, PathInFolder(folder, PartFileName(source.path(), k, count, extension)), first, last));
        first = last;
    }
    return CheckPlan(source, std::move(result));
}

long long DurationPartCount(const Source& source, std::int64_t partTicks) {
    if (partTicks <= 0) return 0;
    // Rounds up: a duration of 10 s with 3 s parts gives 4 parts, the last holding 1 s.
    return static_cast<long long>((source.durationTicks() + partTicks - 1) / partTicks);
}

PlanResult PlanPartsByDuration(const Source& source, std::int64_t partTicks,
                               const std::string& folder) {
    if (partTicks <= 0) return PlanResult::Refused(PlanError::PartTooShort);
    if (folder.empty()) return PlanResult::Refused(PlanError::NoOutputFolder);
    const Boundaries at(source);
    const std::string extension = OutputExtension(source.stream().syntax, source.path());
    const long long count = DurationPartCount(source, partTicks);
    // Each part needs at least one unit, so more parts than units is refused before any plan is
    // built.
    if (count > source.unitCount()) return PlanResult::Refused(PlanError::EmptyRange);
    PlanResult result;
    std::int64_t first = 0;
    for (long long k = 0; k < count; ++k) {
        const std::int64_t last =
            k + 1 == count ? source.unitCount() : at.UnitOfTime(static_cast<std::int64_t>((k + 1) * partTicks));
        result.plan.outputs.push_back(OutputOfUnits(
            source, at, PathInFolder(folder, PartFileName(source.path(), k, count, extension)), first, last));
        first = last;
    }
    return CheckPlan(source, std::move(result));
}

PlanResult CheckPlan(const Source& source, PlanResult planned) {
    if (planned.error != PlanError::None) return planned;
    // The refusal keeps the plan built so far and records the index of the failing output.
    auto refuse = [&](PlanError error, std::size_t output) {
        planned.error = error;
        planned.output = output;
        return planned;
    };
    const std::vector<PlannedOutput>& outputs = planned.plan.outputs;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // The last piece is the unit range. A leading-bytes piece in front of it is not part of
        // this check.
        const Piece& range = outputs[i].pieces.back();
        // An output is empty when two cuts fall in the same unit, leaving no units or no bytes
        // between them.
        if (outputs[i].unitCount <= 0 || range.end <= range.begin) return refuse(PlanError::EmptyRange, i);
        if (range.end - range.begin > kMaxOutputSpan) return refuse(PlanError::SpanTooLarge, i);
    }
    // Paths are checked only after every range has passed, and the first failing output is
    // reported. Only OutputIsSource and OutputNotRegular refuse the plan here.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        switch (CheckOutputPath(outputs[i].path, source.identity())) {
        case WriteError::OutputIsSource: return refuse(PlanError::OutputIsSource, i);
        case WriteError::OutputNotRegular: return refuse(PlanError::OutputNotRegular, i);
        default: break;
        }
    }
    return planned;
}

namespace {

std::string Counted(long long count, const char* one, const char* many) {
    // A count of -1 also takes the singular word.
    return std::to_string(count) + " " + (count == 1 || count == -1 ? one : many);
}

}  // namespace

std::string EqualPartsRefusal(const Source& source, long long count) {
    return "cannot be split into " + Counted(count, "part", "parts") +
           " of about equal size: one would hold no frame (it has " +
           Counted(source.unitCount(), "frame", "frames") + ")";
}

std::string TimedPartsRefusal(const Source& source, std::int64_t partTicks) {
    // Names the length of one frame, since a part shorter than that can hold none.
    return "cannot be split every " + FormatClockMs(partTicks) + ": a part would hold no frame (a frame lasts " +
           FormatClockMs(source.unitTicks()) + ")";
}

}  // namespace engine
