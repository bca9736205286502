/*
 * Proposes ad breaks from a source's index and the stream changes its walk recorded, without
 * decoding any audio. Find cuts the units into stretches at each change and shapes each stretch
 * from the frames of its first unit. With no reader, or no frames, it uses the header the index
 * keeps for that unit. Stretches whose units do not change from one another share a group, and the
 * group covering the most ticks is the programme. Each boundary is listed as a change, and each
 * run of stretches outside the programme becomes one proposed break with its description.
 */
#include "engine/BreakFinder.h"

#include <cstdlib>

#include "engine/SourceAccess.h"

namespace engine {
namespace {

// Units of one stream between two changes.
struct Stretch {
    UnitSpan span;
    UnitShape unit;
    std::size_t group = 0;  // which stream, of those the source holds
};

std::string LayoutOf(const UnitShape& unit) {
    return LayoutName(unit.kind().acmod, unit.kind().fullBand, unit.kind().lfe);
}

// The words for one stream beside another: the format and the rate only
// when they differ.
std::string WordsBeside(const UnitShape& unit, const UnitShape& other) {
    return StreamWordsOf(unit, unit.kind().syntax != other.kind().syntax ||
                                   unit.kind().sampleRate != other.kind().sampleRate);
}

// The unit that starts at `unit` as its frames make it up; by its first
// frame as the index keeps it when they cannot be read.
UnitShape ShapeOf(const ChainIndex& index, std::int64_t unit, FrameReader* reader) {
    if (reader != nullptr) {
        const std::vector<Frame> frames = FramesOfUnit(*reader, index.UnitStart(unit));
        if (!frames.empty()) {
            UnitShape shape(frames.front().header);
            for (std::size_t i = 1; i < frames.size(); ++i) shape.Add(frames[i].header);
            return shape;
        }
    }
    return UnitShape(index.RunOf(unit).header);
}

BreakProposals Find(const Source& source, FrameReader* reader);

}  // namespace

std::string StreamWordsOf(const UnitShape& unit, bool full) {
    // Rounded to the nearest kilobit: 447600 bit/s gives (447600 + 500) / 1000 = 448.
    const std::string rate = std::to_string((unit.BitRate() + 500) / 1000) + " kbit/s";
    if (!full) return LayoutOf(unit) + " at " + rate;
    return std::string(unit.kind().syntax == Syntax::Ac3 ? "AC3 " : "E-AC3 ") + LayoutOf(unit) + " at " +
           std::to_string(unit.kind().sampleRate) + " Hz, " + rate;
}

BreakProposals FindBreaks(const Source& source, FrameReader& reader) { return Find(source, &reader); }

BreakProposals FindBreaks(const Source& source) {
    SourceAccess access(source);
    // When the file cannot be read again, Find gets no reader and describes each stretch by the
    // header the index keeps.
    return Find(source, access.status() == SourceAccess::Status::Ok ? &access.reader() : nullptr);
}

namespace {

BreakProposals Find(const Source& source, FrameReader* reader) {
    BreakProposals proposals;
    const ChainIndex& index = source.index();
    const std::int64_t units = index.UnitCount();
    // With no units the proposals stay empty, the programme's words included.
    if (units == 0) return proposals;

    // Where each stretch of one stream starts: the start, and each unit
    // the walk found the stream changing at.
    std::vector<std::int64_t> starts{0};
    for (const StreamProblem& problem : source.damage()) {
        if (problem.kind != StreamProblem::Kind::Change) continue;
        // This is the unit that holds the change's offset; an offset before the first unit maps to
        // 0. Such a change is dropped, as is any change at or before the last start or at or past
        // the end, so the starts keep strictly rising.
        const std::int64_t unit = index.LastUnitAtOrBefore(problem.offset).value_or(0);
        if (unit > starts.back() && unit < units) starts.push_back(unit);
    }
    std::vector<Stretch> stretches;
    std::vector<UnitShape> streams;  // a unit of each stream met
    std::vector<std::int64_t> streamTicks;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        Stretch stretch{{}, ShapeOf(index, starts[i], reader)};
        stretch.span.firstUnit = starts[i];
        stretch.span.endUnit = i + 1 < starts.size() ? starts[i + 1] : units;
        stretch.span.startTick = index.UnitTime(stretch.span.firstUnit);
        stretch.span.endTick = index.UnitTime(stretch.span.endUnit);
        // The stretch joins the first group its unit does not change from. With no such group it
        // opens a new one, and its unit stands for that group in every later comparison.
        std::size_t group = 0;
        while (group < streams.size() && StreamChanges(streams[group], stretch.unit)) ++group;
        if (group == streams.size()) {
            streams.push_back(stretch.unit);
            streamTicks.push_back(0);
        }
        stretch.group = group;
        streamTicks[group] += stretch.span.endTick - stretch.span.startTick;
        stretches.push_back(stretch);
    }
    std::size_t programme = 0;
    // The test is strictly greater, so on a tie the stream met first is the programme.
    for (std::size_t group = 1; group < streams.size(); ++group)
        if (streamTicks[group] > streamTicks[programme]) programme = group;
    const UnitShape& programmeUnit = streams[programme];
    proposals.programme = StreamWordsOf(programmeUnit, true);

