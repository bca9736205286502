#include "engine/PartNames.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/PathNames.h"

namespace engine {

namespace {

// The extension of the file name of `path` when it is one a stream goes
// by (".ac3", ".ec3", ".eac3", in any case), as it is written.
std::string StreamExtensionOf(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == ".ec3" || lower == ".eac3" || lower == ".ac3" ? extension : std::string();
}

}  // namespace

std::string OutputExtension(Syntax syntax, const std::string& sourcePath) {
    if (syntax == Syntax::Ac3) return ".ac3";
    const std::string extension = StreamExtensionOf(sourcePath);
    return extension.empty() ? ".ec3" : extension;
}

bool HasStreamExtension(const std::string& path) { return !StreamExtensionOf(path).empty(); }

int PartNumberDigits(long long count) { return static_cast<int>(std::to_string(count).size()); }

std::string PartFileName(const std::string& sourcePath, long long part, long long count,
                         const std::string& extension) {
    std::string number = std::to_string(part);
    const auto digits = static_cast<std::size_t>(PartNumberDigits(count));
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return ExtractFileName(WithoutExtension(sourcePath)) + "_" + number + extension;
}

std::string SafeFileName(const std::string& name, const std::string& extension) {
    constexpr std::size_t kNameMax = 255;
    std::string safe;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool refused = byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        safe += refused ? '_' : c;
    }
    const auto isTrimmed = [](char c) { return c == ' ' || c == '.'; };
    while (!safe.empty() && isTrimmed(safe.back())) safe.pop_back();
    std::size_t begin = 0;
    while (begin < safe.size() && isTrimmed(safe[begin])) ++begin;
    safe.erase(0, begin);
    if (safe.empty() || extension.size() >= kNameMax) return {};
    std::size_t keep = std::min(safe.size(), kNameMax - extension.size());
    while (keep > 0 && keep < safe.size() && (static_cast<unsigned char>(safe[keep]) & 0xC0) == 0x80) --keep;
    safe.resize(keep);
    while (!safe.empty() && isTrimmed(safe.back())) safe.pop_back();
    return safe.empty() ? safe : safe + extension;
}

std::string RepairedFileName(Syntax syntax, const std::string& sourcePath) {
    const std::string name = ExtractFileName(sourcePath);
    const std::string stem = WithoutExtension(name);
    const std::string extension = stem.size() < name.size() ? name.substr(stem.size()) : OutputExtension(syntax, name);
    return stem + "_repaired" + extension;
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    return WithoutExtension(path) + extension;
}

}  // namespace engine
