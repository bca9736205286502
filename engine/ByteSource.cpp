/*
 * Implements the byte sources and the read window over them. MemorySource copies from its vector.
 * FileSource reads its regular file with pread at absolute positions and asks lseek where data and
 * holes lie. SourceWindow::Read is the slow path behind the inline Bytes: it refills the whole
 * buffer from the asked position, and after a short read it fails for good.
 */
#include "engine/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

std::int64_t MemorySource::ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) {
    // A negative position is an error, and one at or past the end reads nothing; otherwise the
    // copy stops at the end.
    if (position < 0) return -1;
    if (position >= Size()) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), Size() - position));
    std::memcpy(buffer, bytes_.data() + position, n);
    return static_cast<std::int64_t>(n);
}

FileSource::FileSource(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer. Only regular files are read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = errno;
        return;
    }
    // Only a regular file goes on; its O_NONBLOCK is then cleared, so its reads block as usual.
    if (!S_ISREG(info.st_mode)) {
        status_ = Status::NotRegularFile;
        return;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    identity_ = *IdentityOf(fd_);
    status_ = Status::Ok;
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t FileSource::ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) {
    // A file that did not open, or was not regular, fails every read.
    if (status_ != Status::Ok || position < 0) return -1;
    std::size_t done = 0;
    // pread may return fewer bytes than asked. The loop resumes where it stopped and retries after
    // a signal. It ends on 0 at the end of the file and returns the short count.
    while (done < count) {
        const ssize_t n = ::pread(fd_, buffer + done, count - done, position + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t FileSource::NextData(std::int64_t position) {
    const off_t data = ::lseek(fd_, position, SEEK_DATA);
    // ENXIO: only a hole up to the end. Any other failure: no holes known.
    if (data < 0) return errno == ENXIO ? Size() : position;
    return data;
}

std::int64_t FileSource::NextHole(std::int64_t position) {
    const off_t hole = ::lseek(fd_, position, SEEK_HOLE);
    // The hole is capped at the measured size, since the file may have grown since it was opened;
    // a failed lookup means no hole before the end.
    return hole < 0 ? Size() : std::min<std::int64_t>(hole, Size());
}

// No larger than the source: a read is never longer than what is left of it.
SourceWindow::SourceWindow(ByteSource& source, std::size_t window)
    : source_(source), size_(source.Size()),
      buffer_(static_cast<std::size_t>(std::clamp<std::int64_t>(size_, 0, static_cast<std::int64_t>(window)))) {}

const std::uint8_t* SourceWindow::Read(std::int64_t position, std::size_t count, std::size_t* available) {
    *available = 0;
    if (failed_ || position < 0 || position >= size_) return nullptr;
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size_ - position));
    // The window is refilled when the wanted bytes start before it or end past what it holds. The
    // whole buffer is read from `position`, so the reads that follow are served by Bytes.
    if (position < start_ || position + static_cast<std::int64_t>(want) > start_ + static_cast<std::int64_t>(filled_)) {
        const std::int64_t n = source_.ReadAt(position, buffer_.data(), buffer_.size());
        // A result of -1 counts as short too. Example: with size 110, position 100 and count 16,
        // want is 10, and a read of 10 bytes passes.
        if (n < static_cast<std::int64_t>(want)) {
            // A read error, or a file shorter than it was measured.
            failed_ = true;
            filled_ = 0;
            return nullptr;
        }
        start_ = position;
        filled_ = static_cast<std::size_t>(n);
    }
    const auto offset = static_cast<std::size_t>(position - start_);
    *available = std::min(filled_ - offset, static_cast<std::size_t>(size_ - position));
    return buffer_.data() + offset;
}

}  // namespace engine
