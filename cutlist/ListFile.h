// A list file's whole text, read once for its parser: a cut list or a
// chapter file named by the user. Only a regular file of a sensible size is
// read; a FIFO is never waited on.
#pragma once
#include <cstdint>
#include <string>

namespace cutlist {

// The longest list file read: far more than any list of ranges or chapters.
inline constexpr std::int64_t kMaxListBytes = std::int64_t{16} << 20;

struct ListFileText {
    enum class Error {
        None,
        CannotOpen,  // missing or unreadable: `systemError` says why
        CannotRead,  // a read failed, or the file ended early: `systemError` says why when it can
        NotRegular,  // a folder, a device, a pipe
        TooLarge,    // more than kMaxListBytes
    };
    Error error = Error::None;
    int systemError = 0;
    std::string text;
};

ListFileText ReadListFile(const std::string& path);

}  // namespace cutlist
