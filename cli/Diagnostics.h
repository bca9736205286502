// What the tool tells people: one line per message on standard error,
// "quorvane-cli: PATH: what went wrong", and the exit statuses scripts
// test for.
#pragma once
#include <string>

namespace cli {

inline constexpr char kProgramName[] = "quorvane-cli";

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailed = 1,  // a job failed or was refused
    kExitUsage = 2,   // the command line itself is wrong
    // check answers as cmp and grep do: 0 clean, 1 problems found, 2 when
    // it could not tell (the source cannot be opened or read, changed while
    // it was read, or is no AC3 stream).
    kExitCheckProblems = 1,
    kExitCheckTrouble = 2,
    // A signal ends a job with 128 + its number, as the shell reports a
    // process the signal killed: 130 for Ctrl+C.
    kExitSignalBase = 128,
};

// "quorvane-cli: PATH: WHAT".
void Report(const std::string& path, const std::string& what);
// "quorvane-cli: WHAT".
void Report(const std::string& what);

// -q: nothing on standard output (no list of outputs, no report) and no
// progress; messages on standard error stay, and so does the exit status.
// False when standard output could not be set aside.
bool SetQuiet();
// Whether progress is drawn: standard error is a terminal, and no -q.
bool ShowProgress();

// -o -: a job's stream goes to standard output, for the next tool in a
// pipe. The name -o takes for it:
inline constexpr char kStreamName[] = "-";
// Sets standard output aside for the stream, before anything is printed:
// the descriptor that was standard output then carries the stream's bytes
// alone, and everything the tool would print there (the list of outputs,
// a repair's report) goes to standard error instead, where -q silences it
// as usual. False, with errno, when it cannot be done.
bool TakeStandardOutput();
// The descriptor the stream goes to, or -1 without -o -.
int StreamDescriptor();
// An output as messages name it: its path, or "standard output" for the
// stream, which the commands and their plans hold as an empty path.
std::string OutputName(const std::string& path);

// A count and its noun, in the singular for one: "1 frame", "2 frames".
std::string Counted(long long count, const char* one, const char* many);

// `what`, then the system's reason for `error` when there is one.
std::string WithReason(const std::string& what, int error);

}  // namespace cli
