// Ctrl+C, SIGHUP, SIGQUIT and SIGTERM during a job: the handler only
// raises the writer's cancel flag, so the writer stops between chunks,
// removes the output it was writing and returns, and the job can say what
// it finished. With -o -, SIGPIPE joins them: the reader of the stream
// went away (`| head -c 1000`), and the job ends there.
#pragma once
#include "engine/OutputWriter.h"

namespace cli {

// While it lives, SIGHUP, SIGINT, SIGQUIT and SIGTERM set `cancel` instead
// of ending the process. SIGPIPE does the same when the job's stream goes
// to standard output (the write that met the closed pipe then fails with
// EPIPE), and is ignored otherwise (nothing written goes to a pipe but the
// list of outputs). The old dispositions come back when it goes.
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
