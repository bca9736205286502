// info: what a source is, as the engine measured it on opening: the walk
// of every frame, with the problems it met on the way.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/JsonText.h"
#include "cli/OpenedSource.h"
#include "engine/TimeUnits.h"

namespace cli {
namespace {

// Frames the walk found damaged that keep their time in the frame count:
// frames cut short, and frames whose header was hit.
long long DamagedFrames(const engine::Source& source) {
    using Kind = engine::StreamProblem::Kind;
    return std::count_if(source.damage().begin(), source.damage().end(), [](const engine::StreamProblem& problem) {
        return problem.kind == Kind::Damaged || problem.kind == Kind::Short;
    });
}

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
    info["damaged_frames"] = DamagedFrames(source);
    info["first_frame_offset"] = source.firstFrameOffset();
    info["size"] = source.size();
    info["dependent_substreams"] = stream.dependentSubstreams;
    info["problems"] = source.damage().size();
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

// The path as a shell takes it back: quoted when it holds anything but
// letters, digits and a few safe signs.
std::string ShellWord(const std::string& path) {
    bool plain = !path.empty();
    for (const char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string_view("/._-+,:=@%").find(c) == std::string_view::npos)
            plain = false;
    if (plain) return path;
    std::string quoted = "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// "0", or "3 (2 stretches of junk, 1 change of stream; run quorvane-cli
// check FILE for the list)". Opening checks no CRC: the check lists those.
std::string DescribeProblems(const engine::Source& source) {
    using Kind = engine::StreamProblem::Kind;
    const std::vector<engine::StreamProblem>& damage = source.damage();
    if (damage.empty()) return "0";
    std::map<Kind, std::size_t> counts;
    for (const engine::StreamProblem& problem : damage) ++counts[problem.kind];
    struct Words {
        Kind kind;
        const char* one;
        const char* many;
    };
    static const Words kWords[] = {
        {Kind::Junk, "stretch of junk", "stretches of junk"},
        {Kind::Short, "frame cut short", "frames cut short"},
        {Kind::Damaged, "damaged frame", "damaged frames"},
        {Kind::Crc, "frame whose checksum fails", "frames whose checksums fail"},
        {Kind::Truncated, "truncated last frame", "truncated last frames"},
        {Kind::Change, "change of stream", "changes of stream"},
    };
    std::string text = std::to_string(damage.size()) + " (";
    bool first = true;
    for (const Words& words : kWords) {
        const std::size_t count = counts[words.kind];
        if (count == 0) continue;
        text += (first ? "" : ", ") + Counted(static_cast<long long>(count), words.one, words.many);
        first = false;
    }
    return text + "; run " + kProgramName + " check " + ShellWord(source.path()) + " for the list)";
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
    std::printf("  damaged      %s\n", Counted(DamagedFrames(source), "frame", "frames").c_str());
    std::printf("  first frame  at byte %lld\n", static_cast<long long>(source.firstFrameOffset()));
    std::printf("  size         %lld bytes\n", static_cast<long long>(source.size()));
    std::printf("  problems     %s\n", DescribeProblems(source).c_str());
}

}  // namespace

int RunInfo(const std::vector<std::string>& sourcePaths, bool json) {
    int status = kExitOk;
    for (const std::string& sourcePath : sourcePaths) {
        const std::shared_ptr<const engine::Source> source = OpenOrReport(sourcePath);
        if (!source) {
            status = kExitFailed;
            continue;
        }
        if (json)
            std::printf("%s\n", JsonLine(InfoJson(*source)).c_str());
        else
            PrintInfo(*source);
        // Each as soon as it is known, for a script reading along.
        std::fflush(stdout);
    }
    return status;
}

}  // namespace cli
