// The commands behind the command line, each given its arguments already
// checked; each returns the tool's exit status. An empty output path is
// standard output (-o -), already set aside for the stream; `json` asks
// for one JSON result on standard output instead of a line per output.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// info and check take many sources: each gets its block of text, or its
// JSON object on a line of its own (JSON Lines), in the order given. The
// exit status is the worst of theirs.
int RunInfo(const std::vector<std::string>& sourcePaths, bool json);
int RunCheck(const std::vector<std::string>& sourcePaths, bool json);

struct CutRequest {
    std::string sourcePath;
    std::string outputPath;
    std::int64_t fromMilliseconds = 0;
    std::int64_t toMilliseconds = 0;
    bool force = false;
    bool json = false;
};
int RunCut(const CutRequest& request);

struct SplitRequest {
    std::string sourcePath;
    std::string folder;
    std::optional<long long> parts;                 // --parts N
    std::optional<std::int64_t> everyMilliseconds;  // --every TIME
    bool force = false;
    bool json = false;
};
int RunSplit(const SplitRequest& request);

struct DelayRequest {
    std::string sourcePath;
    std::string outputPath;
    std::int64_t byMilliseconds = 0;  // later when positive, earlier when negative
    bool force = false;
    bool json = false;
};
int RunDelay(const DelayRequest& request);

// cut with --range or --ranges (SegmentCommands.cpp).
struct SegmentRequest {
    std::string sourcePath;
    std::vector<std::string> ranges;  // --range START-END, as typed and checked
    std::string rangesFile;           // --ranges LIST.csv
    bool each = false;                // one file per range, into `folder`
    bool invert = false;              // what lies outside the ranges
    bool breaks = false;              // --breaks: the breaks that `breaks` proposes
    double framesPerSecond = 25.0;    // --fps: of a VDR marks list
    std::string outputPath;
    std::string folder;
    bool force = false;
    bool json = false;
};
int RunSegments(const SegmentRequest& request);

// split with --at or --chapters (SegmentCommands.cpp).
struct SplitAtRequest {
    std::string sourcePath;
    std::string folder;
    std::vector<std::string> at;  // --at T1,T2,..., as typed and checked
    std::string chaptersFile;     // --chapters FILE
    bool force = false;
    bool json = false;
};
int RunSplitAt(const SplitAtRequest& request);

// join A B ... -o OUT (JoinCommand.cpp).
struct JoinRequest {
    std::vector<std::string> sourcePaths;
    std::string outputPath;
    bool force = false;  // also joins sources that differ, or end in a frame cut off
    bool json = false;
};
int RunJoin(const JoinRequest& request);

// levels FILE [--json] [--per SECONDS] (LevelsCommand.cpp).
struct LevelsRequest {
    std::string sourcePath;
    bool json = false;
    std::int64_t perMilliseconds = 1000;  // the length of each slice
};
int RunLevels(const LevelsRequest& request);

// breaks FILE [--json] [--silence LEVEL,LENGTH] [--changes-only]
// [--edl OUT] [--csv OUT] (BreaksCommand.cpp).
struct BreaksRequest {
    std::string sourcePath;
    bool json = false;
    bool changesOnly = false;  // no levels: the changes of stream alone
    double silenceDb = -50.0;
    std::int64_t silenceTicks = 0;  // the shortest silence
    std::string edlPath;  // the breaks as an EDL, when given
    std::string csvPath;  // the breaks as a CSV cut list, when given
    bool force = false;
};
int RunBreaks(const BreaksRequest& request);

// repair FILE -o OUT (RepairCommand.cpp).
struct RepairRequest {
    std::string sourcePath;
    std::string outputPath;
    bool force = false;
    bool json = false;
};
int RunRepair(const RepairRequest& request);

}  // namespace cli
