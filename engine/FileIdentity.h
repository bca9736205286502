// Which file a path named when it was looked at: device, inode, size and
// modification time. A source whose identity has changed since it was
// opened is no longer the source the program measured.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time, nanoseconds since 1970

    bool operator==(const FileIdentity&) const = default;
};

// The identity of a file as stat gave it.
FileIdentity IdentityOf(const struct stat& info);
// The identity of an open file; nothing when fstat fails.
std::optional<FileIdentity> IdentityOf(int fd);
// The identity of the file `path` names (links followed).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether the file open at `fd` is the file `identity` was taken of, and
// unchanged since: the same device, inode, size and modification time.
// Every job asks this of each source it reads, before and after.
bool Unchanged(int fd, const FileIdentity& identity);
// Whether `info` is of the file `identity` was taken of (its device and
// inode), changed or not: a job's output must not be one of its sources.
bool SameFile(const struct stat& info, const FileIdentity& identity);

}  // namespace engine
