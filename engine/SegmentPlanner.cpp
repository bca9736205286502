#include "engine/SegmentPlanner.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "engine/PartNames.h"
#include "engine/PathNames.h"

namespace engine {
namespace {

// Units [first, last) of the source, and the name of the output it gets.
struct UnitRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::string name;
};

SegmentPlan Refuse(PlanError error, std::size_t segment = 0, std::size_t other = 0) {
    SegmentPlan plan;
    plan.planned = PlanResult::Refused(error);
    plan.segment = segment;
    plan.other = other;
    return plan;
}

// One output of `ranges`, in their order. The first starts at byte 0 when
// it holds the first unit, with the leading bytes as its own; otherwise the
// leading bytes go in front. Later ranges start at their first unit, so no
// leading bytes come between. Ranges that meet are one piece.
PlannedOutput OutputOf(const Source& source, std::string path, const std::vector<UnitRange>& ranges) {
    const Boundaries at(source);
    const ChainIndex& index = source.index();
    PlannedOutput output;
    output.path = std::move(path);
    output.firstUnit = ranges.front().first;
    output.ticks = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const UnitRange& range = ranges[i];
        std::int64_t begin = at.OfUnit(range.first);
        if (i == 0 && begin != 0 && source.firstFrameOffset() > 0)
            output.pieces.push_back(Piece::FromSource(0, source.firstFrameOffset()));
        if (i > 0 && range.first == 0) begin = index.UnitStart(0);
        const std::int64_t end = at.OfUnit(range.last);
        if (!output.pieces.empty() && output.pieces.back().end == begin && i > 0)
            output.pieces.back().end = end;
        else
            output.pieces.push_back(Piece::FromSource(begin, end));
        output.unitCount += range.last - range.first;
        output.ticks += index.UnitTime(range.last) - index.UnitTime(range.first);
    }
    // One range is units of the source in a row: its time is theirs.
    if (ranges.size() == 1) output.ticks = -1;
    return output;
}

// The joins of an output's ranges where the stream changes.
void AddJoins(const Source& source, std::size_t output, const std::vector<UnitRange>& ranges,
              std::vector<StreamJoin>* joins) {
    const ChainIndex& index = source.index();
    std::int64_t tick = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0 && ranges[i - 1].last != ranges[i].first) {
            const std::int64_t before = ranges[i - 1].last - 1;
            const std::int64_t after = ranges[i].first;
            const FrameHeader& a = index.RunOf(before).header;
            const FrameHeader& b = index.RunOf(after).header;
            if (KindOf(a) != KindOf(b)) joins->push_back({output, tick, before, after, a, b});
        }
        tick += index.UnitTime(ranges[i].last) - index.UnitTime(ranges[i].first);
    }
}

// The source bytes an output copies, leading bytes not counted.
std::int64_t SpanOf(const Source& source, const PlannedOutput& output) {
    std::int64_t span = 0;
    for (const Piece& piece : output.pieces) span += piece.Size();
    const bool withLead = !output.pieces.empty() && output.pieces.front().begin == 0 &&
                          output.pieces.front().end == source.firstFrameOffset() && output.pieces.size() > 1;
    return withLead ? span - source.firstFrameOffset() : span;
}

// Output names: a range with a name is named after it, behind its number
// from 1 ("01 Intro.ac3"), so that the names keep the order of the list;
// the others are `numbered(k)`. A name taken already gets the number after
// it. Every name fits kFileNameMax: a long one is cut short, never its
// number nor its extension.
template <typename Numbered>
std::vector<std::string> OutputNames(const Source& source, const std::vector<UnitRange>& ranges,
                                     const Numbered& numbered) {
    const std::string extension = OutputExtension(source.stream().syntax, source.path());
    const auto count = static_cast<long long>(ranges.size());
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        std::string name = NumberedFileName(ranges[k].name, static_cast<long long>(k) + 1, count, extension);
        if (name.empty()) name = numbered(k, extension);
        if (taken.count(name) > 0) {
            const std::string stem = WithoutExtension(name);
            for (std::size_t n = 2; taken.count(name) > 0; ++n)
                name = FittedFileName(stem, "_" + std::to_string(n), extension);
        }
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

// The plan of `ranges`: joined into `outputPath`, or each into `folder`.
SegmentPlan PlanRanges(const Source& source, const std::vector<UnitRange>& ranges, bool each,
                       const std::string& outputPath, const std::string& folder,
                       const std::vector<std::string>& names) {
    SegmentPlan plan;
    if (each) {
        if (folder.empty()) return Refuse(PlanError::NoOutputFolder);
        for (std::size_t k = 0; k < ranges.size(); ++k)
            plan.planned.plan.outputs.push_back(OutputOf(source, PathInFolder(folder, names[k]), {ranges[k]}));
    } else {
        plan.planned.plan.outputs.push_back(OutputOf(source, outputPath, ranges));
        AddJoins(source, 0, ranges, &plan.joins);
    }
    for (std::size_t i = 0; i < plan.planned.plan.outputs.size(); ++i) {
        if (SpanOf(source, plan.planned.plan.outputs[i]) > kMaxOutputSpan) {
            plan.planned.error = PlanError::SpanTooLarge;
            plan.planned.output = i;
            return plan;
        }
    }
    plan.planned = CheckPlan(source, std::move(plan.planned));
    return plan;
}

}  // namespace

