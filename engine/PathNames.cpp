/*
 * Splits path strings without touching the file system: FileNameStart finds where the file name
 * begins, and the other helpers cut at that point. ExtensionOf and WithoutExtension ignore any dot
 * before it. WholePath is the only helper that asks the system anything, and only for the current
 * folder.
 */
#include "engine/PathNames.h"

#include <filesystem>
#include <system_error>

namespace engine {

std::size_t FileNameStart(const std::string& path, Separators separators) {
    const auto separator = path.find_last_of(separators == Separators::Typed ? "/\\" : "/");
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string ExtractFileName(const std::string& path, Separators separators) {
    return path.substr(FileNameStart(path, separators));
}

std::string GetDirectoryPart(const std::string& path, Separators separators) {
    return path.substr(0, FileNameStart(path, separators));
}

std::string FolderOf(const std::string& path, Separators separators) {
    const std::size_t start = FileNameStart(path, separators);
    if (start == 0) return ".";
    // A start of 1 means the only separator is the leading one: "/a" gives "/", while "a/b" gives
    // "a".
    return start == 1 ? path.substr(0, 1) : path.substr(0, start - 1);
}

std::string ExtensionOf(const std::string& path) {
    const auto dot = path.rfind('.');
    // A dot before the file name's start belongs to a folder: in "/a.b/c" the dot is at 2 and the
    // name starts at 5, so the result is empty.
    if (dot == std::string::npos || dot < FileNameStart(path)) return {};
    return path.substr(dot);
}

std::string GetFileNamePart(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    // The separator is kept: "/x/y.ac3" gives "/y.ac3".
    return start == 0 ? std::string() : path.substr(start - 1);
}

std::string WithoutExtension(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || dot < FileNameStart(path)) return path;
    return path.substr(0, dot);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string WholePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return path;
    std::string relative = path;
    while (relative.size() > 2 && relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
    return (folder / relative).string();
}

std::string FolderWithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

}  // namespace engine
