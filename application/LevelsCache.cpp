#include "application/LevelsCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace application {
namespace {

// The format's number goes up when the levels of a source would come out
// differently: 2 since damaged frames hold their time, which moves every
// slice after them in a damaged source.
constexpr char kMagic[8] = {'Q', 'V', 'L', 'E', 'V', 'E', 'L', '2'};

// The fixed part of a cache file, before the path and the slices.
struct Header {
    char magic[8];
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t size;
    std::int64_t modifiedNs;
    std::int64_t sliceTicks;
    std::int64_t slices;
    std::uint32_t pathBytes;
    std::uint32_t loudness;
};

// A slice as stored, with no padding.
struct StoredSlice {
    float peak;
    float loudnessLufs;
    double squares;
    std::int64_t samples;
};
static_assert(sizeof(StoredSlice) == 24);

// FNV-1a, 64 bits, of the bytes of `text`, folded into `hash`.
std::uint64_t Fnv(std::uint64_t hash, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 0x100000001b3ULL;
    return hash;
}

bool MakeFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ReadAll(int fd, void* data, std::size_t bytes) {
    auto* p = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::read(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

Header HeaderOf(const std::string& path, const engine::FileIdentity& identity, std::int64_t sliceTicks,
                std::int64_t slices, bool loudness) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.device = static_cast<std::uint64_t>(identity.device);
    header.inode = static_cast<std::uint64_t>(identity.inode);
    header.size = identity.size;
    header.modifiedNs = identity.modifiedNs;
    header.sliceTicks = sliceTicks;
    header.slices = slices;
    header.pathBytes = static_cast<std::uint32_t>(path.size());
    header.loudness = loudness ? 1 : 0;
    return header;
}

// The number of slices a file of `fileBytes` with `header` holds: exactly
// what is left after the header and the path, and no more than the source
// has bytes (a unit takes at least one). Nothing when the header's count
// disagrees. Every size is compared by division, so no count read from the
// file can wrap the arithmetic.
std::optional<std::size_t> StoredSlices(const Header& header, std::int64_t fileBytes, std::int64_t sourceBytes) {
    if (header.slices < 0 || fileBytes < 0) return std::nullopt;
    const auto bytes = static_cast<std::uint64_t>(fileBytes);
    const std::uint64_t fixed = sizeof header + std::uint64_t{header.pathBytes};
    if (bytes < fixed || (bytes - fixed) % sizeof(StoredSlice) != 0) return std::nullopt;
    const std::uint64_t slices = (bytes - fixed) / sizeof(StoredSlice);
    if (slices != static_cast<std::uint64_t>(header.slices) || header.slices > std::max<std::int64_t>(sourceBytes, 0))
        return std::nullopt;
    return static_cast<std::size_t>(slices);
}

}  // namespace

std::string LevelsCacheFolder(const std::string& cacheHome) {
    return cacheHome.empty() ? std::string() : cacheHome + "/quorvane/levels";
}

std::string LevelsCacheFile(const std::string& folder, const std::string& path, const engine::FileIdentity& identity) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    hash = Fnv(hash, path.data(), path.size());
    const std::uint64_t fields[] = {static_cast<std::uint64_t>(identity.device),
                                    static_cast<std::uint64_t>(identity.inode),
                                    static_cast<std::uint64_t>(identity.size),
                                    static_cast<std::uint64_t>(identity.modifiedNs)};
    hash = Fnv(hash, fields, sizeof fields);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.levels", static_cast<unsigned long long>(hash));
    return folder + "/" + name;
}

std::optional<CachedLevels> LoadLevels(const std::string& folder, const std::string& path,
                                       const engine::FileIdentity& identity, std::int64_t sliceTicks) {
    if (folder.empty()) return std::nullopt;
    const std::string file = LevelsCacheFile(folder, path, identity);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<CachedLevels> levels;
    struct stat info {};
    Header header{};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAll(fd, &header, sizeof header)) {
        const Header expected = HeaderOf(path, identity, sliceTicks, header.slices, header.loudness != 0);
        const std::optional<std::size_t> slices = StoredSlices(header, info.st_size, identity.size);
        if (std::memcmp(&header, &expected, sizeof header) == 0 && slices) {
            // The header matched, so the path is the length of the one asked
            // about, and the file holds every slice it counts.
            std::string storedPath(header.pathBytes, '\0');
            std::vector<StoredSlice> stored(*slices);
            if (ReadAll(fd, storedPath.data(), storedPath.size()) && storedPath == path &&
                ReadAll(fd, stored.data(), stored.size() * sizeof(StoredSlice))) {
                CachedLevels result;
                result.sliceTicks = header.sliceTicks;
                result.loudness = header.loudness != 0;
                result.sums.reserve(stored.size());
                for (const StoredSlice& s : stored) result.sums.push_back({s.peak, s.squares, s.samples, s.loudnessLufs});
                levels = std::move(result);
            }
        }
    }
    ::close(fd);
    return levels;
}

bool SaveLevels(const std::string& folder, const std::string& path, const engine::FileIdentity& identity,
                const CachedLevels& levels) {
    if (folder.empty() || !MakeFolders(folder)) return false;
    const std::string file = LevelsCacheFile(folder, path, identity);
    // Only a regular file, or nothing, is replaced.
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    std::string temporary = file + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const Header header =
        HeaderOf(path, identity, levels.sliceTicks, static_cast<std::int64_t>(levels.sums.size()), levels.loudness);
    std::vector<StoredSlice> stored;
    stored.reserve(levels.sums.size());
    for (const LevelSums& s : levels.sums) stored.push_back({s.peak, s.loudnessLufs, s.squares, s.samples});
    bool written = WriteAll(fd, &header, sizeof header) && WriteAll(fd, path.data(), path.size()) &&
                   WriteAll(fd, stored.data(), stored.size() * sizeof(StoredSlice));
    written = ::close(fd) == 0 && written;
    if (written && ::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) written = false;
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace application