SegmentPlan PlanSegments(const Source& source, const SegmentJob& job) {
    const std::vector<Segment>& segments = job.segments;
    if (segments.empty()) return Refuse(PlanError::NoSegments);
    const std::int64_t duration = source.durationTicks();
    const Boundaries at(source);
    std::vector<UnitRange> ranges;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (s.startTick > s.endTick) return Refuse(PlanError::SegmentReversed, i);
        if (s.startTick == s.endTick) return Refuse(PlanError::SegmentEmpty, i);
        if (s.startTick < 0 || s.startTick >= duration || s.endTick > duration)
            return Refuse(PlanError::SegmentPastEnd, i);
        const UnitRange range{at.UnitOfTime(s.startTick), at.UnitOfTime(s.endTick), s.name};
        if (range.last <= range.first) return Refuse(PlanError::SegmentEmpty, i);
        ranges.push_back(range);
    }
    // In the order of their times, each must end before the next begins.
    std::vector<std::size_t> order(segments.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return segments[a].startTick < segments[b].startTick; });
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t a = order[k - 1], b = order[k];
        if (segments[b].startTick < segments[a].endTick)
            return Refuse(PlanError::SegmentsOverlap, std::max(a, b), std::min(a, b));
    }

    if (job.invert) {
        // The gaps between the segments in the order of time, and before
        // the first and after the last, where they hold units.
        std::vector<UnitRange> gaps;
        std::int64_t from = 0;
        for (const std::size_t i : order) {
            if (ranges[i].first > from) gaps.push_back({from, ranges[i].first, {}});
            from = std::max(from, ranges[i].last);
        }
        if (from < source.unitCount()) gaps.push_back({from, source.unitCount(), {}});
        if (gaps.empty()) return Refuse(PlanError::NothingOutside);
        ranges = std::move(gaps);
    }

    const long long count = static_cast<long long>(ranges.size());
    std::vector<std::string> names;
    if (job.each)
        names = OutputNames(source, ranges, [&](std::size_t k, const std::string& extension) {
            return PartFileName(source.path(), static_cast<long long>(k) + 1, count, extension);
        });
    return PlanRanges(source, ranges, job.each, job.outputPath, job.folder, names);
}

SegmentPlan PlanSplitAt(const Source& source, const std::vector<SplitPoint>& points, const std::string& folder,
                        const std::string& firstName) {
    if (folder.empty()) return Refuse(PlanError::NoOutputFolder);
    const std::int64_t duration = source.durationTicks();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].tick <= 0 || points[i].tick >= duration) return Refuse(PlanError::SplitPointOutside, i);
        if (i > 0 && points[i].tick <= points[i - 1].tick) return Refuse(PlanError::SplitPointsNotIncreasing, i);
    }
    const Boundaries at(source);
    std::vector<UnitRange> parts;
    std::int64_t first = 0;
    for (std::size_t k = 0; k <= points.size(); ++k) {
        const std::int64_t last = k == points.size() ? source.unitCount() : at.UnitOfTime(points[k].tick);
        if (last <= first) {
            SegmentPlan refused = Refuse(PlanError::EmptyRange, k);
            refused.planned.output = k;
            return refused;
        }
        parts.push_back({first, last, k == 0 ? firstName : points[k - 1].name});
        first = last;
    }
    const long long count = static_cast<long long>(parts.size());
    const std::vector<std::string> names =
        OutputNames(source, parts, [&](std::size_t k, const std::string& extension) {
            return PartFileName(source.path(), static_cast<long long>(k), count, extension);
        });
    return PlanRanges(source, parts, true, {}, folder, names);
}

}  // namespace engine
