// The strip's levels kept between runs: one file per source in the cache
// folder (`$XDG_CACHE_HOME/quorvane/levels`, else `~/.cache/quorvane/levels`),
// named after the source's path and identity and holding both, so that a
// source opened again shows its levels at once. A file that does not match
// the source, is cut short or is not a cache file is ignored (and replaced
// by the next save); a save writes a temporary file beside it and renames it
// into place, and never replaces anything that is not a regular file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "application/StripLevels.h"
#include "engine/FileIdentity.h"

namespace application {

// The folder of the levels cache in the user's cache folder `cacheHome`;
// empty when there is none.
std::string LevelsCacheFolder(const std::string& cacheHome);

// The cache file of the source at `path` with `identity`.
std::string LevelsCacheFile(const std::string& folder, const std::string& path, const engine::FileIdentity& identity);

struct CachedLevels {
    std::int64_t sliceTicks = 0;
    bool loudness = false;
    std::vector<LevelSums> sums;
};

// The levels kept for the source, or nothing when there are none that
// match it: no file, another source's, another slice length, a file cut
// short or not a cache file at all.
std::optional<CachedLevels> LoadLevels(const std::string& folder, const std::string& path,
                                       const engine::FileIdentity& identity, std::int64_t sliceTicks);

// Keeps `levels` for the source, making the folder as needed. False when
// it could not (the folder, the write, the cache file's place holding
// something that is not a regular file).
bool SaveLevels(const std::string& folder, const std::string& path, const engine::FileIdentity& identity,
                const CachedLevels& levels);

}  // namespace application
