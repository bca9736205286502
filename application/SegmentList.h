// The segments of "By frame": ranges of the source in the order the user
// put them, each with a name or none, and the one selected. Times are kept
// as they were given; where a range's ends fall is the engine's to say
// (PlacedSegment), so the list shows what a job will write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/SegmentPlanner.h"
#include "engine/Source.h"

namespace application {

class SegmentList {
public:
    const std::vector<engine::Segment>& Segments() const { return segments_; }
    bool Empty() const { return segments_.empty(); }
    std::size_t Size() const { return segments_.size(); }
    std::optional<std::size_t> Selected() const { return selected_; }

    // Selects segment `index`, or none for an index past the list.
    void Select(std::optional<std::size_t> index);
    // Adds `segment` at the end and selects it.
    void Add(engine::Segment segment);
    // The selected segment takes the times and name of `segment`; false
    // when none is selected.
    bool ReplaceSelected(engine::Segment segment);
    // Removes the selected segment; none is selected then. False when none
    // was selected.
    bool RemoveSelected();
    // Moves the selected segment one place up or down, still selected;
    // false when none is selected or it is at that end already.
    bool MoveSelectedUp();
    bool MoveSelectedDown();
    // The whole list becomes `segments`, none selected.
    void Assign(std::vector<engine::Segment> segments);

private:
    std::vector<engine::Segment> segments_;
    std::optional<std::size_t> selected_;
};

// A time as the fields and the cut lists show it, in whole milliseconds
// rounded up: a time between two milliseconds still falls in the unit it
// fell in (every unit lasts longer than a millisecond), and the end of a
// source is still its end.
std::int64_t ShownMilliseconds(std::int64_t ticks);

// A segment's ends as a job places them: the start of the unit that holds
// each time, a time at or past the duration being the end of the source.
struct PlacedSegment {
    std::int64_t startTicks = 0;
    std::int64_t endTicks = 0;
    std::int64_t frames = 0;
    std::int64_t DurationTicks() const { return endTicks - startTicks; }
};
// Nothing when the segment holds no whole unit of `source` as it stands
// (reversed, empty or past the end): the job will refuse it.
std::optional<PlacedSegment> PlaceSegment(const engine::Source& source, const engine::Segment& segment);

}  // namespace application
