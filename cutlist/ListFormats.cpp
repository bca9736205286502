/*
 * Reads a list of ranges in one of four formats into milliseconds. ParseRangeList first decodes
 * wide text, then picks the format: a frame-list header on the first non-blank line wins, then the
 * file name's ending, then the look of that first line. CSV goes to ParseCutList. The EDL,
 * frame-list and VDR-marks branches read their lines here, and each error goes through fail, which
 * empties the ranges. SecondsField, ReadMark and FrameMilliseconds turn each format's times into
 * milliseconds.
 */
#include "cutlist/ListFormats.h"

#include <algorithm>
#include <cmath>

#include "cutlist/ClockTime.h"
#include "cutlist/Excerpt.h"
#include "cutlist/TextEncoding.h"
#include "cutlist/TextLines.h"

namespace cutlist {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A field of a line split at blanks, and where it starts.
struct Word {
    std::string_view text;
    // The byte where the word starts, for ColumnOf.
    std::size_t offset = 0;
};

// Splits at spaces and tabs only. Runs of blanks give no empty words, so a blank line gives none.
std::vector<Word> Words(std::string_view line) {
    std::vector<Word> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSpace(line[at])) ++at;
        if (at >= line.size()) break;
        const std::size_t start = at;
        while (at < line.size() && !IsSpace(line[at])) ++at;
        words.push_back({line.substr(start, at - start), start});
    }
    return words;
}

// Digits alone, as a number; nothing past 15 digits.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    // Fifteen digits stay below 10^15, so the value cannot overflow.
    if (text.empty() || text.size() > 15) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Seconds with any number of decimals, to the nearest millisecond; or a
// clock time [[HH:]MM:]SS[.fff].
std::optional<std::int64_t> SecondsField(std::string_view text) {
    // A time with a colon is read as a clock, under all of ReadClock's limits.
    if (text.find(':') != std::string_view::npos) return ReadClock(text).milliseconds;
    const std::size_t dot = text.find('.');
    const std::optional<std::int64_t> whole = WholeNumber(text.substr(0, dot));
    // Capping the whole seconds at kMaxClockMilliseconds / 1000 keeps *whole * 1000 from
    // overflowing.
    if (!whole || *whole > kMaxClockMilliseconds / 1000) return std::nullopt;
    std::int64_t milliseconds = *whole * 1000;
    if (dot != std::string_view::npos) {
        const std::string_view decimals = text.substr(dot + 1);
        if (decimals.empty()) return std::nullopt;
        double fraction = 0, place = 0.1;
        for (const char c : decimals) {
            if (!IsDigit(c)) return std::nullopt;
            fraction += (c - '0') * place;
            place /= 10;
        }
        // Decimals past the third are rounded rather than refused: "12.3456" gives 12000 +
        // llround(345.6) = 12346.
        milliseconds += std::llround(fraction * 1000);
    }
    return milliseconds;
}

std::string FieldError(const char* which, const Word& word, std::string_view line, const char* why) {
    return std::string(which) + " " + QuotedExcerpt(word.text) + " at column " +
           std::to_string(ColumnOf(line, word.offset)) + ": " + why;
}

// H:MM:SS.FF at the front of `line`: the milliseconds, or nothing when it
// is not such a mark; `error` set when it is one but wrong.
struct Mark {
    std::optional<std::int64_t> milliseconds;
    std::string error;
};

// Accepts a first word starting at column 0 made of digits, a colon, two digits, a colon and two
// digits, optionally followed by a dot and at least one digit. "0:10:00.12 start" passes, while
// "0:10:00,12" and " 0:10:00" do not. ReadMark relies on this shape.
bool LooksLikeMark(std::string_view line) {
    const std::vector<Word> words = Words(line);
    if (words.empty() || words[0].offset != 0) return false;
    const std::string_view t = words[0].text;
    std::size_t at = 0;
    while (at < t.size() && IsDigit(t[at])) ++at;
    if (!(at > 0 && at + 5 < t.size() && t[at] == ':' && IsDigit(t[at + 1]) && IsDigit(t[at + 2]) &&
          t[at + 3] == ':' && IsDigit(t[at + 4]) && IsDigit(t[at + 5])))
        return false;
    if (at + 6 == t.size()) return true;
    // The frame within the second, after a dot; a comma would make it a
    // CSV's clock time.
    if (t[at + 6] != '.' || at + 7 == t.size()) return false;
    for (std::size_t i = at + 7; i < t.size(); ++i)
        if (!IsDigit(t[i])) return false;
    return true;
}

