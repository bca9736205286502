#include "engine/StreamCheck.h"

#include <fcntl.h>

namespace engine {

CheckReport CheckStream(const Source& source, ByteSource& bytes, WalkProgress* progress,
                        const std::atomic<bool>* cancel) {
    StreamWalk walk = WalkStream(bytes, source.firstFrameOffset(), {true, progress, cancel});
    CheckReport report;
    switch (walk.status) {
    case StreamWalk::Status::Done: report.status = CheckReport::Status::Done; break;
    case StreamWalk::Status::ReadFailed: report.status = CheckReport::Status::ReadFailed; break;
    case StreamWalk::Status::Cancelled: report.status = CheckReport::Status::Cancelled; break;
    }
    report.units = walk.index.UnitCount();
    report.problems = std::move(walk.problems);
    return report;
}

CheckReport CheckSourceFile(const Source& source, WalkProgress* progress, const std::atomic<bool>* cancel) {
    FileSource file(source.path());
    CheckReport report;
    if (file.status() != FileSource::Status::Ok) {
        report.status = CheckReport::Status::CannotOpen;
        return report;
    }
    if (!(file.identity() == source.identity())) {
        report.status = CheckReport::Status::SourceChanged;
        return report;
    }
    // Front to back: let the kernel read well ahead of the check.
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return CheckStream(source, file, progress, cancel);
}

}  // namespace engine
