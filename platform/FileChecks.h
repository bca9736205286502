// What the dialog asks of the file system before it asks the user: whether
// something is at a path. Reading sources and writing outputs are the
// engine's.
#pragma once
#include <string>

namespace platform {

// True when something other than a folder is at `path`: a file, readable or
// not, or a link (also one whose target is missing).
bool FileExists(const std::string& path);

}  // namespace platform
