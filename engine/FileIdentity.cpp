/*
 * Builds a FileIdentity from stat data, taken either from an open descriptor or from a path, and
 * compares identities: Unchanged matches all four fields, while SameFile matches only device and
 * inode.
 */
#include "engine/FileIdentity.h"

#include <sys/stat.h>

namespace engine {

FileIdentity IdentityOf(const struct stat& info) {
    // Seconds and nanoseconds fold into one count, so two writes within the same second still give
    // different modifiedNs values.
    return {info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

bool Unchanged(int fd, const FileIdentity& identity) { return IdentityOf(fd) == identity; }

bool SameFile(const struct stat& info, const FileIdentity& identity) {
    return info.st_dev == identity.device && info.st_ino == identity.inode;
}

}  // namespace engine
