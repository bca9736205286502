/*
 * SegmentList keeps `selected_` either empty or a valid index into `segments_`. Select drops an
 * index past the end, Add selects the new last entry, RemoveSelected and Assign clear the
 * selection, and the moves carry it along with the segment. ShownMilliseconds and PlaceSegment
 * turn ticks into what the fields and jobs use.
 */
#include "application/SegmentList.h"

#include <utility>

#include "engine/TimeUnits.h"

namespace application {

void SegmentList::Select(std::optional<std::size_t> index) {
    // An index equal to or past the size selects nothing.
    selected_ = index && *index < segments_.size() ? index : std::nullopt;
}

void SegmentList::Add(engine::Segment segment) {
    segments_.push_back(std::move(segment));
    selected_ = segments_.size() - 1;
}

bool SegmentList::ReplaceSelected(engine::Segment segment) {
    if (!selected_) return false;
    segments_[*selected_] = std::move(segment);
    return true;
}

bool SegmentList::RemoveSelected() {
    if (!selected_) return false;
    // The selection is cleared rather than kept, since the old index would now point at the next
    // segment or past the end.
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(*selected_));
    selected_.reset();
    return true;
}

bool SegmentList::MoveSelectedUp() {
    // The first entry cannot move up.
    if (!selected_ || *selected_ == 0) return false;
    std::swap(segments_[*selected_], segments_[*selected_ - 1]);
    --*selected_;
    return true;
}

bool SegmentList::MoveSelectedDown() {
    // The last entry cannot move down.
    if (!selected_ || *selected_ + 1 >= segments_.size()) return false;
    std::swap(segments_[*selected_], segments_[*selected_ + 1]);
    ++*selected_;
    return true;
}

void SegmentList::Assign(std::vector<engine::Segment> segments) {
    segments_ = std::move(segments);
    selected_.reset();
}

std::int64_t ShownMilliseconds(std::int64_t ticks) {
    // Both branches round up, because integer division truncates toward zero. With k ticks per
    // millisecond, k+1 ticks shows as 2 and -(k+1) shows as -1.
    return ticks >= 0 ? (ticks + engine::kTicksPerMillisecond - 1) / engine::kTicksPerMillisecond
                      : -(-ticks / engine::kTicksPerMillisecond);
}

std::optional<PlacedSegment> PlaceSegment(const engine::Source& source, const engine::Segment& segment) {
    const std::int64_t duration = source.durationTicks();
    // Refused when the start is before 0 or not before the duration, the end is past the duration,
    // or the range is empty or reversed.
    if (segment.startTick < 0 || segment.startTick >= duration || segment.endTick > duration ||
        segment.startTick >= segment.endTick)
        return std::nullopt;
    const engine::ChainIndex& index = source.index();
    const std::int64_t first = index.UnitAtTime(segment.startTick);
    const std::int64_t last = index.UnitAtTime(segment.endTick);
    // Both ends falling in the same unit leaves no whole unit. `frames` counts the units from the
    // start's unit up to the end's.
    if (last <= first) return std::nullopt;
    return PlacedSegment{index.UnitTime(first), index.UnitTime(last), last - first};
}

}  // namespace application
