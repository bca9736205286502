// check: every frame of a source read and judged. A clean source exits 0,
// one with problems 1, and a source it could not judge 2, as cmp and grep
// do, so scripts can sort files without parsing.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/EngineMessages.h"
#include "cli/Interrupt.h"
#include "cli/JobProgress.h"
#include "cli/JsonText.h"
#include "cli/JobSteps.h"
#include "cli/OpenedSource.h"
#include "engine/StreamCheck.h"
#include "engine/TimeUnits.h"

namespace cli {
namespace {

// Prints one JSON object on one line; time here is the plain tick quotient in seconds, not rounded
// to the microsecond as breaks rounds it.
void PrintJson(const engine::Source& source, const engine::CheckReport& report) {
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const engine::StreamProblem& problem : report.problems) {
        nlohmann::ordered_json item;
        item["kind"] = engine::ProblemKindName(problem.kind);
        item["offset"] = problem.offset;
        item["time"] = static_cast<double>(problem.tick) / engine::kTicksPerSecond;
        item["length"] = problem.length;
        problems.push_back(std::move(item));
    }
    nlohmann::ordered_json out;
    out["path"] = source.path();
    out["frames"] = report.units;
    out["problems"] = std::move(problems);
    std::printf("%s\n", JsonLine(out).c_str());
}

// Prints a header with the frame count; when there are problems, it adds their count and one table
// row each: time, offset, length, kind name and meaning.
void PrintTable(const engine::Source& source, const engine::CheckReport& report) {
    const std::size_t count = report.problems.size();
    std::printf("%s: %s, ", source.path().c_str(), Counted(report.units, "frame", "frames").c_str());
    if (count == 0) {
        std::printf("no problems\n");
        return;
    }
    std::printf("%s\n", Counted(static_cast<long long>(count), "problem", "problems").c_str());
    std::printf("  %-12s  %12s  %10s  kind\n", "time", "offset", "length");
    for (const engine::StreamProblem& problem : report.problems)
        std::printf("  %-12s  %12lld  %10lld  %-9s  %s\n", engine::FormatClockMs(problem.tick).c_str(),
                    static_cast<long long>(problem.offset), static_cast<long long>(problem.length),
                    engine::ProblemKindName(problem.kind), engine::ProblemKindMeaning(problem.kind));
}

}  // namespace

// Checks a source that is already open and reports each stopped check with its own message. The
// report is written through the reference whatever the status. A status that the switch does not
// return for ends as kExitFailed.
int CheckWholeSource(const engine::Source& source, engine::CheckReport& report) {
    const std::string& sourcePath = source.path();
    engine::CancelFlag cancel{false};
    {
        // The progress line and the interrupt scope live only while the check runs and are
        // destroyed before the status is reported.
        ReadingLine line("checking", ShowProgress());
        InterruptScope interrupts(cancel);
        report = engine::CheckSourceFile(source, &line, &cancel);
    }
    using Status = engine::CheckReport::Status;
    switch (report.status) {
    case Status::Done: return kExitOk;
    case Status::CannotOpen: Report(sourcePath, "cannot open it again to read it"); return kExitFailed;
    case Status::SourceChanged:
        Report(sourcePath, "changed since it was opened; run the check again");
        return kExitFailed;
    case Status::ReadFailed: Report(sourcePath, "a read failed; the check is incomplete"); return kExitFailed;
    case Status::Cancelled: {
        Report(sourcePath, "check interrupted");
        const int signal = InterruptScope::ReceivedSignal();
        // With no signal recorded, the interruption counts as SIGINT, signal 2.
        return kExitSignalBase + (signal != 0 ? signal : 2);
    }
    }
    return kExitFailed;
}

namespace {

// The check of one source: kExitOk clean, kExitCheckProblems, or
// kExitCheckTrouble after its message; 128 + the signal that stopped it.
int CheckOne(const std::string& sourcePath, bool json, const std::string& label) {
    // The source is opened and checked in one walk: the file is read once.
    engine::CancelFlag cancel{false};
    engine::CheckReport report;
    engine::OpenResult opened;
    {
        ReadingLine line(label.c_str(), ShowProgress());
        InterruptScope interrupts(cancel);
        opened = engine::OpenAndCheckSource(sourcePath, &report, &line, &cancel);
    }
    // A cancel during the walk shows up as an open error, not as a report status, so it is tested
    // before the source is.
    if (opened.error == engine::OpenError::Cancelled) {
        Report(sourcePath, "check interrupted");
        const int signal = InterruptScope::ReceivedSignal();
        return kExitSignalBase + (signal != 0 ? signal : 2);
    }
    // Any other failed open is trouble, not a problem found: the exit status that the help gives
    // as 2.
    if (!opened.source) {
        Report(sourcePath, DescribeOpenError(opened));
        return kExitCheckTrouble;
    }
    const engine::Source& source = *opened.source;
    if (json)
        PrintJson(source, report);
    else
        PrintTable(source, report);
    // Flushed after each source, so that its JSON line or table is out before the next source is
    // read, even when standard output is a pipe.
    std::fflush(stdout);
    return report.problems.empty() ? kExitOk : kExitCheckProblems;
}

}  // namespace

// Checks the sources in order and returns the worst status. With the values the help gives (0
// clean, 1 problems, 2 trouble), max lets trouble outrank problems.
int RunCheck(const std::vector<std::string>& sourcePaths, bool json) {
    int worst = kExitOk;
    for (std::size_t i = 0; i < sourcePaths.size(); ++i) {
        // "checking", or with several sources "checking 2 of 5".
        const std::string label = sourcePaths.size() == 1 ? std::string("checking")
                                                           : "checking " + std::to_string(i + 1) + " of " +
                                                                 std::to_string(sourcePaths.size());
        // A signal status returns at once, before the max, and the sources after it are not
        // checked.
        const int status = CheckOne(sourcePaths[i], json, label);
        // Ctrl+C stops the whole run, not only the source being read.
        if (status >= kExitSignalBase) return status;
        worst = std::max(worst, status);
    }
    return worst;
}

}  // namespace cli
