// The segment list kept in files: a cut list (CSV of start, end and name,
// which a spreadsheet opens) read and written, and chapter files read as
// split points. A file with an error gives no segment, so that the list
// is never left half loaded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SegmentPlanner.h"

namespace application {

struct SegmentFileResult {
    enum class Error {
        None,
        CannotRead,     // missing, unreadable, or a read failed
        NotRegular,     // a folder, a device, a pipe
        TooLarge,       // more than any list holds (16 MiB)
        BadLine,        // `line` and `what` say where and why
        NoSegment,      // read, but it holds no range or chapter
    };
    Error error = Error::None;
    int line = 0;
    std::string what;
    std::vector<engine::Segment> segments;
};

// The ranges of the cut list at `path`, in its order.
SegmentFileResult LoadCutListFile(const std::string& path);

// The chapters of the file at `path` (the simple CHAPTER01= text, or
// Matroska's XML), each a segment from its start to the next chapter's, the
// last to `durationTicks`, named after the chapter.
SegmentFileResult LoadChapterFile(const std::string& path, std::int64_t durationTicks);

// `segments` as a cut list, with its header line; times in whole
// milliseconds as ShownMilliseconds rounds them.
std::string CutListText(const std::vector<engine::Segment>& segments);

}  // namespace application
