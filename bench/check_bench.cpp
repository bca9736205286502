// check_bench SOURCE
//
// Opens SOURCE and checks every frame of it, as the check of the dialog and
// the command line does, and prints how long the check alone took, what it
// found and the process's peak resident memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "PeakMemory.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_bench SOURCE\n");
        return 2;
    }
    const engine::OpenResult opened = engine::OpenSource(argv[1]);
    if (!opened.source) {
        std::fprintf(stderr, "check_bench: %s does not open as a source\n", argv[1]);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const engine::CheckReport report = engine::CheckSourceFile(*opened.source);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (report.status != engine::CheckReport::Status::Done) {
        std::fprintf(stderr, "check_bench: the check stopped (status %d)\n", static_cast<int>(report.status));
        return 1;
    }
    std::printf("check_seconds=%.3f units=%lld opened_units=%lld problems=%zu peak_rss_kib=%ld\n", seconds,
                static_cast<long long>(report.units), static_cast<long long>(opened.source->unitCount()),
                report.problems.size(), bench::PeakResidentKiB());
    return 0;
}
