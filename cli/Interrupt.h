// Ctrl+C, SIGHUP, SIGQUIT and SIGTERM during a job: the handler only
// raises the writer's cancel flag, so the writer stops between chunks,
// removes the output it was writing and returns, and the job can say what
// it finished.
#pragma once
#include "engine/OutputWriter.h"

namespace cli {

// While it lives, SIGHUP, SIGINT, SIGQUIT and SIGTERM set `cancel` instead
// of ending the process, and SIGPIPE is ignored (nothing written goes to a
// pipe but the list of outputs); the old dispositions come back when it
// goes.
class InterruptScope {
public:
    explicit InterruptScope(engine::CancelFlag& cancel);
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    // The signal that raised the flag, or 0.
    static int ReceivedSignal();
};

}  // namespace cli
