// check: every frame of a source read and judged. A clean source exits 0,
// one with problems 1, and a source it could not judge 2, as cmp and grep
// do, so scripts can sort files without parsing.
#include <unistd.h>

#include <cstdio>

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
    std::printf("%s\n", JsonText(out).c_str());
}

void PrintTable(const engine::Source& source, const engine::CheckReport& report) {
    const std::size_t count = report.problems.size();
    std::printf("%s: %lld frames, ", source.path().c_str(), static_cast<long long>(report.units));
    if (count == 0) {
        std::printf("no problems\n");
        return;
    }
    std::printf("%zu %s\n", count, count == 1 ? "problem" : "problems");
    std::printf("  %-12s  %12s  %10s  kind\n", "time", "offset", "length");
    for (const engine::StreamProblem& problem : report.problems)
        std::printf("  %-12s  %12lld  %10lld  %-9s  %s\n", engine::FormatClockMs(problem.tick).c_str(),
                    static_cast<long long>(problem.offset), static_cast<long long>(problem.length),
                    engine::ProblemKindName(problem.kind), engine::ProblemKindMeaning(problem.kind));
}

}  // namespace

int CheckWholeSource(const engine::Source& source, engine::CheckReport& report) {
    const std::string& sourcePath = source.path();
    engine::CancelFlag cancel{false};
    {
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
        return kExitSignalBase + (signal != 0 ? signal : 2);
    }
    }
    return kExitFailed;
}

int RunCheck(const std::string& sourcePath, bool json) {
    // The source is opened and checked in one walk: the file is read once.
    engine::CancelFlag cancel{false};
    engine::CheckReport report;
    engine::OpenResult opened;
    {
        ReadingLine line("checking", ShowProgress());
        InterruptScope interrupts(cancel);
        opened = engine::OpenAndCheckSource(sourcePath, &report, &line, &cancel);
    }
    if (opened.error == engine::OpenError::Cancelled) {
        Report(sourcePath, "check interrupted");
        const int signal = InterruptScope::ReceivedSignal();
        return kExitSignalBase + (signal != 0 ? signal : 2);
    }
    if (!opened.source) {
        Report(sourcePath, DescribeOpenError(opened));
        return kExitCheckTrouble;
    }
    const engine::Source& source = *opened.source;
    if (json)
        PrintJson(source, report);
    else
        PrintTable(source, report);
    return report.problems.empty() ? kExitOk : kExitCheckProblems;
}

}  // namespace cli
