/*
 * Tells whether a path exists as anything but a folder; a link to a folder is refused, a dangling
 * link accepted.
 */
#include "platform/FileChecks.h"

#include <sys/stat.h>

namespace platform {

bool FileExists(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        return ::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode);
    }
    return !S_ISDIR(st.st_mode);
}

}  // namespace platform
