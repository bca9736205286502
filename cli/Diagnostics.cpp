/*
 * Holds the state that the header's functions share for the process: whether -q was given, and the
 * copy of the descriptor that carries a job's stream. Both start unset and are only ever set,
 * never cleared.
 */
#include "cli/Diagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {
namespace {

bool g_quiet = false;
int g_stream = -1;

}  // namespace

bool TakeStandardOutput() {
    // Buffered text goes out while descriptor 1 is still the original, before it is pointed at
    // standard error.
    std::fflush(stdout);
    // Kept off any program the tool might start, like every descriptor it opens.
    const int stream = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (stream < 0) return false;
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        // Kept across close, so the caller sees the reason dup2 failed, as the header promises.
        const int error = errno;
        ::close(stream);
        errno = error;
        return false;
    }
    // Lines, as standard error shows them, so that both keep their order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    g_stream = stream;
    return true;
}

int StreamDescriptor() { return g_stream; }

std::string OutputName(const std::string& path) { return path.empty() ? "standard output" : path; }

bool SetQuiet() {
    g_quiet = true;
    std::fflush(stdout);
    return std::freopen("/dev/null", "w", stdout) != nullptr;
}

bool ShowProgress() { return !g_quiet && isatty(STDERR_FILENO) == 1; }

void Report(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, path.c_str(), what.c_str());
}

void Report(const std::string& what) { std::fprintf(stderr, "%s: %s\n", kProgramName, what.c_str()); }

std::string Counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string WithReason(const std::string& what, int error) {
    if (error == 0) return what;
    return what + ": " + std::strerror(error);
}

}  // namespace cli
