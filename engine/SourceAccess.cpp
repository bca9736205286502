#include "engine/SourceAccess.h"

namespace engine {
namespace {

// A source of no bytes, read when the file could not be opened.
MemorySource& NoBytes() {
    static MemorySource empty(std::vector<std::uint8_t>{});
    return empty;
}

}  // namespace

SourceAccess::SourceAccess(const Source& source)
    : file_(std::make_unique<FileSource>(source.path())),
      bytes_(file_->status() == FileSource::Status::Ok ? static_cast<ByteSource&>(*file_) : NoBytes()),
      window_(bytes_),
      reader_(window_) {
    if (file_->status() != FileSource::Status::Ok)
        status_ = Status::CannotOpen;
    else if (!Unchanged(file_->fd(), source.identity()))
        status_ = Status::Changed;
}

SourceAccess::SourceAccess(const Source&, ByteSource& bytes) : bytes_(bytes), window_(bytes_), reader_(window_) {}

}  // namespace engine
