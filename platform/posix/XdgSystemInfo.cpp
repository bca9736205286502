/*
 * Finds the folders a desktop program relies on: home from $HOME or else the password database,
 * music from the XDG user-dirs.dirs file, else ~/Music, else home, and the executable's folder
 * from /proc/self/exe. Each lookup reads the environment and files when called.
 */
#include "platform/posix/XdgSystemInfo.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

#include "platform/posix/IniProfileStore.h"

namespace platform {
namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_MUSIC_DIR="$HOME/Music" from user-dirs.dirs, with $HOME expanded.
std::optional<std::string> ReadUserDirsMusic(const std::string& home) {
    // Empty when no home folder is known, so there is no user-dirs.dirs to read.
    std::string configHome = IniProfileStore::DefaultConfigHome();
    if (configHome.empty()) return std::nullopt;
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_MUSIC_DIR=";
    while (std::getline(in, line)) {
        // A matching line whose value is neither absolute nor $HOME-based is skipped, and later
        // lines are still tried.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/u, "$HOME/Music/" becomes /home/u/Music/, which the trim below turns
        // into /home/u/Music; a lone "/" is kept.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // A music folder equal to the home folder means "none" in XDG terms,
        // but the rule then falls back to the home folder all the same.
        return value;
    }
    return std::nullopt;
}

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink neither adds a NUL nor reports truncation, so a result that fills the buffer is
        // retried with twice the room.
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

XdgSystemInfo::XdgSystemInfo(std::string applicationName)
    : applicationName_(std::move(applicationName)) {}

std::optional<std::string> XdgSystemInfo::FindHomeFolder() {
    const char* home = std::getenv("HOME");
    std::string value;
    // An unset or relative $HOME falls through to this user's password entry.
    if (home != nullptr && home[0] == '/') {
        value = home;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr &&
                                                        pw->pw_dir[0] == '/') {
        value = pw->pw_dir;
    } else {
        return std::nullopt;
    }
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
}

std::string XdgSystemInfo::ExecutableFolder() const {
    std::string path = ExecutablePath();
    auto slash = path.rfind('/');
    // Keeps the trailing slash, so /opt/app/bin/prog gives /opt/app/bin/; an unknown path gives
    // "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string XdgSystemInfo::InstalledDataFolder() const {
    // A share folder one level above the executable's; empty when it does not exist.
    std::string folder = ExecutableFolder() + "../share/quorvane/";
    return IsFolder(folder) ? folder : std::string();
}

std::optional<std::string> XdgSystemInfo::MusicFolder() const {
    auto home = FindHomeFolder();
    if (!home) return std::nullopt;
    if (auto music = ReadUserDirsMusic(*home)) return music;
    if (IsFolder(*home + "/Music")) return *home + "/Music";
    return home;
}

// Seconds since the epoch, as std::time reports them.
std::int64_t XdgSystemInfo::Now() const { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace platform
