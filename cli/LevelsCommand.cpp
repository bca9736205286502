// levels: the peak and RMS of each slice of time, in dBFS, as a table or
// as JSON; decoded by the levels library on every core.
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/Interrupt.h"
#include "cli/JobProgress.h"
#include "cli/OpenedSource.h"
#include "engine/TimeUnits.h"
#include "levels/Levels.h"

namespace cli {
namespace {

// Levels to a hundredth of a decibel, which is more than anyone hears.
double Hundredths(double db) { return std::round(db * 100) / 100; }

// Gives the words that follow the source's path in the message.
std::string DescribeLevelsError(const levels::Result& result, const engine::Source& source) {
    switch (result.error) {
    case levels::Error::None: break;
    case levels::Error::NoDecoder:
        return "this system's libavcodec has no " + source.stream().FormatName() + " decoder";
    case levels::Error::CannotOpen: return WithReason("cannot open it again to read it", result.systemError);
    case levels::Error::Changed: return "changed since it was opened; run the command again";
    case levels::Error::CannotRead:
        // A systemError of zero means the file ended short rather than failing to read.
        return result.systemError != 0 ? WithReason("read failed", result.systemError)
                                       : "ended before its frames did (did it shrink?)";
    case levels::Error::CannotDecode:
        return "the " + source.stream().FormatName() + " decoder cannot read it: " +
               std::to_string(result.undecoded) + " of " + Counted(result.units, "frame", "frames") + " refused";
    case levels::Error::Cancelled: return "interrupted";
    }
    // Reached for None and for any value the switch does not name.
    return "cannot measure";
}

}  // namespace

int RunLevels(const LevelsRequest& request) {
    const std::shared_ptr<const engine::Source> source = OpenOrReport(request.sourcePath);
    if (!source) return kExitFailed;
    levels::Options options;
    // The slice length is converted from milliseconds to ticks, the unit in which Measure slices
    // time.
    options.sliceTicks = engine::TicksFromMilliseconds(request.perMilliseconds);
    // Measure polls this flag, and the interrupt scope below is handed the same flag for as long
    // as Measure runs.
    engine::CancelFlag cancel{false};
    options.cancel = &cancel;
    levels::Result result;
    {
        // "measuring  40.0%" on a terminal, by the units decoded; the
        // chunks finish in any order, one report at a time.
        ReadingLine line("measuring", ShowProgress());
        const std::int64_t total = source->unitCount();
        std::int64_t measured = 0;
        // Each chunk adds its span of units, so 1000 to 2000 adds 1000; the line redraws only when
        // the permille changes.
        options.onChunk = [&](const levels::ChunkReport& chunk) {
            measured += chunk.lastUnit - chunk.firstUnit;
            line.OnWalked(measured, total);
        };
        InterruptScope interrupts(cancel);
        result = levels::Measure(*source, options);
    }
    if (result.error == levels::Error::Cancelled) {
        Report(source->path(), "interrupted");
        const int signal = InterruptScope::ReceivedSignal();
        // The exit status is the signal base plus the signal received, or plus 2 when no signal
        // was recorded.
        return kExitSignalBase + (signal != 0 ? signal : 2);
    }
    if (result.error != levels::Error::None) {
        Report(source->path(), DescribeLevelsError(result, *source));
        return kExitFailed;
    }
    // Undecodable frames only produce a note: they are measured as silence and the table is still
    // printed.
    if (result.undecoded > 0)
        Report(source->path(), "note: " + std::to_string(result.undecoded) + " of " +
                                   Counted(result.units, "frame", "frames") +
                                   " could not be decoded (damaged); they count as no sound");
    // The slice length in seconds, so 250 ms becomes 0.25.
    const double per = static_cast<double>(request.perMilliseconds) / 1000;
    if (request.json) {
        nlohmann::ordered_json out;
        out["per"] = per;
        nlohmann::ordered_json slices = nlohmann::ordered_json::array();
        for (const levels::Slice& slice : result.slices) {
            nlohmann::ordered_json item;
            // Each slice's start, converted to milliseconds and then to seconds.
            item["time"] = static_cast<double>(engine::MillisecondsOf(slice.startTick)) / 1000;
            item["peak"] = Hundredths(slice.peakDb);
            item["rms"] = Hundredths(slice.rmsDb);
            slices.push_back(std::move(item));
        }
        out["levels"] = std::move(slices);
        std::printf("%s\n", out.dump(2).c_str());
        return kExitOk;
    }
    // The header widths match the row format below, so the columns line up.
    std::printf("%-14s %9s %9s\n", "time", "peak dBFS", "rms dBFS");
    for (const levels::Slice& slice : result.slices)
        std::printf("%-14s %9.2f %9.2f\n", engine::FormatClockMs(slice.startTick).c_str(), Hundredths(slice.peakDb),
                    Hundredths(slice.rmsDb));
    return kExitOk;
}

}  // namespace cli
