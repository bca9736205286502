/*
 * Reads a chapter list in one of two forms, CHAPTERnn= lines or Matroska chapter XML, into
 * chapters holding a start in milliseconds, a name and a source line. ParseChapters picks XML when
 * the text starts with "<" after any mark and blanks, in UTF-8, UTF-16 or UTF-32. Both parsers
 * first work on UTF-8 converted from wide text, so reported lines and columns count that text.
 * Both end in Checked, which refuses an empty list and any start that does not strictly follow the
 * one before.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <map>

#include "cutlist/CutList.h"
#include "cutlist/Excerpt.h"
#include "cutlist/TextEncoding.h"
#include "cutlist/TextLines.h"

namespace cutlist {
namespace {

ChapterResult Fail(int line, std::string what) {
    ChapterResult result;
    result.error = ParseError{line, std::move(what)};
    return result;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Zero-pads to two digits for labels: 3 gives "03", and 123 stays "123".
std::string ChapterNumber(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// Each chapter after the one before: split points must grow.
std::optional<ParseError> CheckOrder(const std::vector<Chapter>& chapters) {
    // Equal starts are refused as well; the message names the later chapter's line and the earlier
    // one's.
    for (std::size_t i = 1; i < chapters.size(); ++i)
        if (chapters[i].startMilliseconds <= chapters[i - 1].startMilliseconds)
            return ParseError{chapters[i].line, "starts at " + FormatListTime(chapters[i].startMilliseconds) +
                                                    ", not after the chapter before it (" +
                                                    FormatListTime(chapters[i - 1].startMilliseconds) + ", line " +
                                                    std::to_string(chapters[i - 1].line) + ")"};
    return std::nullopt;
}

ChapterResult Checked(std::vector<Chapter> chapters, int lastLine) {
    if (chapters.empty()) return Fail(std::max(lastLine, 1), "no chapter in the file");
    if (std::optional<ParseError> error = CheckOrder(chapters)) {
        ChapterResult result;
        result.error = std::move(error);
        return result;
    }
    ChapterResult result;
    result.chapters = std::move(chapters);
    return result;
}

// The line of byte `offset` of `text`.
int LineAt(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 1;
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(offset));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// The column of byte `offset` of `text` in its line.
int ColumnAt(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 1;
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(offset));
    // The search begins just before `end`, so a newline at the offset itself is not taken as the
    // start of its line; when end is 0, the newline >= end test below gives line start 0.
    const std::size_t newline = text.rfind('\n', end == 0 ? 0 : end - 1);
    const std::size_t lineStart = newline == std::string_view::npos || newline >= end ? 0 : newline + 1;
    return ColumnOf(text.substr(lineStart), end - lineStart);
}

// The iconv name of an encoding pugixml read a document in.
const char* EncodingName(pugi::xml_encoding encoding) {
    // Returns null for UTF-8 and any other encoding, meaning no conversion is needed.
    switch (encoding) {
    case pugi::encoding_utf16_le: return "UTF-16LE";
    case pugi::encoding_utf16_be: return "UTF-16BE";
    case pugi::encoding_utf32_le: return "UTF-32LE";
    case pugi::encoding_utf32_be: return "UTF-32BE";
    case pugi::encoding_latin1: return "ISO-8859-1";
    default: return nullptr;
    }
}

// Whether text, after any byte-order mark and blanks, is XML: it starts with
// "<", in UTF-8 or, with or without a mark, in UTF-16 or UTF-32.
bool LooksLikeXml(std::string_view text) {
    if (const WideText wide = ReadWideText(text); wide.wide) return wide.error.empty() && LooksLikeXml(wide.utf8);
    using namespace std::string_view_literals;
    for (const std::string_view unmarked : {"<\0\0\0"sv, "\0\0\0<"sv, "<\0"sv, "\0<"sv})
        if (text.starts_with(unmarked)) return true;
    // Only the UTF-8 mark is skipped here; wide marks were handled by ReadWholeNumber's sibling
    // ReadWideText above.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return !text.empty() && text.front() == '<';
}

// HH:MM:SS.nnnnnnnnn, to the nearest millisecond.
std::optional<std::int64_t> MatroskaTime(std::string_view text, std::string* error) {
    // Decimals are padded to nine digits and rounded to the nearest millisecond: ".0004999" pads
    // to 000499900 ns, and (499900 + 500000) / 1000000 gives 0 ms, while ".0005" gives 1 ms.
    text = Trimmed(text);
    std::string_view whole = text;
    std::int64_t nanoseconds = 0;
    if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        whole = text.substr(0, point);
        // "10." with no decimals, and more than nine decimals, are refused.
        if (decimals.empty() || decimals.size() > 9) {
            *error = "not a time; write HH:MM:SS.nnnnnnnnn";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < 9; ++i) {
            const char c = i < decimals.size() ? decimals[i] : '0';
            if (c < '0' || c > '9') {
                *error = "not a time; write HH:MM:SS.nnnnnnnnn";
                return std::nullopt;
            }
            nanoseconds = nanoseconds * 10 + (c - '0');
        }
    }
    const ParsedListTime seconds = ParseListTime(whole);
    if (!seconds.milliseconds) {
        *error = seconds.error;
        return std::nullopt;
    }
    return *seconds.milliseconds + (nanoseconds + 500'000) / 1'000'000;
}

}  // namespace

// Reads CHAPTERnn=time and CHAPTERnnNAME=name lines, with keys in any case. byNumber lets a name
// line find its chapter, and a name given before its time is refused. Chapters stay in file order,
// so Checked requires the times to rise in that order.
ChapterResult ParseSimpleChapters(std::string_view text) {
    const WideText wide = ReadWideText(text);
    if (!wide.error.empty()) return Fail(1, wide.error);
    if (wide.wide) text = wide.utf8;
    std::vector<Chapter> chapters;
    std::map<int, std::size_t> byNumber;  // chapter number to its place in `chapters`
    int lastLine = 0;
    for (const TextLine& line : SplitLines(text)) {
        lastLine = line.number;
        if (IsBlank(line.text)) continue;
        const std::size_t equals = line.text.find('=');
        const std::string key = Upper(Trimmed(line.text.substr(0, equals)));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : line.text.substr(equals + 1);
        // Counting begins after the seven letters of "CHAPTER" and runs over the digits that
        // follow.
        std::size_t digits = 7;
        const bool chapter = equals != std::string_view::npos && key.compare(0, 7, "CHAPTER") == 0;
        while (chapter && digits < key.size() && std::isdigit(static_cast<unsigned char>(key[digits]))) ++digits;
        const bool named = chapter && key.compare(digits, std::string::npos, "NAME") == 0;
        // Refuses a line with no "=", any key not starting with "CHAPTER", one with no number,
        // anything after the number other than "NAME", or more than six digits, which keeps stoi
        // inside int: "CHAPTER01X" and "CHAPTER" are refused.
        if (!chapter || digits == 7 || (digits != key.size() && !named) || digits - 7 > 6)
            return Fail(line.number, "not a chapter line; write CHAPTER01=00:00:00.000 or CHAPTER01NAME=Intro");
        // "1" and "01" give the same number, so CHAPTER1 and CHAPTER01 are the same chapter.
        const int number = std::stoi(key.substr(7, digits - 7));
        const std::string label = "chapter " + ChapterNumber(number);
        if (named) {
            const auto found = byNumber.find(number);
            if (found == byNumber.end())
                return Fail(line.number, "the name of " + label + ", whose time is not given before it");
            // A second name line for a chapter replaces the first.
            chapters[found->second].name = std::string(Trimmed(value));
            continue;
        }
        if (byNumber.count(number) > 0)
            return Fail(line.number, label + " is given twice (line " +
                                         std::to_string(chapters[byNumber[number]].line) + ")");
        const std::string_view given = Trimmed(value);
        const ParsedListTime time = ParseListTime(given);
        // The column is that of the value's first byte within its line.
        if (!time.milliseconds)
            return Fail(line.number, "the time of " + label + " " + QuotedExcerpt(given) + " at column " +
                                         std::to_string(ColumnOf(line.text, static_cast<std::size_t>(
                                                                                given.data() - line.text.data()))) +
                                         ": " + time.error);
        byNumber[number] = chapters.size();
        chapters.push_back({*time.milliseconds, {}, line.number});
    }
    return Checked(std::move(chapters), lastLine);
}

ChapterResult ParseMatroskaChapters(std::string_view text) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    // pugixml counts its offsets in the UTF-8 it converted the document to.
    std::string converted;
    if (const char* encoding = EncodingName(parsed.encoding)) {
        converted = ToUtf8(text, encoding).value_or(std::string());
        text = converted;
    }
    if (!parsed)
        return Fail(LineAt(text, parsed.offset), std::string("not well-formed XML: ") + parsed.description() +
                                                     " at column " + std::to_string(ColumnAt(text, parsed.offset)));
    const pugi::xml_node root = document.child("Chapters");
    if (!root) return Fail(1, "not Matroska chapters: no <Chapters> element");
    // Only the first EditionEntry is read.
    const pugi::xml_node edition = root.child("EditionEntry");
    if (!edition) return Fail(LineAt(text, root.offset_debug()), "no <EditionEntry> in <Chapters>");
    std::vector<Chapter> chapters;
    // Only direct ChapterAtom children of that edition are taken.
    for (const pugi::xml_node atom : edition.children("ChapterAtom")) {
        const int line = LineAt(text, atom.offset_debug());
        const pugi::xml_node start = atom.child("ChapterTimeStart");
        if (!start) return Fail(line, "a <ChapterAtom> without <ChapterTimeStart>");
        std::string error;
        const std::optional<std::int64_t> time = MatroskaTime(start.text().get(), &error);
        // The chapter keeps the line of its ChapterTimeStart rather than that of its atom.
        const int timeLine = LineAt(text, start.offset_debug());
        // An element's offset is that of its name, after the "<".
        if (!time)
            return Fail(timeLine, "<ChapterTimeStart> " + QuotedExcerpt(start.text().get()) + " at column " +
                                      std::to_string(ColumnAt(text, start.offset_debug() - 1)) + ": " + error);
        // A missing ChapterDisplay or ChapterString gives pugixml's empty text, hence an empty
        // name.
        const std::string name = atom.child("ChapterDisplay").child("ChapterString").text().get();
        chapters.push_back({*time, std::string(Trimmed(name)), timeLine});
    }
    // The edition's line is passed so that "no chapter in the file" points at the EditionEntry.
    return Checked(std::move(chapters), LineAt(text, edition.offset_debug()));
}

ChapterResult ParseChapters(std::string_view text) {
    return LooksLikeXml(text) ? ParseMatroskaChapters(text) : ParseSimpleChapters(text);
}

}  // namespace cutlist
