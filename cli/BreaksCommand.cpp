// breaks: the stretches of a TV recording a user most likely wants out of
// it (the engine's proposals from the changes of stream), and the silences
// the levels show (each a place to look at), as text or JSON, and the
// breaks as a list for other tools (EDL) or for cut --ranges (CSV).
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/Interrupt.h"
#include "cli/JobProgress.h"
#include "cli/OpenedSource.h"
#include "cutlist/CutList.h"
#include "engine/BreakFinder.h"
#include "engine/OutputWriter.h"
#include "engine/TimeUnits.h"
#include "levels/Levels.h"
#include "levels/Silences.h"

namespace cli {
namespace {

// Seconds as JSON gives them: to the microsecond.
double Seconds(std::int64_t ticks) {
    // Divides first, then rounds the seconds to six decimals: 1.2345678 s comes out as 1.234568,
    // so the JSON carries no digits past the microsecond.
    return std::round(static_cast<double>(ticks) / static_cast<double>(engine::kTicksPerSecond) * 1e6) / 1e6;
}

// A unit start in whole milliseconds, rounded up: read back, the time lies
// in the same unit (a 44.1 kHz unit starts between two milliseconds).
std::int64_t ListMilliseconds(std::int64_t ticks) {
    // Ceiling division: a tick count that is an exact number of milliseconds stays as it is, and
    // any remainder adds one, so 0 stays 0 and a start just past 2 ms becomes 3.
    return (ticks + engine::kTicksPerMillisecond - 1) / engine::kTicksPerMillisecond;
}

// Writes a list made here to `path`: never over a file without --force,
// never into anything that is not a regular file.
bool WriteList(const std::string& path, const std::string& text, const engine::Source& source, bool force) {
    // lstat does not follow a symbolic link, so without --force a link, even a dangling one,
    // counts as an existing path and the list is refused.
    struct stat status;
    if (!force && ::lstat(path.c_str(), &status) == 0) {
        Report(path, "exists; add --force to replace it");
        return false;
    }
    // The source's identity goes along with the text, which is what lets the write answer
    // OutputIsSource; each refusal below reports that nothing was written.
    const engine::WriteResult result =
        engine::WriteMadeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()), source.identity());
    switch (result.error) {
    case engine::WriteError::None: return true;
    case engine::WriteError::OutputNotRegular: Report(path, "not a regular file: nothing written"); return false;
    case engine::WriteError::OutputIsSource: Report(path, "is the source: nothing written"); return false;
    // Every other write error is reported with the system's reason taken from systemError.
    default: Report(path, WithReason("cannot write", result.systemError)); return false;
    }
}

// The silences of one source, or the exit status to end the command with when they could not be
// measured; spans stays empty in that case.
struct Silences {
    std::vector<engine::UnitSpan> spans;
    int status = kExitOk;  // not kExitOk: the levels could not be measured, said
};

// Decodes every frame in slices of SilenceSliceTicks and finds the silences in them; each failure
// is reported here, so the caller only has to pass the status on.
Silences MeasureSilences(const engine::Source& source, const BreaksRequest& request) {
    Silences silences;
    levels::Options options;
    options.sliceTicks = levels::SilenceSliceTicks(source);
    engine::CancelFlag cancel{false};
    options.cancel = &cancel;
    levels::Result result;
    {
        // The braces bound the lives of the progress line and the interrupt scope to the measure
        // itself: both are destroyed before any message below is reported.
        ReadingLine line("measuring", ShowProgress());
        const std::int64_t total = source.unitCount();
        std::int64_t measured = 0;
        options.onChunk = [&](const levels::ChunkReport& chunk) {
            // Adds each chunk's width, lastUnit minus firstUnit, so the line shows the units done
            // out of unitCount.
            measured += chunk.lastUnit - chunk.firstUnit;
            line.OnWalked(measured, total);
        };
        // A signal caught while this scope lives sets cancel, which reaches Measure through
        // options.cancel.
        InterruptScope interrupts(cancel);
        result = levels::Measure(source, options);
    }
    switch (result.error) {
    case levels::Error::None: break;
    case levels::Error::Cancelled: {
        Report(source.path(), "interrupted");
        const int signal = InterruptScope::ReceivedSignal();
        // The status is the signal base plus the signal, as the help lists it; when no signal was
        // recorded, the cancel is counted as SIGINT (2), which gives 130 as for Ctrl+C.
        silences.status = kExitSignalBase + (signal != 0 ? signal : 2);
        return silences;
    }
    // A missing decoder stops only this command; the message points to --changes-only, which never
    // decodes.
    case levels::Error::NoDecoder:
        Report(source.path(), "this system's libavcodec has no " + source.stream().FormatName() +
                                  " decoder; --changes-only finds the breaks without it");
        silences.status = kExitFailed;
        return silences;
    case levels::Error::Changed:
        Report(source.path(), "changed since it was opened; run the command again");
        silences.status = kExitFailed;
        return silences;
    default:
        Report(source.path(), result.systemError != 0 ? WithReason("cannot measure its levels", result.systemError)
                                                      : "cannot measure its levels: the decoder cannot read it");
        silences.status = kExitFailed;
        return silences;
    }
    // Frames that could not be decoded are only noted; the measure still stands, and the note says
    // they count as silence.
    if (result.undecoded > 0)
        Report(source.path(), "note: " + std::to_string(result.undecoded) + " of " +
                                  Counted(result.units, "frame", "frames") +
                                  " could not be decoded (damaged); they count as silence");
    levels::SilenceOptions silence;
    silence.thresholdDb = request.silenceDb;
    // A length of 0 or less keeps the minimum that SilenceOptions comes with; the threshold is
    // always taken from the request.
    if (request.silenceTicks > 0) silence.minimumTicks = request.silenceTicks;
    // options.sliceTicks is passed again so that FindSilences reads the slices at the same width
    // they were measured at.
    silences.spans = levels::FindSilences(source.index(), result.slices, options.sliceTicks, silence);
    return silences;
}

}  // namespace

