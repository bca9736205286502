// The four jobs of the dialog as plain values, read once from their
// fields, and what turns each into the engine's plan. A form that cannot
// make a job says so with the engine's reason; the words are the front
// end's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FrameChain.h"
#include "engine/JobPlanner.h"
#include "engine/SegmentPlanner.h"
#include "engine/Source.h"

namespace application {

// Which job a form asks for.
enum class JobKind {
    Cut,         // "By frame": the units from a start to an end time, into one file
    EqualParts,  // "By size": the whole source in parts of equal byte share
    TimedParts,  // "By time": parts of a given length, the last taking the rest
    Delay,       // "By delay": the source moved later or earlier, into one file
    Segments,    // "By frame" with a list: many ranges, joined or each on its own, or all but them
};

struct CutForm {
    std::int64_t startTicks = 0;
    std::int64_t endTicks = 0;
    std::string outputFile;
};

struct EqualPartsForm {
    long long count = 0;
    std::string outputFolder;
};

struct TimedPartsForm {
    std::int64_t partTicks = 0;
    std::string outputFolder;
};

struct DelayForm {
    std::int64_t delayTicks = 0;  // later when positive, earlier when negative
    std::string outputFile;
};

// The segment list of "By frame": joined into `outputFile`, or each into
// `outputFolder`; inverted, what lies outside them instead.
struct SegmentsForm {
    std::vector<engine::Segment> segments;
    bool invert = false;
    bool each = false;
    std::string outputFile;
    std::string outputFolder;
};

inline JobKind KindOf(const CutForm&) { return JobKind::Cut; }
inline JobKind KindOf(const EqualPartsForm&) { return JobKind::EqualParts; }
inline JobKind KindOf(const TimedPartsForm&) { return JobKind::TimedParts; }
inline JobKind KindOf(const DelayForm&) { return JobKind::Delay; }
inline JobKind KindOf(const SegmentsForm&) { return JobKind::Segments; }

// Where a form writes: its file, or its folder.
inline const std::string& OutputOf(const CutForm& form) { return form.outputFile; }
inline const std::string& OutputOf(const EqualPartsForm& form) { return form.outputFolder; }
inline const std::string& OutputOf(const TimedPartsForm& form) { return form.outputFolder; }
inline const std::string& OutputOf(const DelayForm& form) { return form.outputFile; }
inline const std::string& OutputOf(const SegmentsForm& form) { return form.each ? form.outputFolder : form.outputFile; }

// Why a form asks for no job whatever the source: NoParts for a count of
// parts below one, PartTooShort for parts of no length; None when it may
// be planned.
engine::PlanError FormRefusal(const CutForm& form);
engine::PlanError FormRefusal(const EqualPartsForm& form);
engine::PlanError FormRefusal(const TimedPartsForm& form);
engine::PlanError FormRefusal(const DelayForm& form);
engine::PlanError FormRefusal(const SegmentsForm& form);

// The plan of a form's job on `source`, checked in full, or why there is
// none. A count of parts beyond the source's units is refused before any
// part is planned. The delay reads the stream's first frames through
// `reader` for its silent frames.
engine::PlanResult PlanForm(const engine::Source& source, const CutForm& form);
engine::PlanResult PlanForm(const engine::Source& source, const EqualPartsForm& form);
engine::PlanResult PlanForm(const engine::Source& source, const TimedPartsForm& form);
engine::PlanResult PlanForm(const engine::Source& source, engine::FrameReader& reader, const DelayForm& form);
// The segments' plan says, beside the plan, which segment a refusal
// concerns and where joined units change the stream.
engine::SegmentPlan PlanForm(const engine::Source& source, const SegmentsForm& form);

}  // namespace application
