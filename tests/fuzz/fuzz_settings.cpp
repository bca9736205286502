// The settings file as it may be found on disk, written by hand or by
// anything: every key read back as a string and a number, then each value
// written again and read again. A value read back is the value written; a
// write changes no other value; reading never fails.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/IniProfileStore.h"
#include "FuzzCheck.h"

namespace {

// The fuzzer's own folder, made once and removed when it exits.
// Kept for the whole run: the folder is removed at exit, after the
// statics are gone.
const std::string& ConfigHome() {
    static const std::string* home = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-fuzz-settings-XXXXXX").string();
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        std::atexit([] { std::filesystem::remove_all(ConfigHome()); });
        return new std::string(pattern);
    }();
    return *home;
}

constexpr char kMissing[] = "\x01missing";

using Names = std::vector<std::pair<std::string, std::string>>;

// Every section and key the text could be naming, whether or not the store
// accepts them, and the program's own.
Names NamesIn(std::string_view text) {
    std::set<std::pair<std::string, std::string>> names = {
        {"Settings", "output_cut_file"}, {"Settings", "parts"}, {"Settings", "Language"}};
    std::string section = "Settings";
    while (!text.empty() && names.size() < 24) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with('[')) {
            section = std::string(line.substr(1, line.find(']') == std::string_view::npos ? std::string_view::npos
                                                                                          : line.find(']') - 1));
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            names.emplace(section, std::string(line.substr(0, eq)));
        }
    }
    return Names(names.begin(), names.end());
}

std::map<std::pair<std::string, std::string>, std::string> ReadAll(platform::IniProfileStore& store,
                                                                   const Names& names) {
    std::map<std::pair<std::string, std::string>, std::string> values;
    for (const auto& [section, key] : names) {
        values[{section, key}] = store.GetProfileString(section, key, kMissing);
        store.GetProfileInt(section, key, 7);
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    platform::IniProfileStore store(ConfigHome(), "Quorvane");
    store.SetRegistryKey("Fuzz");
    std::filesystem::create_directories(ConfigHome() + "/Fuzz");
    {
        std::ofstream out(store.FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Names names = NamesIn(text);

    auto values = ReadAll(store, names);
    // Reading twice gives the same.
    CHECK(ReadAll(store, names) == values);

    for (const auto& [name, value] : values) {
        if (value == kMissing) continue;
        // A value that was read is one the file can hold: writing it back
        // succeeds and reads back the same, and every other value stays.
        CHECK(store.WriteProfileString(name.first, name.second, value));
        CHECK(store.GetProfileString(name.first, name.second, kMissing) == value);
    }
    CHECK(ReadAll(store, names) == values);

    // A new value under each name: read back exactly; the others unchanged.
    for (const auto& [name, value] : values) {
        const std::string fresh = value == kMissing ? "\\ fresh; =value " : value + " \\";
        if (!store.WriteProfileString(name.first, name.second, fresh)) continue;
        CHECK(store.GetProfileString(name.first, name.second, kMissing) == fresh);
        values[name] = fresh;
        CHECK(ReadAll(store, names) == values);
        break;
    }
    return 0;
}
