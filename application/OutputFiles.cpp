#include "application/OutputFiles.h"

#include <filesystem>
#include <system_error>

namespace application {

bool SomethingAt(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status entry = fs::symlink_status(path, error);
    if (error || !fs::exists(entry)) return false;
    if (!fs::is_symlink(entry)) return !fs::is_directory(entry);
    // A link counts unless it leads to a folder.
    return !fs::is_directory(fs::status(path, error)) || error;
}

}  // namespace application
