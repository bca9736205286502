#include "application/SegmentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "application/SegmentList.h"
#include "cutlist/CutList.h"
#include "engine/TimeUnits.h"

namespace application {
namespace {

// The longest list file read: far more than any list of ranges or chapters.
constexpr std::int64_t kMaxListBytes = std::int64_t{16} << 20;

using Error = SegmentFileResult::Error;

// The whole text of the file at `path`, or why not.
Error ReadListFile(const std::string& path, std::string& text) {
    // O_NONBLOCK: a FIFO would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Error::CannotRead;
    struct stat status;
    Error error = Error::None;
    if (::fstat(fd, &status) != 0) {
        error = Error::CannotRead;
    } else if (!S_ISREG(status.st_mode)) {
        error = Error::NotRegular;
    } else if (status.st_size > kMaxListBytes) {
        error = Error::TooLarge;
    } else {
        text.assign(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done != text.size()) error = Error::CannotRead;
    }
    ::close(fd);
    return error;
}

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
    const cutlist::CutListResult list = cutlist::ParseCutList(text);
    if (list.error) return Failed(Error::BadLine, list.error);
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
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const std::int64_t end = i + 1 < chapters.size()
                                     ? engine::TicksFromMilliseconds(chapters[i + 1].startMilliseconds)
                                     : durationTicks;
        result.segments.push_back(
            {engine::TicksFromMilliseconds(chapters[i].startMilliseconds), end, chapters[i].name});
    }
    return result;
}

std::string CutListText(const std::vector<engine::Segment>& segments) {
    std::vector<cutlist::CutRange> ranges;
    for (const engine::Segment& segment : segments)
        ranges.push_back({ShownMilliseconds(segment.startTick), ShownMilliseconds(segment.endTick),
                          segment.name, 0});
    return cutlist::SaveCutList(ranges);
}

}  // namespace application