Mark ReadMark(std::string_view line, double fps) {
    const std::vector<Word> words = Words(line);
    // Only called on a line that LooksLikeMark accepted, so the first word and the fixed positions
    // after its first colon exist.
    const Word& word = words.at(0);
    const std::string_view t = word.text;
    const std::size_t colon = t.find(':');
    const std::optional<std::int64_t> hours = WholeNumber(t.substr(0, colon));
    const std::int64_t minutes = (t[colon + 1] - '0') * 10 + (t[colon + 2] - '0');
    const std::int64_t seconds = (t[colon + 4] - '0') * 10 + (t[colon + 5] - '0');
    std::int64_t frames = 0;
    // Anything past the seconds is a dot and digits, so the frame is the text after the dot; a
    // frame of more than 15 digits is refused.
    if (colon + 6 < t.size()) {
        const std::optional<std::int64_t> parsed = WholeNumber(t.substr(colon + 7));
        if (!parsed) return {std::nullopt, FieldError("the mark", word, line, "the frame after the dot is not a number")};
        frames = *parsed;
    }
    if (!hours || *hours > 100000) return {std::nullopt, FieldError("the mark", word, line, "too many hours")};
    if (minutes > 59 || seconds > 59)
        return {std::nullopt, FieldError("the mark", word, line, "minutes and seconds go from 00 to 59")};
    // A frame must lie inside its second: at 25 fps frames go from 0 to 24, and at 29.97 fps from
    // 0 to 29.
    if (static_cast<double>(frames) >= std::ceil(fps))
        return {std::nullopt, FieldError("the mark", word, line,
                                         "the frame lies past the second at this frame rate; give --fps")};
    // At 25 fps, "0:10:00.12" gives (0 * 60 + 10) * 60 * 1000 + llround(12 * 1000 / 25) = 600000 +
    // 480 = 600480. The limit of 100000 hours keeps the product small.
    const std::int64_t milliseconds = ((*hours * 60 + minutes) * 60 + seconds) * 1000 +
                                      std::llround(static_cast<double>(frames) * 1000.0 / fps);
    return {milliseconds, {}};
}

// Requires two or three words, each starting with a digit, and no comma anywhere, since a comma
// would make the line CSV.
bool LooksLikeEdl(std::string_view line) {
    const std::vector<Word> words = Words(line);
    if (words.size() < 2 || words.size() > 3 || line.find(',') != std::string_view::npos) return false;
    for (const Word& word : words)
        if (word.text.empty() || !IsDigit(word.text.front())) return false;
    return true;
}

constexpr char kFrameListHeader[] = "FILE PROCESSING COMPLETE";

}  // namespace

const char* ListFormatName(ListFormat format) {
    switch (format) {
    case ListFormat::Csv: return "CSV";
    case ListFormat::Edl: return "EDL";
    case ListFormat::FrameList: return "frame list";
    case ListFormat::VdrMarks: return "VDR marks";
    }
    return "list";
}

// SecondsField checks only the shape: digits, an optional dot and digits, and no colon. strtod
// then reads the value, which must be above 0 and at most 1000, so "0" passes the shape but fails
// the range.
std::optional<double> ParseFrameRate(std::string_view text, std::string* error) {
    const std::optional<std::int64_t> milliseconds = SecondsField(text);
    if (!milliseconds || text.find(':') != std::string_view::npos) {
        *error = "not a frame rate; write frames a second (25, 29.97)";
        return std::nullopt;
    }
    const double fps = std::strtod(std::string(text).c_str(), nullptr);
    if (!(fps > 0) || fps > 1000) {
        *error = "the frame rate must be more than 0 and at most 1000";
        return std::nullopt;
    }
    return fps;
}

