// info: what a source is, as the engine measured it on opening.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/OpenedSource.h"
#include "engine/TimeUnits.h"

namespace cli {
namespace {

nlohmann::ordered_json InfoJson(const engine::Source& source) {
    const engine::StreamParameters& stream = source.stream();
    nlohmann::ordered_json info;
    info["path"] = source.path();
    info["format"] = stream.FormatName();
    info["sample_rate"] = stream.sampleRate;
    info["channels"] = stream.channels;
    info["layout"] = stream.layout;
    info["bitrate"] = stream.bitRate;
    info["frames"] = source.unitCount();
    info["duration"] = source.durationSeconds();
    info["first_frame_offset"] = source.firstFrameOffset();
    info["size"] = source.size();
    info["dependent_substreams"] = stream.dependentSubstreams;
    return info;
}

// 384 kbit/s, or 383.5 kbit/s when the rate is not whole kilobits.
std::string Kilobits(int bitRate) {
    char text[32];
    if (bitRate % 1000 == 0)
        std::snprintf(text, sizeof text, "%d kbit/s", bitRate / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f kbit/s", bitRate / 1000.0);
    return text;
}

void PrintInfo(const engine::Source& source) {
    const engine::StreamParameters& stream = source.stream();
    std::printf("%s\n", source.path().c_str());
    std::printf("  format       %s%s\n", stream.FormatName().c_str(),
                stream.dependentSubstreams ? " (with dependent substreams)" : "");
    std::printf("  sample rate  %d Hz\n", stream.sampleRate);
    std::printf("  channels     %d (%s)\n", stream.channels, stream.layout.c_str());
    std::printf("  bit rate     %s\n", Kilobits(stream.bitRate).c_str());
    std::printf("  frames       %lld\n", static_cast<long long>(source.unitCount()));
    std::printf("  duration     %s\n", engine::FormatClockMs(source.durationTicks()).c_str());
    std::printf("  first frame  at byte %lld\n", static_cast<long long>(source.firstFrameOffset()));
    std::printf("  size         %lld bytes\n", static_cast<long long>(source.size()));
}

}  // namespace

int RunInfo(const std::string& sourcePath, bool json) {
    const std::shared_ptr<const engine::Source> source = OpenOrReport(sourcePath);
    if (!source) return kExitFailed;
    if (json)
        std::printf("%s\n", InfoJson(*source).dump(2).c_str());
    else
        PrintInfo(*source);
    return kExitOk;
}

}  // namespace cli
