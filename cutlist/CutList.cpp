/*
 * Reads the CSV cut list and writes it back, or writes it as an EDL. ParseCutList turns
 * wide-encoded input into UTF-8 and splits it into numbered lines. It skips blank lines and a
 * header, splits each line into fields with SplitFields, and reads the two times through
 * ParseListTime, which relies on ReadClock. Every error goes through fail, which empties the
 * ranges, so a result holds either all ranges or an error. SaveCutList writes text that
 * ParseCutList reads back, with times from FormatListTime.
 */
#include "cutlist/CutList.h"

#include <cstdio>

#include "cutlist/ClockTime.h"
#include "cutlist/Excerpt.h"
#include "cutlist/TextEncoding.h"
#include "cutlist/TextLines.h"

namespace cutlist {
namespace {

// The same words serve for both NotAClock and TooManyDigits, since a list's reader treats both
// alike.
constexpr char kNotATime[] = "not a time; write HH:MM:SS.mmm, MM:SS or seconds (90.5)";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ParsedListTime Refused(std::string why) { return {std::nullopt, std::move(why)}; }

// One field of a CSV line: its text, and whether it was quoted.
struct Field {
    std::string text;
    bool quoted = false;
    // For a quoted field this is the opening quote; it is the byte after any leading blanks, and
    // ColumnOf turns it into a column for messages.
    std::size_t offset = 0;  // where it starts in its line
};

// The fields of `line`, or why it cannot be split into them.
std::optional<std::vector<Field>> SplitFields(std::string_view line, std::string* error) {
    // Each pass takes one field and the loop stops only at the end of the line, so the result is
    // never empty. An empty line gives one empty field, and "a,b," ends with an empty third field.
    std::vector<Field> fields;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        Field field;
        field.offset = at;
        if (at < line.size() && line[at] == '"') {
            field.quoted = true;
            ++at;
            bool closed = false;
            while (at < line.size()) {
                if (line[at] == '"') {
                    // A doubled quote inside quotes stands for one quote character and does not
                    // close the field.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field.text += '"';
                        at += 2;
                        continue;
                    }
                    closed = true;
                    ++at;
                    break;
                }
                field.text += line[at++];
            }
            if (!closed) {
                *error = "the quoted field at column " + std::to_string(ColumnOf(line, field.offset)) +
                         " is not closed; end it with \"";
                return std::nullopt;
            }
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
            if (at < line.size() && line[at] != ',') {
                *error = "text after a quoted field at column " + std::to_string(ColumnOf(line, at)) +
                         "; a quote inside a field is written \"\"";
                return std::nullopt;
            }
        } else {
            const std::size_t comma = line.find(',', at);
            field.text = std::string(line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
            while (!field.text.empty() && (field.text.back() == ' ' || field.text.back() == '\t')) field.text.pop_back();
            if (field.text.find('"') != std::string::npos) {
                *error = "a quote inside a field that is not quoted, at column " +
                         std::to_string(ColumnOf(line, at + field.text.find('"'))) + "; put the whole field in quotes";
                return std::nullopt;
            }
            // Leaves `at` on the comma, or at the end of the line, which ends the loop.
            at = comma == std::string_view::npos ? line.size() : comma;
        }
        fields.push_back(std::move(field));
        if (at >= line.size()) break;
        ++at;  // the comma: another field follows, maybe empty
    }
    return fields;
}

// Doubles each quote and turns line breaks into spaces, so the name stays on one line and
// SplitFields reads the same text back.
std::string Quoted(const std::string& name) {
    std::string text = "\"";
    for (const char c : name) {
        if (c == '"')
            text += "\"\"";
        else if (c == '\n' || c == '\r')
            text += ' ';
        else
            text += c;
    }
    return text + "\"";
}

}  // namespace

ParsedListTime ParseListTime(std::string_view text) {
    if (text.empty()) return Refused("no time given");
    const ClockReading reading = ReadClock(text);
    if (reading.milliseconds) return {reading.milliseconds, {}};
    // A number of too many digits is no time a list holds.
    return Refused(ClockErrorWords(reading.error, kNotATime, kNotATime));
}

