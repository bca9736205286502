// What a job asks of the file system before it asks the user.
#pragma once
#include <string>

namespace application {

// True when something other than a folder is at `path`: a file, readable
// or not, or a link (also one whose target is missing). Such a thing is
// not replaced without the question.
bool SomethingAt(const std::string& path);

}  // namespace application
