// Names of the outputs: the extension a source's outputs get, and the
// numbered names of the parts of a split: the source's name, an underscore,
// the part number with as many digits as the count of parts has (so that
// the names sort in order: 10 parts are _00 to _09), and the extension.
#pragma once
#include <cstddef>
#include <string>

#include "engine/FrameHeader.h"

namespace engine {

// ".ac3" for AC3; for E-AC3 the source's own extension when it is ".ec3",
// ".eac3" or ".ac3", else ".ec3".
std::string OutputExtension(Syntax syntax, const std::string& sourcePath);

// Whether the file name of `path` ends in ".ac3", ".ec3" or ".eac3", in
// any case.
bool HasStreamExtension(const std::string& path);

// Decimal digits of `count`: the width of the part numbers.
int PartNumberDigits(long long count);

// The longest file name, in bytes, that the file systems outputs go to
// take (NAME_MAX of Linux's). Every name an output is given fits it.
inline constexpr std::size_t kFileNameMax = 255;

// The file name of part `part` of `count` of the source at `sourcePath`:
// "/music/film.ac3", 7 of 10 gives "film_07.ac3". A source's name too
// long for the number is cut short in front of it, never inside a UTF-8
// sequence, so that the part's name fits kFileNameMax.
std::string PartFileName(const std::string& sourcePath, long long part, long long count,
                         const std::string& extension);

// `name` (a segment's or a chapter's, as people typed it) made fit to be
// a file name with `extension` after it: "/", "\\", control characters and
// the signs other systems refuse (: * ? " < > |) become "_"; spaces and
// dots at either end go (a leading dot would hide the file); it is cut,
// never inside a UTF-8 sequence, so that the whole name stays within
// kFileNameMax bytes. Empty when nothing is left.
std::string SafeFileName(const std::string& name, const std::string& extension);

// The file name of a segment with a name, which keeps its place in the
// list in front: number `number` (from 1) of `count` padded with zeros to
// the digits of `count`, a space, then `name` as SafeFileName makes it, cut
// shorter where the number needs the room: 2 of 12 named "Part two" gives
// "02 Part two.ac3". Empty when the name leaves nothing.
std::string NumberedFileName(const std::string& name, long long number, long long count,
                             const std::string& extension);

// `stem` + `suffix` + `extension`, with `stem` cut short, never inside a
// UTF-8 sequence, so that the whole fits kFileNameMax bytes.
std::string FittedFileName(const std::string& stem, const std::string& suffix, const std::string& extension);
// The file name a repaired copy of the source at `sourcePath` is offered
// under: "/music/film.ac3" gives "film_repaired.ac3". The source's own
// extension is kept; a source without one gets OutputExtension's.
std::string RepairedFileName(Syntax syntax, const std::string& sourcePath);

// `path` with its file name's extension replaced by `extension` ("cut1"
// and "cut1.mp2" give "cut1.ac3", "cut.1.ac3" stays).
std::string WithExtension(const std::string& path, const std::string& extension);

}  // namespace engine