    // There is one change for each boundary between stretches, even between two stretches of the
    // same group.
    for (std::size_t i = 1; i < stretches.size(); ++i) {
        const UnitShape& before = stretches[i - 1].unit;
        const UnitShape& after = stretches[i].unit;
        proposals.changes.push_back(
            {stretches[i].span.firstUnit, stretches[i].span.startTick, WordsBeside(before, after), WordsBeside(after, before)});
    }

    // Each run of stretches that are not the programme is one break.
    for (std::size_t i = 0; i < stretches.size();) {
        if (stretches[i].group == programme) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::string kinds;
        bool sameLayout = false;  // a break in the programme's layout differs only by its rate
        std::vector<std::size_t> named;
        while (end < stretches.size() && stretches[end].group != programme) {
            const Stretch& stretch = stretches[end];
            bool said = false;
            // Each group is named once per break, in the order met: a break of stretches A, B, A
            // reads "A, then B".
            for (const std::size_t group : named) said = said || group == stretch.group;
            if (!said) {
                named.push_back(stretch.group);
                if (!kinds.empty()) kinds += ", then ";
                kinds += WordsBeside(stretch.unit, programmeUnit);
            }
            // When some stretch shares the programme's layout, the layout alone would not tell
            // them apart. The programme's words then carry its rate, and its format and sample
            // rate too where those differ.
            sameLayout = sameLayout || LayoutOf(stretch.unit) == LayoutOf(programmeUnit);
            ++end;
        }
        const std::string programmeWords =
            sameLayout ? WordsBeside(programmeUnit, stretches[i].unit) : LayoutOf(programmeUnit);
        // When i > 0 the stretch before it is always a programme stretch, since a run ends only at
        // one or at the end. The programme has at least one stretch, so one of the three wordings
        // always applies.
        const bool programmeBefore = i > 0;
        const bool programmeAfter = end < stretches.size();
        std::string where;
        if (programmeBefore && programmeAfter)
            where = " between " + programmeWords;
        else if (programmeAfter)
            where = " before " + programmeWords;
        else if (programmeBefore)
            where = " after " + programmeWords;
        ProposedBreak proposal;
        // The span covers the whole run, from its first stretch's first unit and tick to its last
        // stretch's end.
        proposal.span = {stretches[i].span.firstUnit, stretches[end - 1].span.endUnit, stretches[i].span.startTick,
                         stretches[end - 1].span.endTick};
        proposal.why = kinds + where;
        proposals.breaks.push_back(std::move(proposal));
        i = end;
    }
    return proposals;
}

}  // namespace
}  // namespace engine
