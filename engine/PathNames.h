// The program's path helpers, all in one place. Paths people type and the
// names made from them are split at "/" and, as people coming from Windows
// type them, at "\"; a path handed to the system is split at "/" alone, as
// the system splits it (a "\" there is part of a name).
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Where a path is split into folders.
enum class Separators {
    Typed,   // "/" and "\"
    System,  // "/" alone
};

// Where the file name of `path` begins: just after its last separator, or
// 0 when it has none.
std::size_t FileNameStart(const std::string& path, Separators separators = Separators::Typed);
// The text after the last separator; the whole path when it has none.
std::string ExtractFileName(const std::string& path, Separators separators = Separators::Typed);
// The path up to and including its last separator; empty when it has none.
std::string GetDirectoryPart(const std::string& path, Separators separators = Separators::Typed);
// The folder that holds `path`: the text before its last separator, "/"
// for a file in the root folder, "." for a bare name.
std::string FolderOf(const std::string& path, Separators separators = Separators::Typed);
// The extension of the file name of `path` from its last ".", as it is
// written (".AC3"); empty when the name has none.
std::string ExtensionOf(const std::string& path);
// The path from its last separator (included) to the end; empty when it
// has none.
std::string GetFileNamePart(const std::string& path);
// `path` without the extension of its file name: cut at the last "." of the
// file name, never inside a folder name ("/a.b/c" stays "/a.b/c").
std::string WithoutExtension(const std::string& path);
// The path of `name` in `folder`: a "/" goes between them unless the
// folder text already ends in one.
std::string PathInFolder(const std::string& folder, const std::string& name);
// `path` as a whole path, for the system: the current folder put in front
// of a relative one (its leading "./" dropped), nothing else changed, so
// that its links and ".." mean what the user's shell meant. `path` as it is
// when the current folder cannot be had.
std::string WholePath(const std::string& path);
// A folder ending in "/".
std::string FolderWithSeparator(const std::string& folder);

}  // namespace engine
