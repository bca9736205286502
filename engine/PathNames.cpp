#include "engine/PathNames.h"

namespace engine {

std::size_t FileNameStart(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string ExtractFileName(const std::string& path) { return path.substr(FileNameStart(path)); }

std::string GetDirectoryPart(const std::string& path) { return path.substr(0, FileNameStart(path)); }

std::string GetFileNamePart(const std::string& path) {
    const std::size_t start = FileNameStart(path);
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

std::string FolderWithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

}  // namespace engine
