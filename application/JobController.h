// Runs the dialog's jobs: plans a form's job on the session's source,
// asks before an existing output is replaced, writes the plan on a worker
// thread with its progress, and tells how it went, all through the front
// end's ports. The source is never written; a refused, declined or
// cancelled job leaves no partial output.
#pragma once
#include "application/Forms.h"
#include "application/JobPorts.h"
#include "application/Session.h"

namespace application {

class JobController {
public:
    JobController(Session& session, JobPorts ports) : session_(session), ports_(ports) {}

    // Each runs its form's job on the session's source and shows its
    // outcome through the message port; the same outcome is returned. The
    // form's output file or folder becomes the session's once the form
    // itself is not refused.
    JobOutcome Run(const CutForm& form);
    JobOutcome Run(const EqualPartsForm& form);
    JobOutcome Run(const TimedPartsForm& form);
    JobOutcome Run(const DelayForm& form);
    // The segments' job asks, before the replace question, whether units
    // of different streams may be joined; No writes nothing.
    JobOutcome Run(const SegmentsForm& form);

private:
    // Attempt, then its outcome shown.
    template <typename Form>
    JobOutcome RunForm(const Form& form);
    // The form's job from its refusals to its writing.
    template <typename Form>
    JobOutcome Attempt(const Form& form);
    // Asks, naming the first output that exists, whether it may be
    // replaced; true when none exists.
    bool MayReplaceOutputs(const engine::JobPlan& plan);
    // Writes `outcome.plan` on a worker thread and says how it went.
    void Write(const engine::Source& source, JobOutcome& outcome);
    // Keeps the form's output location in the session.
    void Remember(const CutForm& form) { session_.SetOutputFile(form.outputFile); }
    void Remember(const DelayForm& form) { session_.SetOutputFile(form.outputFile); }
    void Remember(const EqualPartsForm& form) { session_.SetOutputFolder(form.outputFolder); }
    void Remember(const TimedPartsForm& form) { session_.SetOutputFolder(form.outputFolder); }
    void Remember(const SegmentsForm& form) {
        if (form.each)
            session_.SetOutputFolder(form.outputFolder);
        else
            session_.SetOutputFile(form.outputFile);
    }

    Session& session_;
    JobPorts ports_;
};

}  // namespace application
