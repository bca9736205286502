#include "platform/posix/IniProfileStore.h"

#include <glib.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/XdgSystemInfo.h"

namespace platform {
namespace {

// Values go in and come out raw (g_key_file_set_value/get_value), never
// through g_key_file_set_string/get_string. Those escape backslashes and
// leading blanks, while the files earlier versions wrote hold every value
// verbatim after the '=': a folder ending in a backslash would read back as
// an invalid escape, one containing "\s" would gain a blank. Raw values keep
// the files of either version readable by the other.
//
// GKeyFile's parser is also stricter than the hand-edited files it may meet:
// a single line it does not accept (a ';' note, "[Option] words") fails the
// whole file, and it drops the blanks after '=' that earlier versions kept
// as part of the value. So the text is first scanned by the rules earlier
// versions read it with; only lines GKeyFile parses to the same group and
// key reach it, and each value is then set again from its raw line.

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

bool IsBlank(char c) { return g_ascii_isspace(c); }

bool IsGroupName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c == '[' || c == ']' || g_ascii_iscntrl(c)) return false;
    return true;
}

// GKeyFile trims blanks around a key, reads "key[xx]" as a translation and a
// line starting with '#' as a note; earlier versions also skipped ';' lines.
// Keys like these could not be found again as written.
bool IsKeyName(std::string_view key) {
    if (key.empty() || IsBlank(key.front()) || IsBlank(key.back()) || key.front() == '#' ||
        key.front() == ';')
        return false;
    for (char c : key)
        if (c == '[' || c == ']' || c == '=' || g_ascii_iscntrl(c)) return false;
    return true;
}

struct RawValue {
    std::string group, key, value;
};

struct ScannedFile {
    std::string text;              // what GKeyFile is given to parse
    std::vector<RawValue> values;  // every value the program can read, verbatim
};

ScannedFile Scan(std::string_view contents) {
    ScannedFile scanned;
    std::set<std::pair<std::string, std::string>> seen;
    std::optional<std::string> group;  // none before the first group or under a name GKeyFile refuses
    while (!contents.empty()) {
        const auto end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        // A CR before the end of a line is part of the line ending, however
        // many a file picked up on its travels: no value can end in one.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) continue;  // nothing a C string could carry

        if (line.empty() || line.front() == '#') {
            // Kept, so notes written by hand survive the program's writes.
            scanned.text.append(line).append("\n");
        } else if (line.front() == '[') {
            const auto close = line.find(']');
            // An unclosed bracket leaves the values below in the group before
            // it, as earlier versions read them.
            if (close == std::string_view::npos) continue;
            // Words after the ']' are ignored, as before.
            const std::string_view name = line.substr(1, close - 1);
            group = IsGroupName(name) ? std::optional<std::string>(name) : std::nullopt;
            if (group) scanned.text.append("[").append(name).append("]\n");
        } else if (const auto eq = line.find('='); eq != std::string_view::npos && group) {
            std::string key(line.substr(0, eq));
            // Of a key given twice the first counts, as it did before.
            if (!IsKeyName(key) || !seen.emplace(*group, key).second) continue;
            std::string value(line.substr(eq + 1));
            scanned.text.append(key).append("=").append(value).append("\n");
            scanned.values.push_back({*group, std::move(key), std::move(value)});
        }
        // Anything else (';' notes, lines without '=', values before the
        // first group) was never read and is left out.
    }
    return scanned;
}

// The settings file; an empty one when there is none, and null when it
// exists but cannot be read.
KeyFile Load(const std::string& path) {
    gchar* data = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &data, &length, &error)) {
        const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        g_error_free(error);
        return missing ? KeyFile(g_key_file_new()) : nullptr;
    }
    const ScannedFile scanned = Scan(std::string_view(data, length));
    g_free(data);

    KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), scanned.text.data(), scanned.text.size(),
                                   G_KEY_FILE_KEEP_COMMENTS, nullptr)) {
        // Not expected after the scan; should it happen, only the notes and
        // the layout are lost, as the values are all set below.
        file.reset(g_key_file_new());
    }
    for (const auto& raw : scanned.values)
        g_key_file_set_value(file.get(), raw.group.c_str(), raw.key.c_str(), raw.value.c_str());
    return file;
}

std::optional<std::string> Find(const std::string& path, const std::string& section,
                                const std::string& key) {
    // Names no value can be written under have none: GLib would read them
    // only up to a NUL, and find the value of a shorter name.
    if (path.empty() || !IsGroupName(section) || !IsKeyName(key)) return std::nullopt;
    const KeyFile file = Load(path);
    if (!file) return std::nullopt;
    gchar* value = g_key_file_get_value(file.get(), section.c_str(), key.c_str(), nullptr);
    if (value == nullptr) return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
}

}  // namespace

IniProfileStore::IniProfileStore(std::string configHome, std::string applicationName)
    : configHome_(std::move(configHome)), applicationName_(std::move(applicationName)) {}

std::string IniProfileStore::DefaultConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    auto home = XdgSystemInfo::FindHomeFolder();
    return home ? *home + "/.config" : std::string();
}

void IniProfileStore::SetRegistryKey(const std::string& company) {
    folder_ = configHome_ + "/" + company;
    path_ = folder_ + "/" + applicationName_ + ".ini";
}

std::string IniProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                              const std::string& defaultValue) {
    return Find(path_, section, key).value_or(defaultValue);
}

bool IniProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                         const std::string& value) {
    if (path_.empty() || !IsGroupName(section) || !IsKeyName(key) ||
        value.find_first_of(std::string_view("\n\0", 2)) != std::string::npos || value.ends_with('\r'))
        return false;
    // Read afresh, so values another running copy wrote since are kept.
    const KeyFile file = Load(path_);
    if (!file) return false;
    g_key_file_set_value(file.get(), section.c_str(), key.c_str(), value.c_str());
    if (g_mkdir_with_parents(folder_.c_str(), 0700) != 0) return false;
    // Written to a temporary file beside it and renamed over it; the
    // temporary file is removed again when that fails.
    return g_key_file_save_to_file(file.get(), path_.c_str(), nullptr);
}

std::uint32_t IniProfileStore::GetProfileInt(const std::string& section, const std::string& key,
                                             std::uint32_t defaultValue) {
    // Not g_key_file_get_uint64: it refuses trailing text and signs, which
    // earlier versions accepted. The rules stay: leading decimal digits after
    // optional blanks and sign, the default when there are none or they
    // overflow a 64-bit number, anything else wrapped to 32 bits.
    auto text = Find(path_, section, key);
    if (!text) return defaultValue;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text->c_str(), &end, 10);
    if (end == text->c_str() || errno != 0) return defaultValue;
    return static_cast<std::uint32_t>(value);
}

bool IniProfileStore::WriteProfileInt(const std::string& section, const std::string& key,
                                      std::uint32_t value) {
    return WriteProfileString(section, key, std::to_string(value));
}

}  // namespace platform