// Gives frame * 100'000 / rate100 milliseconds, rounded half up by adding rate100 before dividing
// by 2 * rate100. Frame 1 at 2997 gives 202997 / 5994 = 33, and frame 25 at 2500 gives exactly
// 1000.
std::int64_t FrameMilliseconds(std::int64_t frame, std::int64_t rate100) {
    return (frame * 200'000 + rate100) / (2 * rate100);
}

RangeListResult ParseRangeList(std::string_view text, std::string_view fileName, double framesPerSecond) {
    RangeListResult result;
    const WideText wide = ReadWideText(text);
    if (!wide.error.empty()) {
        result.error = ParseError{1, wide.error};
        return result;
    }
    if (wide.wide) text = wide.utf8;
    const std::vector<TextLine> lines = SplitLines(text);
    const TextLine* first = nullptr;
    for (const TextLine& line : lines)
        if (!IsBlank(line.text)) {
            first = &line;
            break;
        }
    // Takes the last path component, lower-cased, so "Show.EDL" and "dir/marks" both match.
    const std::string name = Lower(fileName.substr(fileName.rfind('/') == std::string_view::npos ? 0 : fileName.rfind('/') + 1));
    // Order decides: a frame-list header beats any name, a name beats the content, and an empty or
    // all-blank file is read as CSV.
    if (first != nullptr && Trimmed(first->text).starts_with(kFrameListHeader))
        result.format = ListFormat::FrameList;
    else if (EndsWith(name, ".edl"))
        result.format = ListFormat::Edl;
    else if (name == "marks" || EndsWith(name, ".marks") || name == "marks.vdr")
        result.format = ListFormat::VdrMarks;
    else if (EndsWith(name, ".csv") || first == nullptr)
        result.format = ListFormat::Csv;
    else if (LooksLikeMark(first->text))
        result.format = ListFormat::VdrMarks;
    else if (LooksLikeEdl(first->text))
        result.format = ListFormat::Edl;
    else if (first->text.find(',') != std::string_view::npos)
        result.format = ListFormat::Csv;
    else {
        // Reached only when first is set, because an all-blank file was taken as CSV above.
        result.error = ParseError{first->number, "fits no list format: " + QuotedExcerpt(first->text) +
                                                     " at column 1 is neither CSV (start,end,name), EDL (start end "
                                                     "action), a frame list nor VDR marks (H:MM:SS.FF)"};
        return result;
    }
    const auto fail = [&result](int line, std::string what) {
        result.ranges.clear();
        result.error = ParseError{line, std::move(what)};
        return result;
    };

    switch (result.format) {
    case ListFormat::Csv: {
        // ParseCutList's ranges and error are taken as they are.
        CutListResult csv = ParseCutList(text);
        result.ranges = std::move(csv.ranges);
        result.error = std::move(csv.error);
        return result;
    }
    case ListFormat::Edl:
        for (const TextLine& line : lines) {
            // A line starting with # after any blanks is a comment.
            if (IsBlank(line.text) || Trimmed(line.text).starts_with("#")) continue;
            const std::vector<Word> words = Words(line.text);
            if (words.size() < 2 || words.size() > 3)
                return fail(line.number, "an EDL line is start end action, in seconds: " + QuotedExcerpt(line.text) +
                                             " has " + std::to_string(words.size()) + " fields");
            const std::optional<std::int64_t> start = SecondsField(words[0].text);
            if (!start) return fail(line.number, FieldError("the start", words[0], line.text, "not a number of seconds"));
            const std::optional<std::int64_t> end = SecondsField(words[1].text);
            if (!end) return fail(line.number, FieldError("the end", words[1], line.text, "not a number of seconds"));
            std::int64_t action = 0;  // without one, a cut
            if (words.size() == 3) {
                const std::optional<std::int64_t> parsed = WholeNumber(words[2].text);
                if (!parsed)
                    return fail(line.number, FieldError("the action", words[2], line.text,
                                                        "not an action (0 cut, 1 mute, 2 scene, 3 commercial break)"));
                action = *parsed;
            }
            // Only cuts (0) and commercial breaks (3) become ranges; other actions, such as mute,
            // are counted in skipped and dropped.
            if (action != 0 && action != 3) {
                ++result.skipped;
                continue;
            }
            result.ranges.push_back({*start, *end, {}, line.number});
        }
        return result;
    case ListFormat::FrameList: {
        std::int64_t rate100 = 0;
        for (const TextLine& line : lines) {
            if (IsBlank(line.text)) continue;
            const std::string_view trimmed = Trimmed(line.text);
            // The first non-blank line must carry the rate, and no range is read before it. The
            // rate is the number after " AT ": the frame rate times 100 (2500 for 25 fps), from 1
            // to 100000.
            if (rate100 == 0) {
                const std::size_t at = trimmed.find(" AT ");
                const std::optional<std::int64_t> rate =
                    at == std::string_view::npos ? std::nullopt : WholeNumber(Trimmed(trimmed.substr(at + 4)));
                if (!rate || *rate == 0 || *rate > 100000)
                    return fail(line.number, "the frame list's first line ends with FRAMES AT and the frame rate "
                                             "times 100 (2500 for 25 frames a second): " +
                                                 QuotedExcerpt(line.text));
                rate100 = *rate;
                continue;
            }
            if (trimmed.find_first_not_of('-') == std::string_view::npos) continue;  // the line of dashes
            const std::vector<Word> words = Words(line.text);
            if (words.size() != 2)
                return fail(line.number, "a frame list line is startFrame endFrame: " + QuotedExcerpt(line.text) +
                                             " has " + std::to_string(words.size()) + " fields");
            // Frames far past any recording are refused before they
            // could overflow.
            constexpr std::int64_t kMaxFrame = 1'000'000'000'000;
            const std::optional<std::int64_t> start = WholeNumber(words[0].text);
            if (!start || *start > kMaxFrame)
                return fail(line.number, FieldError("the start frame", words[0], line.text, "not a frame number"));
            const std::optional<std::int64_t> end = WholeNumber(words[1].text);
            if (!end || *end > kMaxFrame)
                return fail(line.number, FieldError("the end frame", words[1], line.text, "not a frame number"));
            const std::int64_t startMs = FrameMilliseconds(*start, rate100);
            const std::int64_t endMs = FrameMilliseconds(*end, rate100);
            // kMaxFrame keeps frame * 200'000 inside 64 bits; after conversion, the milliseconds
            // are held to the clock limit.
            if (startMs > kMaxClockMilliseconds || endMs > kMaxClockMilliseconds)
                return fail(line.number, "frame " + std::to_string(std::max(*start, *end)) +
                                             " lies past any recording at this frame rate");
            result.ranges.push_back({startMs, endMs, {}, line.number});
        }
        return result;
    }
    case ListFormat::VdrMarks: {
        std::int64_t openMilliseconds = 0;  // of the mark waiting for its pair
        int openLine = 0;
        for (const TextLine& line : lines) {
            if (IsBlank(line.text)) continue;
            if (!LooksLikeMark(line.text))
                return fail(line.number, "a VDR mark is H:MM:SS.FF and a comment: " + QuotedExcerpt(line.text) +
                                             " at column 1 is not");
            const Mark mark = ReadMark(line.text, framesPerSecond);
            if (!mark.milliseconds) return fail(line.number, mark.error);
            // Marks pair up in order: each odd mark opens a range and the next one closes it, and
            // the range takes the opening mark's line. An openLine of 0 means no mark is waiting.
            if (openLine == 0) {
                openMilliseconds = *mark.milliseconds;
                openLine = line.number;
                continue;
            }
            result.ranges.push_back({openMilliseconds, *mark.milliseconds, {}, openLine});
            openLine = 0;
        }
        // A mark left without its pair becomes no range; its line is reported in oddMarkLine,
        // which is 0 when every mark was paired.
        result.oddMarkLine = openLine;
        return result;
    }
    }
    // Reached only for a format value outside the listed ones.
    return result;
}

}  // namespace cutlist