// The proposals come from the changes of stream alone and are always found. The silences need a
// decoding of every frame, which --changes-only skips. A failure of the silences ends the command
// before any list is written or anything is printed.
int RunBreaks(const BreaksRequest& request) {
    const std::shared_ptr<const engine::Source> opened = OpenOrReport(request.sourcePath);
    if (!opened) return kExitFailed;
    const engine::Source& source = *opened;
    const engine::BreakProposals proposals = engine::FindBreaks(source);
    Silences silences;
    if (!request.changesOnly) {
        silences = MeasureSilences(source, request);
        if (silences.status != kExitOk) return silences.status;
    }

    // The list ranges use whole milliseconds rounded up, so each edge that cut reads back falls in
    // the same frame as the proposal's; the range's name is the reason for the break.
    std::vector<cutlist::CutRange> ranges;
    for (const engine::ProposedBreak& proposal : proposals.breaks)
        ranges.push_back({ListMilliseconds(proposal.span.startTick), ListMilliseconds(proposal.span.endTick),
                          proposal.why, 0});
    // The EDL is written before the CSV, so a refused CSV ends the command with the EDL already
    // written.
    if (!request.edlPath.empty() && !WriteList(request.edlPath, cutlist::SaveEdl(ranges), source, request.force))
        return kExitFailed;
    if (!request.csvPath.empty() && !WriteList(request.csvPath, cutlist::SaveCutList(ranges), source, request.force))
        return kExitFailed;

    // ordered_json keeps the keys in the order they are set here (breaks, changes, silences); with
    // --changes-only, silences is an empty array.
    if (request.json) {
        nlohmann::ordered_json out;
        nlohmann::ordered_json breaks = nlohmann::ordered_json::array();
        for (const engine::ProposedBreak& proposal : proposals.breaks)
            breaks.push_back({{"start", Seconds(proposal.span.startTick)},
                              {"end", Seconds(proposal.span.endTick)},
                              {"why", proposal.why}});
        nlohmann::ordered_json changes = nlohmann::ordered_json::array();
        for (const engine::StreamChangeAt& change : proposals.changes)
            changes.push_back({{"time", Seconds(change.tick)}, {"from", change.from}, {"to", change.to}});
        nlohmann::ordered_json silent = nlohmann::ordered_json::array();
        for (const engine::UnitSpan& span : silences.spans)
            silent.push_back({{"start", Seconds(span.startTick)}, {"end", Seconds(span.endTick)}});
        out["breaks"] = std::move(breaks);
        out["changes"] = std::move(changes);
        out["silences"] = std::move(silent);
        std::printf("%s\n", out.dump().c_str());
        return kExitOk;
    }
    // The summary line calls a source with no change of stream "one stream throughout"; otherwise
    // it names the programme. The count of breaks follows.
    std::printf("%s: %s; %s\n", source.path().c_str(),
                proposals.changes.empty() ? ("one stream throughout, " + proposals.programme).c_str()
                                          : ("programme " + proposals.programme).c_str(),
                Counted(static_cast<long long>(proposals.breaks.size()), "break", "breaks").c_str());
    for (const engine::ProposedBreak& proposal : proposals.breaks)
        std::printf("break    %s - %s  %s\n", engine::FormatClockMs(proposal.span.startTick).c_str(),
                    engine::FormatClockMs(proposal.span.endTick).c_str(), proposal.why.c_str());
    for (const engine::StreamChangeAt& change : proposals.changes)
        std::printf("change   %s  %s to %s\n", engine::FormatClockMs(change.tick).c_str(), change.from.c_str(),
                    change.to.c_str());
    for (const engine::UnitSpan& span : silences.spans)
        std::printf("silence  %s - %s\n", engine::FormatClockMs(span.startTick).c_str(),
                    engine::FormatClockMs(span.endTick).c_str());
    return kExitOk;
}

}  // namespace cli
