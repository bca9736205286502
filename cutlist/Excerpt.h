// Input as messages quote it: a short excerpt, never the whole of a field
// or an argument that may be megabytes long, and where it stands in its
// line. Every message that quotes what the user gave (a cut list's or a
// chapter file's field, a time typed on the command line) quotes it
// through these.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cutlist {

// The most characters of input a message quotes.
inline constexpr std::size_t kExcerptCharacters = 40;

// `text` as a message shows it: its first kExcerptCharacters characters
// followed by "..." when it is longer, cut between UTF-8 characters, with
// control characters shown as '?' so that nothing quoted can move a
// terminal's cursor or start a new line.
std::string Excerpt(std::string_view text);

// The same in double quotes: "Intro", "00:61:00.000 and so o...".
std::string QuotedExcerpt(std::string_view text);

// The column, from 1 and in UTF-8 characters, of the byte `offset` of
// `line`.
int ColumnOf(std::string_view line, std::size_t offset);

}  // namespace cutlist
