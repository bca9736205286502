// Runs the real quorvane-cli on real files: each test gets a fresh folder
// of its own, the tool's standard output and error are captured, and its
// exit status is what the shell would see (128 + the signal when one ended
// it).
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace clitest {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);
// Whether `path` starts with exactly the bytes of `prefix`, read in chunks
// so that files of hundreds of MB need no memory.
bool StartsWithFile(const fs::path& path, const fs::path& prefix);
// A path of the test media the build made.
fs::path Media(const std::string& name);
std::string CliPath();

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path in the test's own folder.
    fs::path Work(const std::string& name) const { return work_ / name; }
    // The names in `folder`, sorted.
    std::vector<std::string> Names(const fs::path& folder) const;

    // Runs the tool to its end.
    Result Run(const std::vector<std::string>& args);
    // Starts the tool; Wait collects it.
    pid_t Start(const std::vector<std::string>& args);
    Result Wait(pid_t pid);
    // Runs the tool with its standard error on a terminal, and returns
    // what the terminal showed; standard output goes to out as usual.
    Result RunOnTerminal(const std::vector<std::string>& args);
    // Runs the tool with its standard output a pipe nobody reads from.
    Result RunWithStdoutClosed(const std::vector<std::string>& args);
    // Runs the tool with its standard output a pipe, read as `head -c
    // limit` reads it: up to `limit` bytes, then the pipe is closed. out
    // holds what was read.
    Result RunIntoPipe(const std::vector<std::string>& args, std::size_t limit = SIZE_MAX);
    // Starts the tool with its standard output a pipe; *readEnd is the
    // test's end of it, and Wait collects the tool.
    pid_t StartIntoPipe(const std::vector<std::string>& args, int* readEnd);
    // Runs the tool with its standard output on a terminal; standard error
    // goes to err as usual, and out holds what the terminal showed.
    Result RunWithStdoutOnTerminal(const std::vector<std::string>& args);

private:
    fs::path root_;
    fs::path work_;
};

}  // namespace clitest
