/*
 * Gives each form its up-front refusal and its plan. Only the equal-parts count and the part
 * length can be refused before a source is seen. Each plan is a direct call to the engine's
 * planner for that job, passing the form's fields unchanged.
 */
#include "application/Forms.h"

#include "engine/DelayPlanner.h"

namespace application {

engine::PlanError FormRefusal(const CutForm&) { return engine::PlanError::None; }

engine::PlanError FormRefusal(const EqualPartsForm& form) {
    // A count of 0 or a negative count is NoParts; any count from 1 up goes on to the planner.
    return form.count < 1 ? engine::PlanError::NoParts : engine::PlanError::None;
}

engine::PlanError FormRefusal(const TimedPartsForm& form) {
    return form.partTicks <= 0 ? engine::PlanError::PartTooShort : engine::PlanError::None;
}

engine::PlanError FormRefusal(const DelayForm&) { return engine::PlanError::None; }

// An empty list, reversed or overlapping segments are the engine's to
// find: its refusal names the segment.
engine::PlanError FormRefusal(const SegmentsForm&) { return engine::PlanError::None; }

engine::PlanResult PlanForm(const engine::Source& source, const CutForm& form) {
    return engine::PlanCut(source, form.startTicks, form.endTicks, form.outputFile);
}

engine::PlanResult PlanForm(const engine::Source& source, const EqualPartsForm& form) {
    return engine::PlanEqualParts(source, form.count, form.outputFolder);
}

engine::PlanResult PlanForm(const engine::Source& source, const TimedPartsForm& form) {
    return engine::PlanPartsByDuration(source, form.partTicks, form.outputFolder);
}

engine::PlanResult PlanForm(const engine::Source& source, engine::FrameReader& reader, const DelayForm& form) {
    // Only the plan is kept from the delay planner's result; anything else it returns is dropped
    // here.
    return engine::PlanDelay(source, reader, form.delayTicks, form.outputFile).planned;
}

engine::SegmentPlan PlanForm(const engine::Source& source, const SegmentsForm& form) {
    return engine::PlanSegments(source,
                                {form.segments, form.invert, form.each, form.outputFile, form.outputFolder});
}

}  // namespace application
