// Positioned reads from a source: a file opened once, or bytes in memory
// (tests and fuzzing), with a window that serves the chain's many small
// reads of headers and frames.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileIdentity.h"

namespace engine {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::int64_t Size() const = 0;
    // Copies up to `count` bytes from `position`; returns how many, fewer at
    // the end, or -1 on a read error.
    virtual std::int64_t ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) = 0;
    // Where data resumes at or after `position`: a hole in a sparse file
    // reads as zeros, so a search for frames may skip it.
    virtual std::int64_t NextData(std::int64_t position) { return position; }
    // Where the next hole begins at or after `position`; the end of the
    // source when there is none.
    virtual std::int64_t NextHole(std::int64_t /*position*/) { return Size(); }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemorySource(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) override;

private:
    std::vector<std::uint8_t> bytes_;
};

// A regular file opened for reading. Its size is the one measured when it
// was opened: a file that grows meanwhile is read as it was.
class FileSource final : public ByteSource {
public:
    enum class Status { Ok, CannotOpen, NotRegularFile };

    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    Status status() const { return status_; }
    int error() const { return error_; }  // errno of a failed open
    const FileIdentity& identity() const { return identity_; }
    int fd() const { return fd_; }

    std::int64_t Size() const override { return identity_.size; }
    std::int64_t ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) override;
    std::int64_t NextData(std::int64_t position) override;
    std::int64_t NextHole(std::int64_t position) override;

private:
    int fd_ = -1;
    Status status_ = Status::CannotOpen;
    int error_ = 0;
    FileIdentity identity_;
};

// Serves reads of up to `window` bytes from one cached window of the
// source. A read error is remembered: the chain treats what it cannot read
// as the end of the source, and the caller asks failed() afterwards.
class SourceWindow {
public:
    SourceWindow(ByteSource& source, std::size_t window = 64 * 1024);

    std::int64_t Size() const { return size_; }
    // The bytes from `position`: at least min(count, Size() - position) of
    // them, `*available` says how many (0 past the end or after an error).
    // Valid until the next call. `count` must not exceed the window.
    const std::uint8_t* Bytes(std::int64_t position, std::size_t count, std::size_t* available) {
        // The walk asks for every frame: bytes already in the window are
        // served here, without a call.
        const std::int64_t offset = position - start_;
        if (offset >= 0 && static_cast<std::size_t>(offset) + count <= filled_ && position < size_ && !failed_) {
            *available = std::min(filled_ - static_cast<std::size_t>(offset), static_cast<std::size_t>(size_ - position));
            return buffer_.data() + offset;
        }
        return Read(position, count, available);
    }
    bool failed() const { return failed_; }
    std::int64_t NextData(std::int64_t position) { return source_.NextData(position); }

private:
    const std::uint8_t* Read(std::int64_t position, std::size_t count, std::size_t* available);

    ByteSource& source_;
    std::int64_t size_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
    bool failed_ = false;
};

}  // namespace engine
