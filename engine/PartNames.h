// Names of the outputs of the splits: the source's name, an underscore, the
// part number with as many digits as the count of parts has (so that the
// names sort in order: 10 parts are _00 to _09), and the extension.
// Paths are split at "/" and, as Windows users type them, at "\".
#pragma once
#include <cstddef>
#include <string>

#include "engine/FrameHeader.h"

namespace engine {

// Where the file name of `path` begins: just after its last "/" or "\", or
// 0 when it has neither.
std::size_t FileNameStart(const std::string& path);
// The file name of `path`: the text after its last separator.
std::string FileNameOf(const std::string& path);
// `path` without the extension of its file name: cut at the last "." of the
// file name, never inside a folder name ("/a.b/c" stays "/a.b/c").
std::string WithoutExtension(const std::string& path);

// The extension the outputs of a source get: ".ac3" for AC3; for E-AC3 the
// source's own when it is ".ec3", ".eac3" or ".ac3", else ".ec3".
std::string OutputExtension(Syntax syntax, const std::string& sourcePath);

// Decimal digits of `count`: the width of the part numbers.
int PartNumberDigits(long long count);

// The file name of part `part` of `count` of the source at `sourcePath`:
// "/music/film.ac3", 7 of 10 gives "film_07.ac3".
std::string PartFileName(const std::string& sourcePath, long long part, long long count,
                         const std::string& extension);

// The path of `name` in `folder`: a "/" goes between them unless the
// folder text already ends in one.
std::string PathInFolder(const std::string& folder, const std::string& name);

}  // namespace engine
