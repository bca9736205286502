// A source opened again for a job: the file is read through one window,
// and a file whose identity changed since it was opened is not read at all.
#pragma once
#include <memory>

#include "engine/ByteSource.h"
#include "engine/FrameChain.h"
#include "engine/Source.h"

namespace engine {

class SourceAccess {
public:
    enum class Status { Ok, CannotOpen, Changed };

    // Opens the file of `source`.
    explicit SourceAccess(const Source& source);
    // Reads `bytes` in place of the file (tests and fuzzing); never changed.
    SourceAccess(const Source& source, ByteSource& bytes);

    Status status() const { return status_; }
    FrameReader& reader() { return reader_; }
    // The bytes read: the file, or those given.
    ByteSource& bytes() { return bytes_; }
    // The file opened, or null for bytes given.
    FileSource* file() { return file_.get(); }

private:
    std::unique_ptr<FileSource> file_;
    ByteSource& bytes_;
    SourceWindow window_;
    FrameReader reader_;
    Status status_ = Status::Ok;
};

}  // namespace engine
