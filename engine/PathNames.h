// The program's path helpers, all in one place. Paths are split at "/" and,
// as people coming from Windows type them, at "\".
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Where the file name of `path` begins: just after its last "/" or "\", or
// 0 when it has neither.
std::size_t FileNameStart(const std::string& path);
// The text after the last separator; the whole path when it has none.
std::string ExtractFileName(const std::string& path);
// The path up to and including its last separator; empty when it has none.
std::string GetDirectoryPart(const std::string& path);
// The path from its last separator (included) to the end; empty when it
// has none.
std::string GetFileNamePart(const std::string& path);
// `path` without the extension of its file name: cut at the last "." of the
// file name, never inside a folder name ("/a.b/c" stays "/a.b/c").
std::string WithoutExtension(const std::string& path);
// The path of `name` in `folder`: a "/" goes between them unless the
// folder text already ends in one.
std::string PathInFolder(const std::string& folder, const std::string& name);
// A folder ending in "/".
std::string FolderWithSeparator(const std::string& folder);

}  // namespace engine
