// Jobs of many ranges of one source: the adverts taken out of a TV
// recording, a few scenes kept, a film's track split at its chapters.
//
// A segment is a range of time, with a name when people gave it one. Its
// ends are placed as every cut's are: at the start of the unit that holds
// each time, a time at or past the duration being the end of the file. The
// segments go either into one output, joined in the order they are listed,
// or each into an output of its own; inverted, what lies outside them goes
// there instead, joined or one output per gap. An output that does not
// start at byte 0 gets the source's leading bytes in front, once.
//
// Everything is checked before anything is written: an empty list, a range
// reversed, empty or past the end, two ranges that share time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FrameHeader.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"

namespace engine {

struct Segment {
    std::int64_t startTick = 0;
    std::int64_t endTick = 0;
    // Names the segment's own output when each segment gets one; may be empty.
    std::string name;
};

struct SegmentJob {
    std::vector<Segment> segments;
    bool invert = false;     // everything outside the segments instead
    bool each = false;       // one output per segment (or gap), else one joined output
    std::string outputPath;  // the joined output
    std::string folder;      // where each output goes
};

// Two units that meet in an output and differ in format, sample rate or
// layout: a player may stumble there, so a front end asks first.
struct StreamJoin {
    std::size_t output = 0;
    std::int64_t tick = 0;        // where in the output the second unit begins
    std::int64_t unitBefore = 0;  // the source's units on either side
    std::int64_t unitAfter = 0;
    FrameHeader before;
    FrameHeader after;
};

struct SegmentPlan {
    PlanResult planned;        // error None, or why the job is refused
    std::size_t segment = 0;   // the segment (or split time) a refusal concerns, as listed
    std::size_t other = 0;     // SegmentsOverlap: the one it overlaps, listed before it
    std::vector<StreamJoin> joins;  // in the order of the outputs and their joins
};

// The plan of `job`. Outputs of their own are named after the segment's
// number from 1 and its name (made safe) when it has one, so that the
// names keep the list's order: "01 Intro.ac3", "02 Part two.ac3", the
// number padded with zeros to the digits of the count; else after the
// source with the number: film_1.ac3 ... film_12.ac3, padded as the parts
// of a split are (film_01.ac3 for 10 to 99 outputs). Every name fits the
// file system's limit (kFileNameMax): a long name is cut short, keeping
// its number and extension, so that no output fails for its name.
SegmentPlan PlanSegments(const Source& source, const SegmentJob& job);

// A time to split at, with the name of the part it begins (a chapter's).
struct SplitPoint {
    std::int64_t tick = 0;
    std::string name;
};

// Parts between the split times, into `folder`: the first from the start,
// the last to the end. The times must each be later than the one before
// and lie inside the source (after its start, before its duration). A part
// with a name is named after its number from 1 and its name, as
// PlanSegments names them ("1 Opening.ac3"), the others as the parts of
// any split (film_0.ac3 ...); `firstName` names the first part.
SegmentPlan PlanSplitAt(const Source& source, const std::vector<SplitPoint>& points, const std::string& folder,
                        const std::string& firstName = {});

}  // namespace engine
