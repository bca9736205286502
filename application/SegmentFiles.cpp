/*
 * Reads cut lists and chapter files into segments, and writes segments back as cut-list text. Both
 * loaders first read the whole file through ReadListFile, which turns the reader's errors into
 * SegmentFileResult's, and then parse it. Any read or parse error, or a file with no entries,
 * returns through Failed, so the result then holds no segment. Times in the files are milliseconds
 * and become engine ticks on the way in; on the way out ShownMilliseconds turns ticks back into
 * milliseconds.
 */
#include "application/SegmentFiles.h"

#include <optional>

#include "application/SegmentList.h"
#include "cutlist/CutList.h"
#include "cutlist/ListFile.h"
#include "cutlist/ListFormats.h"
#include "engine/TimeUnits.h"

namespace application {
namespace {

using Error = SegmentFileResult::Error;

// The whole text of the file at `path`, or why not.
Error ReadListFile(const std::string& path, std::string& text) {
    using FileError = cutlist::ListFileText::Error;
    cutlist::ListFileText file = cutlist::ReadListFile(path);
    // Failing to open and failing to read both come out as CannotRead.
    switch (file.error) {
    case FileError::None: text = std::move(file.text); return Error::None;
    case FileError::CannotOpen:
    case FileError::CannotRead: return Error::CannotRead;
    case FileError::NotRegular: return Error::NotRegular;
    case FileError::TooLarge: return Error::TooLarge;
    }
    // A value outside the listed cases falls through the switch and is also reported as
    // CannotRead.
    return Error::CannotRead;
}

// The result's segments stay empty; `line` and `what` are copied only when a parse error is
// passed.
SegmentFileResult Failed(Error error, const std::optional<cutlist::ParseError>& parse = std::nullopt) {
    SegmentFileResult result;
    result.error = error;
    if (parse) {
        result.line = parse->line;
        result.what = parse->what;
    }
    return result;
}

}  // namespace

SegmentFileResult LoadCutListFile(const std::string& path) {
    std::string text;
    if (const Error error = ReadListFile(path, text); error != Error::None) return Failed(error);
    const cutlist::RangeListResult list = cutlist::ParseRangeList(text, path);
    if (list.error) return Failed(Error::BadLine, list.error);
    // A list that parses but holds no range is an error, not an empty success.
    if (list.ranges.empty()) return Failed(Error::NoSegment);
    SegmentFileResult result;
    for (const cutlist::CutRange& range : list.ranges)
        result.segments.push_back({engine::TicksFromMilliseconds(range.startMilliseconds),
                                   engine::TicksFromMilliseconds(range.endMilliseconds), range.name});
    return result;
}

SegmentFileResult LoadChapterFile(const std::string& path, std::int64_t durationTicks) {
    std::string text;
    if (const Error error = ReadListFile(path, text); error != Error::None) return Failed(error);
    const cutlist::ChapterResult parsed = cutlist::ParseChapters(text);
    if (parsed.error) return Failed(Error::BadLine, parsed.error);
    if (parsed.chapters.empty()) return Failed(Error::NoSegment);
    SegmentFileResult result;
    const std::vector<cutlist::Chapter>& chapters = parsed.chapters;
    // The chapters are taken in the order parsed. Each one ends where the next begins, and the
    // last ends at `durationTicks`. For example, chapters at 0, 60000 and 120000 ms in a 180 s
    // source give [0 s, 60 s), [60 s, 120 s) and [120 s, 180 s), in ticks.
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const std::int64_t end = i + 1 < chapters.size()
                                     ? engine::TicksFromMilliseconds(chapters[i + 1].startMilliseconds)
                                     : durationTicks;
        result.segments.push_back(
            {engine::TicksFromMilliseconds(chapters[i].startMilliseconds), end, chapters[i].name});
    }
    return result;
}

// Each segment's start and end are rounded up to whole milliseconds by ShownMilliseconds, and its
// name is kept.
std::string CutListText(const std::vector<engine::Segment>& segments) {
    std::vector<cutlist::CutRange> ranges;
    for (const engine::Segment& segment : segments)
        ranges.push_back({ShownMilliseconds(segment.startTick), ShownMilliseconds(segment.endTick),
                          segment.name, 0});
    return cutlist::SaveCutList(ranges);
}

}  // namespace application
