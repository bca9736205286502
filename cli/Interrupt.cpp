#include "cli/Interrupt.h"

#include <signal.h>

#include <iterator>

#include "cli/Diagnostics.h"

namespace cli {
namespace {

// Only lock-free atomics may be touched from a signal handler.
static_assert(engine::CancelFlag::is_always_lock_free);

engine::CancelFlag* g_cancel = nullptr;
volatile sig_atomic_t g_signal = 0;
// The signals that end the tool: each stops the job as Ctrl+C does, so
// that only whole outputs stay, and the tool exits with 128 + its number.
constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
struct sigaction g_oldStop[std::size(kStopSignals)];
struct sigaction g_oldPipe;

void OnSignal(int signal) {
    g_signal = signal;
    if (g_cancel != nullptr) g_cancel->store(true);
}

}  // namespace

InterruptScope::InterruptScope(engine::CancelFlag& cancel) {
    g_cancel = &cancel;
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: the writer learns of the signal from the
    // flag, never from a read or write that failed with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &g_oldStop[i]);
    // A reader of the output list that goes away (`| head -1`) must not
    // end the job between two chunks and leave a hidden temporary file:
    // the job finishes, and only the list is lost. A reader of the stream
    // itself that goes away leaves the job nothing to do.
    struct sigaction pipe {};
    pipe.sa_handler = StreamDescriptor() >= 0 ? OnSignal : SIG_IGN;
    sigemptyset(&pipe.sa_mask);
    sigaction(SIGPIPE, &pipe, &g_oldPipe);
}

InterruptScope::~InterruptScope() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &g_oldStop[i], nullptr);
    sigaction(SIGPIPE, &g_oldPipe, nullptr);
    g_cancel = nullptr;
}

int InterruptScope::ReceivedSignal() { return g_signal; }

}  // namespace cli
