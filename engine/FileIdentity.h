// Which file a path named when it was looked at: device, inode, size and
// modification time. A source whose identity has changed since it was
// opened is no longer the source the program measured.
#pragma once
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

// The identity of an open file; nothing when fstat fails.
std::optional<FileIdentity> IdentityOf(int fd);
// The identity of the file `path` names (links followed).
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace engine
