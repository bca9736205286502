// The command line: commands, options and their checks, on CLI11. A usage
// error ends with status 2 before any file is opened.
#pragma once

namespace cli {

int RunCommandLine(int argc, char** argv);

}  // namespace cli
