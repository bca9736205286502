/*
 * Shortens user input for messages and finds the column of a byte. Both count UTF-8 characters by
 * their lead bytes, so a character is never split.
 */
#include "cutlist/Excerpt.h"

namespace cutlist {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string Excerpt(std::string_view text) {
    std::string excerpt;
    std::size_t characters = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        // Only lead bytes are counted, and the loop stops at the lead byte of the 41st character,
        // so the 40th keeps its continuation bytes.
        if (!IsContinuation(c) && characters++ == kExcerptCharacters) break;
        const auto byte = static_cast<unsigned char>(c);
        excerpt += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (at < text.size()) excerpt += "...";
    return excerpt;
}

std::string QuotedExcerpt(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

int ColumnOf(std::string_view line, std::size_t offset) {
    int column = 1;
    for (std::size_t at = 0; at < offset && at < line.size(); ++at)
        if (!IsContinuation(line[at])) ++column;
    return column;
}

}  // namespace cutlist
