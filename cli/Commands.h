// The commands behind the command line, each given its arguments already
// checked; each returns the tool's exit status.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace cli {

int RunInfo(const std::string& sourcePath, bool json);
int RunCheck(const std::string& sourcePath, bool json);

struct CutRequest {
    std::string sourcePath;
    std::string outputPath;
    std::int64_t fromMilliseconds = 0;
    std::int64_t toMilliseconds = 0;
    bool force = false;
};
int RunCut(const CutRequest& request);

struct SplitRequest {
    std::string sourcePath;
    std::string folder;
    std::optional<long long> parts;                 // --parts N
    std::optional<std::int64_t> everyMilliseconds;  // --every TIME
    bool force = false;
};
int RunSplit(const SplitRequest& request);

struct DelayRequest {
    std::string sourcePath;
    std::string outputPath;
    std::int64_t byMilliseconds = 0;  // later when positive, earlier when negative
    bool force = false;
};
int RunDelay(const DelayRequest& request);

struct RepairRequest {
    std::string sourcePath;
    std::string outputPath;
    bool force = false;
    bool json = false;
};
int RunRepair(const RepairRequest& request);

}  // namespace cli
