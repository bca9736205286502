// The lists of ranges other tools keep, read beside the CSV cut list, each
// known by its content and by its name:
// - the Kodi/MPlayer EDL: "start end action" a line, in seconds (decimals
//   allowed); actions 0 (cut) and 3 (commercial break) are ranges, the
//   others (1 mute, 2 scene marker) are skipped and counted;
// - the commercial flagger's frame list: "FILE PROCESSING COMPLETE  N
//   FRAMES AT  2500" (the frame rate times 100), a line of dashes, then
//   "startFrame endFrame" a line;
// - VDR's marks: "H:MM:SS.FF comment" a line, FF the frame within the
//   second at the recording's frame rate; each pair of marks is a range
//   (an odd last mark is left out, and said);
// - the CSV cut list of ParseCutList, its times clock times or plain
//   seconds.
// Frame numbers become milliseconds rounded to the nearest; every time is
// then placed on units as any other time is.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "cutlist/CutList.h"

namespace cutlist {

enum class ListFormat { Csv, Edl, FrameList, VdrMarks };

// "CSV", "EDL", "frame list", "VDR marks".
const char* ListFormatName(ListFormat format);

struct RangeListResult {
    ListFormat format = ListFormat::Csv;
    std::vector<CutRange> ranges;  // empty when there is an error
    std::optional<ParseError> error;
    int skipped = 0;        // EDL entries of other actions
    int oddMarkLine = 0;    // VDR: the line of a last mark without its pair, left out
};

// A frame rate as --fps takes it: a number of frames a second, decimals
// allowed (25, 29.97, 50), more than 0 and at most 1000.
std::optional<double> ParseFrameRate(std::string_view text, std::string* error);

// Reads a list in any of the formats above; `fileName` (its last part
// counts: "rec.edl", "marks") helps tell them apart, the content decides
// when the name says nothing. `framesPerSecond` is that of VDR marks.
RangeListResult ParseRangeList(std::string_view text, std::string_view fileName, double framesPerSecond = 25.0);

// The milliseconds of frame `frame` at `rate100` frames per 100 seconds,
// rounded to the nearest.
std::int64_t FrameMilliseconds(std::int64_t frame, std::int64_t rate100);

}  // namespace cutlist
