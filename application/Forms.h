// The four jobs of the dialog as plain values, read once from their
// fields, and what turns each into the engine's plan. A form that cannot
// make a job says so with the engine's reason; the words are the front
// end's.
#pragma once
#include <cstdint>
#include <string>

#include "engine/FrameChain.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"

namespace application {

// Which job a form asks for.
enum class JobKind {
    Cut,         // "By frame": the units from a start to an end time, into one file
    EqualParts,  // "By size": the whole source in parts of equal byte share
    TimedParts,  // "By time": parts of a given length, the last taking the rest
    Delay,       // "By delay": the source moved later or earlier, into one file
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

inline JobKind KindOf(const CutForm&) { return JobKind::Cut; }
inline JobKind KindOf(const EqualPartsForm&) { return JobKind::EqualParts; }
inline JobKind KindOf(const TimedPartsForm&) { return JobKind::TimedParts; }
inline JobKind KindOf(const DelayForm&) { return JobKind::Delay; }

// Where a form writes: its file, or its folder.
inline const std::string& OutputOf(const CutForm& form) { return form.outputFile; }
inline const std::string& OutputOf(const EqualPartsForm& form) { return form.outputFolder; }
inline const std::string& OutputOf(const TimedPartsForm& form) { return form.outputFolder; }
inline const std::string& OutputOf(const DelayForm& form) { return form.outputFile; }

// Why a form asks for no job whatever the source: NoParts for a count of
// parts below one, PartTooShort for parts of no length; None when it may
// be planned.
engine::PlanError FormRefusal(const CutForm& form);
engine::PlanError FormRefusal(const EqualPartsForm& form);
engine::PlanError FormRefusal(const TimedPartsForm& form);
engine::PlanError FormRefusal(const DelayForm& form);

// The plan of a form's job on `source`, checked in full, or why there is
// none. A count of parts beyond the source's units is refused before any
// part is planned. The delay reads the stream's first frames through
// `reader` for its silent frames.
engine::PlanResult PlanForm(const engine::Source& source, const CutForm& form);
engine::PlanResult PlanForm(const engine::Source& source, const EqualPartsForm& form);
engine::PlanResult PlanForm(const engine::Source& source, const TimedPartsForm& form);
engine::PlanResult PlanForm(const engine::Source& source, engine::FrameReader& reader, const DelayForm& form);

}  // namespace application
