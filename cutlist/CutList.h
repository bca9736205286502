// Lists of ranges and chapters as people keep them in files, read and
// written without any front end: a plain CSV of start, end and name, which
// a spreadsheet opens and saves back; the simple chapter text
// (CHAPTER01=00:00:00.000, CHAPTER01NAME=Intro); and Matroska's XML
// chapters. Every time is in milliseconds. Every error names the line and
// what is wrong with it; a file with an error gives nothing, so that no job
// runs on half a list.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cutlist {

struct ParseError {
    int line = 0;      // from 1
    std::string what;  // in words that follow "FILE line N: "
};

// A time in a list: HH:MM:SS.mmm, MM:SS[.mmm] or seconds SS[.mmm], with up
// to three decimals (more only when they are zeros). Minutes and seconds
// after a colon go from 00 to 59.
struct ParsedListTime {
    std::optional<std::int64_t> milliseconds;
    std::string error;
};
ParsedListTime ParseListTime(std::string_view text);
// "HH:MM:SS.mmm"; the hours take as many digits as they need.
std::string FormatListTime(std::int64_t milliseconds);

// ---------------------------------------------------------------------------
// The cut list: one range a line, "start,end,name", the name optional and
// quoted when it holds a comma or a quote (a quote inside doubled: ""). A
// first line whose first field does not begin with a digit is a header
// (start,end,name) and is skipped; so are empty lines. Spreadsheets' own
// marks are taken: a byte-order mark at the start, CRLF line ends, empty
// fields after the name.

struct CutRange {
    std::int64_t startMilliseconds = 0;
    std::int64_t endMilliseconds = 0;
    std::string name;
    int line = 0;
};

struct CutListResult {
    std::vector<CutRange> ranges;  // empty when there is an error
    std::optional<ParseError> error;
};

CutListResult ParseCutList(std::string_view text);
// The list as a CSV with a header line, which ParseCutList reads back as
// it was (a name's line breaks become spaces).
std::string SaveCutList(const std::vector<CutRange>& ranges);
// The list as a Kodi/MPlayer EDL: "start end 3" a line, in seconds with
// three decimals, each range a commercial break (action 3). Names are not
// kept: an EDL has no place for them.
std::string SaveEdl(const std::vector<CutRange>& ranges);

// ---------------------------------------------------------------------------
// Chapters: where each starts, and its name. They are split points.

struct Chapter {
    std::int64_t startMilliseconds = 0;
    std::string name;
    int line = 0;
};

struct ChapterResult {
    std::vector<Chapter> chapters;  // in order of time; empty when there is an error
    std::optional<ParseError> error;
};

// CHAPTER01=00:00:00.000 and CHAPTER01NAME=Intro lines, the numbers in
// order, each chapter starting after the one before.
ChapterResult ParseSimpleChapters(std::string_view text);
// <Chapters><EditionEntry><ChapterAtom><ChapterTimeStart>00:00:00.000000000
// </ChapterTimeStart><ChapterDisplay><ChapterString>Intro</ChapterString>
// ...: the first edition's chapters, each starting after the one before;
// times to the nearest millisecond.
ChapterResult ParseMatroskaChapters(std::string_view text);
// Either, by what the text begins with: "<" for XML.
ChapterResult ParseChapters(std::string_view text);

}  // namespace cutlist
