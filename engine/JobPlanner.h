// Turning a job into its plan: where every output begins and ends in the
// source, and what it is called. Every boundary falls at the start of a
// unit, or at the end of the file, so the outputs are whole frames of the
// source, and the parts of a split, joined, are the source. A plan is
// checked in full before anything is written.
#pragma once
#include <cstdint>
#include <string>

#include "engine/FrameChain.h"
#include "engine/JobPlan.h"
#include "engine/Source.h"

namespace engine {

// The largest span one output may hold (leading bytes not counted).
inline constexpr std::int64_t kMaxOutputSpan = 2147483647;

// Where the rules of the stream put times and bytes.
class Boundaries {
public:
    explicit Boundaries(const Source& source) : source_(source) {}

    // The start of the unit that holds `tick`; the end of the file at or
    // past the duration; the start of the stream before it.
    std::int64_t OfTime(std::int64_t tick) const { return OfUnit(source_.index().UnitAtTime(tick)); }
    // The start of the last unit that starts at or before byte `offset`;
    // 0 before the first unit; the end of the file at or past it.
    std::int64_t OfByte(std::int64_t offset) const;
    // Where unit `unit` starts; the end of the file for UnitCount().
    std::int64_t OfUnit(std::int64_t unit) const;
    std::int64_t UnitOfTime(std::int64_t tick) const { return source_.index().UnitAtTime(tick); }
    // The unit that holds byte `offset` as OfByte finds it.
    std::int64_t UnitOfByte(std::int64_t offset) const;

private:
    const Source& source_;
};

enum class PlanError {
    None,
    StartNotBeforeDuration,  // a cut's start at or past the duration
    EndPastDuration,         // a cut's end past the duration
    StartNotBeforeEnd,       // a cut's start at or after its end
    NoOutputFolder,          // an empty folder text
    NoParts,                 // a count of parts below 1
    PartTooShort,            // a part length of 0 or less
    EmptyRange,              // an output with no unit in it
    SpanTooLarge,            // an output over kMaxOutputSpan
    OutputIsSource,
    OutputNotRegular,        // an existing output that is a device, FIFO, socket or folder
    DelayPastEnd,            // a negative delay that would drop every unit
    DelayOverAnHour,         // a positive delay of more than an hour
    NoSilentFrame,           // the stream's first frames give no silent frame of their kind
    NoSegments,              // a list of ranges with none in it
    SegmentReversed,         // a range whose start comes after its end
    SegmentEmpty,            // a range of no length, or in which no unit starts
    SegmentPastEnd,          // a range that starts at or past the duration, or ends past it
    SegmentsOverlap,         // two ranges that share some time
    NothingOutside,          // ranges inverted that cover the whole source
    SplitPointsNotIncreasing,  // split times not each later than the one before
    SplitPointOutside,       // a split time at the start, or at or past the duration
    SourcesDiffer,           // files to join whose format, sample rate or layout differ
    SourceTruncated,         // a file to join whose last frame is cut off
    SourceReadFailed,        // a read of the source failed while the plan was made
    CheckDiffers,            // the source's frames are not those its check reported
    Cancelled,               // stopped while the plan was made
};

struct PlanResult {
    JobPlan plan;
    PlanError error = PlanError::None;
    std::size_t output = 0;  // the output the error concerns

    // A plan refused for `error`, which concerns output `output`: what
    // every planner returns when it says no.
    static PlanResult Refused(PlanError error, std::size_t output = 0) {
        PlanResult result;
        result.error = error;
        result.output = output;
        return result;
    }
};

// One output from `startTick` to `endTick`.
PlanResult PlanCut(const Source& source, std::int64_t startTick, std::int64_t endTick,
                   const std::string& outputPath);
// `count` parts of equal byte share, into `folder`.
PlanResult PlanEqualParts(const Source& source, long long count, const std::string& folder);
// Parts of `partTicks` each, the last taking what is left, into `folder`.
PlanResult PlanPartsByDuration(const Source& source, std::int64_t partTicks,
                               const std::string& folder);

// The checks every plan passes before anything is written: no empty
// output, none over the span limit, none that is the source, none that
// exists and is not a regular file.
PlanResult CheckPlan(const Source& source, PlanResult planned);

// Why a split is refused when a part would hold no frame, in the words
// both programs give after their own:
// "cannot be split into 5 parts of about equal size: one would hold no
// frame (it has 3 frames)", "cannot be split every 00:00:00.001: a part
// would hold no frame (a frame lasts 00:00:00.032)".
std::string EqualPartsRefusal(const Source& source, long long count);
std::string TimedPartsRefusal(const Source& source, std::int64_t partTicks);

// The number of parts of `partTicks` each that cover the source.
long long DurationPartCount(const Source& source, std::int64_t partTicks);

// The output of source bytes [begin, end): the leading bytes first when
// the range does not start at byte 0.
PlannedOutput OutputOfRange(const Source& source, std::string path, std::int64_t begin, std::int64_t end);

}  // namespace engine
