#include "cli/Interrupt.h"

#include <signal.h>

namespace cli {
namespace {

// Only lock-free atomics may be touched from a signal handler.
static_assert(engine::CancelFlag::is_always_lock_free);

engine::CancelFlag* g_cancel = nullptr;
volatile sig_atomic_t g_signal = 0;
struct sigaction g_oldInt;
struct sigaction g_oldTerm;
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
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
    // A reader of the output list that goes away (`| head -1`) must not
    // end the job between two chunks and leave a hidden temporary file:
    // the job finishes, and only the list is lost.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &g_oldPipe);
}

InterruptScope::~InterruptScope() {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    sigaction(SIGPIPE, &g_oldPipe, nullptr);
    g_cancel = nullptr;
}

int InterruptScope::ReceivedSignal() { return g_signal; }

}  // namespace cli
