/*
 * Opens the path without blocking and uses fstat to check that it is a regular file no larger than
 * kMaxListBytes. It then reads exactly that many bytes. On any failure the result holds an error
 * and empty text, and once open has succeeded the descriptor is closed on every path.
 */
#include "cutlist/ListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace cutlist {

ListFileText ReadListFile(const std::string& path) {
    using Error = ListFileText::Error;
    ListFileText result;
    // O_NONBLOCK: a FIFO would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.error = Error::CannotOpen;
        result.systemError = errno;
        return result;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        result.error = Error::CannotRead;
        result.systemError = errno;
    } else if (!S_ISREG(status.st_mode)) {
        result.error = Error::NotRegular;
    } else if (status.st_size > kMaxListBytes) {
        result.error = Error::TooLarge;
    } else {
        result.text.assign(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t done = 0;
        while (done < result.text.size()) {
            const ssize_t n = ::read(fd, result.text.data() + done, result.text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A read of 0 means the file ended before the size fstat gave, so systemError stays 0.
            if (n <= 0) {
                result.systemError = n < 0 ? errno : 0;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // Short text is cleared, so a caller never parses part of a file.
        if (done != result.text.size()) {
            result.error = Error::CannotRead;
            result.text.clear();
        }
    }
    ::close(fd);
    return result;
}

}  // namespace cutlist
