#include "cli/Diagnostics.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace cli {
namespace {

bool g_quiet = false;

}  // namespace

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

std::string WithReason(const std::string& what, int error) {
    if (error == 0) return what;
    return what + ": " + std::strerror(error);
}

}  // namespace cli
