/*
 * Builds the file names of outputs: the extension a source's outputs get, numbered part names,
 * names made from text people typed, and the name of a repaired copy. Every builder ends in
 * CutToFit, which shortens the stem so the whole name stays within kFileNameMax bytes without
 * splitting a UTF-8 sequence. Names from typed text go through SafeStem, which replaces refused
 * characters and trims spaces and dots before and after the cut. Part and segment numbers are
 * padded by PaddedNumber to the digit count of the total.
 */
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
    // The comparison is made in lower case, but the extension comes back as written, so ".EAC3"
    // stays ".EAC3".
    return lower == ".ec3" || lower == ".eac3" || lower == ".ac3" ? extension : std::string();
}

bool IsTrimmed(char c) { return c == ' ' || c == '.'; }

// `text` cut to at most `room` bytes, never inside a UTF-8 sequence.
std::string CutToFit(std::string text, std::size_t room) {
    if (text.size() <= room) return text;
    std::size_t keep = room;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    text.resize(keep);
    return text;
}

// `number` with zeros in front up to the digits of `count`.
std::string PaddedNumber(long long number, long long count) {
    std::string text = std::to_string(number);
    const auto digits = static_cast<std::size_t>(PartNumberDigits(count));
    // For 7 of 10, count has 2 digits, so "7" becomes "07"; a number already as wide as the count,
    // or wider, is left alone.
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

}  // namespace

std::string OutputExtension(Syntax syntax, const std::string& sourcePath) {
    if (syntax == Syntax::Ac3) return ".ac3";
    const std::string extension = StreamExtensionOf(sourcePath);
    return extension.empty() ? ".ec3" : extension;
}

bool HasStreamExtension(const std::string& path) { return !StreamExtensionOf(path).empty(); }

int PartNumberDigits(long long count) { return static_cast<int>(std::to_string(count).size()); }

std::string FittedFileName(const std::string& stem, const std::string& suffix, const std::string& extension) {
    const std::size_t tail = suffix.size() + extension.size();
    // When the suffix and extension alone take kFileNameMax bytes or more, the stem gets no room
    // and only suffix plus extension are returned.
    return CutToFit(stem, tail < kFileNameMax ? kFileNameMax - tail : 0) + suffix + extension;
}

std::string PartFileName(const std::string& sourcePath, long long part, long long count,
                         const std::string& extension) {
    return FittedFileName(ExtractFileName(WithoutExtension(sourcePath)), "_" + PaddedNumber(part, count), extension);
}

namespace {

// `name` with what a file name may not hold replaced, trimmed at either
// end, and cut to `room` bytes; empty when nothing is left.
std::string SafeStem(const std::string& name, std::size_t room) {
    std::string safe;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool refused =
            byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        // Each refused byte becomes one "_". Bytes of 0x80 and above pass, so UTF-8 sequences
        // reach CutToFit whole.
        safe += refused ? '_' : c;
    }
    while (!safe.empty() && IsTrimmed(safe.back())) safe.pop_back();
    std::size_t begin = 0;
    while (begin < safe.size() && IsTrimmed(safe[begin])) ++begin;
    safe.erase(0, begin);
    safe = CutToFit(std::move(safe), room);
    while (!safe.empty() && IsTrimmed(safe.back())) safe.pop_back();
    return safe;
}

}  // namespace

std::string SafeFileName(const std::string& name, const std::string& extension) {
    // An extension that fills the limit leaves no room for a stem, so the result is empty, the
    // same as for a name that cleans to nothing.
    if (extension.size() >= kFileNameMax) return {};
    const std::string stem = SafeStem(name, kFileNameMax - extension.size());
    return stem.empty() ? stem : stem + extension;
}

std::string NumberedFileName(const std::string& name, long long number, long long count,
                             const std::string& extension) {
    const std::string prefix = PaddedNumber(number, count) + " ";
    if (prefix.size() + extension.size() >= kFileNameMax) return {};
    const std::string stem = SafeStem(name, kFileNameMax - prefix.size() - extension.size());
    return stem.empty() ? stem : prefix + stem + extension;
}

std::string RepairedFileName(Syntax syntax, const std::string& sourcePath) {
    const std::string name = ExtractFileName(sourcePath);
    const std::string stem = WithoutExtension(name);
    // A stem shorter than the name means the name had an extension; it is kept as written.
    const std::string extension = stem.size() < name.size() ? name.substr(stem.size()) : OutputExtension(syntax, name);
    return stem + "_repaired" + extension;
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    return WithoutExtension(path) + extension;
}

}  // namespace engine
