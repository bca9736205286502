/*
 * Drives each form through one fixed order: no source, the form's own refusal, remembering its
 * output, opening the source, planning, the join question, the replace question, then writing.
 * Every job's plan is carried as a segment plan, so one path reads refusals, segment numbers and
 * joins for all five forms. Each step that stops sets a result and returns early, and RunForm
 * shows whatever outcome Attempt reached.
 */
#include "application/JobController.h"

#include <memory>

#include "application/OutputFiles.h"

namespace application {

namespace {

// The plan of a form's job, as a plan of segments (the others have no
// segment to name and no joins); only the delay reads the source's frames.
engine::SegmentPlan AsSegmentPlan(engine::PlanResult planned) {
    // Only `planned` is filled; the rest of the segment plan keeps its defaults.
    engine::SegmentPlan plan;
    plan.planned = std::move(planned);
    return plan;
}

// Every form but the delay and the segments goes here; the access is unused because these plans
// need no frames.
template <typename Form>
engine::SegmentPlan PlanWith(const engine::Source& source, engine::SourceAccess&, const Form& form) {
    return AsSegmentPlan(PlanForm(source, form));
}

engine::SegmentPlan PlanWith(const engine::Source& source, engine::SourceAccess& access, const DelayForm& form) {
    // The delay reads through the access that Attempt has already checked as Ok.
    return AsSegmentPlan(PlanForm(source, access.reader(), form));
}

engine::SegmentPlan PlanWith(const engine::Source& source, engine::SourceAccess&, const SegmentsForm& form) {
    return PlanForm(source, form);
}

}  // namespace

JobOutcome JobController::Run(const CutForm& form) { return RunForm(form); }
JobOutcome JobController::Run(const EqualPartsForm& form) { return RunForm(form); }
JobOutcome JobController::Run(const TimedPartsForm& form) { return RunForm(form); }
JobOutcome JobController::Run(const DelayForm& form) { return RunForm(form); }
JobOutcome JobController::Run(const SegmentsForm& form) { return RunForm(form); }

// Why a split's part would hold no frame; nothing for the other jobs,
// whose message says it all.
template <typename Form>
std::string EmptyPartReason(const engine::Source&, const Form&) {
    return {};
}
template <>
std::string EmptyPartReason(const engine::Source& source, const EqualPartsForm& form) {
    return engine::EqualPartsRefusal(source, form.count);
}
template <>
std::string EmptyPartReason(const engine::Source& source, const TimedPartsForm& form) {
    return engine::TimedPartsRefusal(source, form.partTicks);
}

template <typename Form>
JobOutcome JobController::RunForm(const Form& form) {
    JobOutcome outcome = Attempt(form);
    ports_.messages.ShowOutcome(outcome);
    return outcome;
}

template <typename Form>
JobOutcome JobController::Attempt(const Form& form) {
    using Result = JobOutcome::Result;
    JobOutcome outcome;
    outcome.job = KindOf(form);
    // The source is an immutable value shared with the worker; it stays
    // alive here until the worker is done, whatever the session does.
    const std::shared_ptr<const engine::Source> source = session_.Source();
    if (!source) {
        outcome.result = Result::NoSource;
        return outcome;
    }
    // Refused here, before Remember, so a refused form does not change the session's output file
    // or folder.
    if (const engine::PlanError refusal = FormRefusal(form); refusal != engine::PlanError::None) {
        outcome.result = Result::Refused;
        outcome.refusal = refusal;
        return outcome;
    }
    Remember(form);

    engine::SourceAccess access(*source);
    if (access.status() != engine::SourceAccess::Status::Ok) {
        outcome.result = Result::SourceRefused;
        outcome.access = access.status();
        return outcome;
    }
    engine::SegmentPlan segmentPlan = PlanWith(*source, access, form);
    engine::PlanResult& planned = segmentPlan.planned;
    if (planned.error != engine::PlanError::None) {
        outcome.result = Result::Refused;
        outcome.refusal = planned.error;
        outcome.segment = segmentPlan.segment;
        outcome.other = segmentPlan.other;
        // The planner's output index names the output its refusal concerns; an index at or past
        // the end of the list means none, and path stays empty.
        if (planned.output < planned.plan.outputs.size()) outcome.path = planned.plan.outputs[planned.output].path;
        // Only EmptyRange gets a reason, and only the two split forms give a non-empty one through
        // EmptyPartReason's specialisations.
        if (planned.error == engine::PlanError::EmptyRange) outcome.reason = EmptyPartReason(*source, form);
        return outcome;
    }
    outcome.plan = std::move(planned.plan);
    // The join question comes before the replace question; a No to either ends with Declined and
    // nothing written.
    if (!segmentPlan.joins.empty() && !ports_.questions.MayJoinStreams(outcome.plan, segmentPlan.joins)) {
        outcome.result = Result::Declined;
        return outcome;
    }
    if (!MayReplaceOutputs(outcome.plan)) {
        outcome.result = Result::Declined;
        return outcome;
    }
    Write(*source, outcome);
    return outcome;
}

bool JobController::MayReplaceOutputs(const engine::JobPlan& plan) {
    for (const engine::PlannedOutput& output : plan.outputs)
        if (SomethingAt(output.path)) return ports_.questions.MayReplace(output.path);
    return true;
}

void JobController::Write(const engine::Source& source, JobOutcome& outcome) {
    engine::WriteResult result;
    // Capturing by reference relies on RunWithProgress returning only after work has returned.
    ports_.progress.RunWithProgress(outcome.plan.outputs.size(), [&](JobProgress& progress) {
        result =
            engine::WritePlan(source.path(), source.identity(), outcome.plan, &progress, &progress.CancelRequested());
    });
    using Result = JobOutcome::Result;
    // Any error other than None or Cancelled counts as WriteFailed; write keeps the details either
    // way.
    outcome.result = result.error == engine::WriteError::None        ? Result::Written
                     : result.error == engine::WriteError::Cancelled ? Result::Cancelled
                                                                     : Result::WriteFailed;
    outcome.write = std::move(result);
}

}  // namespace application
