#include <cstdio>
#include <exception>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Diagnostics.h"

// Whatever the input, the tool ends with a message and a status, never by
// an exception that nothing caught.
int main(int argc, char** argv) {
    try {
        return cli::RunCommandLine(argc, argv);
    } catch (const std::exception& e) {
        cli::Report(std::string("stopped by an unexpected failure: ") + e.what());
    } catch (...) {
        cli::Report("stopped by an unexpected failure");
    }
    return cli::kExitFailed;
}
