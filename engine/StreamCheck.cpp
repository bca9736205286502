/*
 * Walks a source's stream again from its first unit with every CRC verified, and turns the walk's
 * outcome into a report. CheckSourceFile reopens the file through SourceAccess and stops before
 * reading if it cannot open or changed since it was opened. CheckStream does the walk on any
 * bytes.
 */
#include "engine/StreamCheck.h"

#include <fcntl.h>

#include "engine/SourceAccess.h"

namespace engine {

CheckReport CheckStream(const Source& source, ByteSource& bytes, WalkProgress* progress,
                        const std::atomic<bool>* cancel) {
    // The walk starts at the first unit, so bytes in front of it are not checked.
    StreamWalk walk = WalkStream(bytes, source.firstFrameOffset(), {true, progress, cancel});
    CheckReport report;
    switch (walk.status) {
    case StreamWalk::Status::Done: report.status = CheckReport::Status::Done; break;
    case StreamWalk::Status::ReadFailed: report.status = CheckReport::Status::ReadFailed; break;
    case StreamWalk::Status::Cancelled: report.status = CheckReport::Status::Cancelled; break;
    }
    // Filled whatever the status, so a failed or cancelled walk still reports its units and
    // problems.
    report.units = walk.index.UnitCount();
    report.problems = std::move(walk.problems);
    return report;
}

CheckReport CheckSourceFile(const Source& source, WalkProgress* progress, const std::atomic<bool>* cancel) {
    SourceAccess access(source);
    CheckReport report;
    switch (access.status()) {
    case SourceAccess::Status::CannotOpen: report.status = CheckReport::Status::CannotOpen; return report;
    case SourceAccess::Status::Changed: report.status = CheckReport::Status::SourceChanged; return report;
    case SourceAccess::Status::Ok: break;
    }
    // Front to back: let the kernel read well ahead of the check.
    ::posix_fadvise(access.file()->fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // Here access was made from the source alone, so its bytes are the file.
    return CheckStream(source, access.bytes(), progress, cancel);
}

}  // namespace engine