std::string FormatListTime(std::int64_t milliseconds) {
    // The hours take as many digits as they need: 5'405'250 ms gives "01:30:05.250".
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(milliseconds / 3'600'000),
                  static_cast<long long>(milliseconds / 60'000 % 60), static_cast<long long>(milliseconds / 1000 % 60),
                  static_cast<long long>(milliseconds % 1000));
    return text;
}

namespace {

// The words for the field `field` of `line`, refused as a time: which one,
// an excerpt of it, its column and why.
std::string TimeFieldError(const char* which, const Field& field, std::string_view line, const std::string& why) {
    return std::string(which) + " " + QuotedExcerpt(field.text) + " at column " +
           std::to_string(ColumnOf(line, field.offset)) + ": " + why;
}

}  // namespace

CutListResult ParseCutList(std::string_view text) {
    CutListResult result;
    const WideText wide = ReadWideText(text);
    if (!wide.error.empty()) return {{}, ParseError{1, wide.error}};
    if (wide.wide) text = wide.utf8;
    const auto fail = [&result](int line, std::string what) {
        result.ranges.clear();
        result.error = ParseError{line, std::move(what)};
        return result;
    };
    bool first = true;
    for (const TextLine& line : SplitLines(text)) {
        if (IsBlank(line.text)) continue;
        std::string error;
        std::optional<std::vector<Field>> fields = SplitFields(line.text, &error);
        if (!fields) return fail(line.number, error);
        // Only the first non-blank line can be a header, when its first field is empty or starts
        // with something other than a digit, such as "start". SplitFields always gives at least
        // one field, so [0] exists.
        const bool header = first && ((*fields)[0].text.empty() || !IsDigit((*fields)[0].text.front()));
        first = false;
        if (header) continue;
        // Columns a spreadsheet adds after the name are empty.
        while (fields->size() > 3 && fields->back().text.empty()) fields->pop_back();
        if (fields->size() < 2) return fail(line.number, "one field; write start,end or start,end,name");
        if (fields->size() > 3)
            return fail(line.number, "more than three fields; a name with a comma in it goes in quotes");
        const ParsedListTime start = ParseListTime((*fields)[0].text);
        if (!start.milliseconds) return fail(line.number, TimeFieldError("the start", (*fields)[0], line.text, start.error));
        const ParsedListTime end = ParseListTime((*fields)[1].text);
        if (!end.milliseconds) return fail(line.number, TimeFieldError("the end", (*fields)[1], line.text, end.error));
        // Each range keeps its line number, so later messages can point at it.
        result.ranges.push_back(
            {*start.milliseconds, *end.milliseconds, fields->size() > 2 ? (*fields)[2].text : std::string(), line.number});
    }
    return result;
}

std::string SaveCutList(const std::vector<CutRange>& ranges) {
    std::string text = "start,end,name\n";
    for (const CutRange& range : ranges) {
        text += FormatListTime(range.startMilliseconds) + "," + FormatListTime(range.endMilliseconds);
        // A name is always quoted, so commas and quotes in it survive; an empty name writes no
        // third field.
        if (!range.name.empty()) text += "," + Quoted(range.name);
        text += "\n";
    }
    return text;
}

std::string SaveEdl(const std::vector<CutRange>& ranges) {
    std::string text;
    // Whole seconds and three decimals: 5250 ms gives "5.250".
    const auto seconds = [](std::int64_t milliseconds) {
        char field[48];
        std::snprintf(field, sizeof field, "%lld.%03lld", static_cast<long long>(milliseconds / 1000),
                      static_cast<long long>(milliseconds % 1000));
        return std::string(field);
    };
    for (const CutRange& range : ranges)
        text += seconds(range.startMilliseconds) + "\t" + seconds(range.endMilliseconds) + "\t3\n";
    return text;
}

}  // namespace cutlist
