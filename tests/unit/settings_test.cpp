// The stored output locations: the settings file, the defaults and where
// they come from on each kind of platform, and the path helpers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "DialogHarness.h"
#include "engine/PathNames.h"
#include "res/ResourceIds.h"

namespace {

// Returns the whole file as raw bytes; binary mode keeps "\r" and non-UTF-8 bytes as they are, and
// a path that cannot be opened gives an empty string because both iterators are at the end from
// the start.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder with their kinds, sorted.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    // is_symlink is asked first, so is_directory, which follows links, is never asked about a
    // link, such as the link to itself made in the unreadable-file test below.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string() +
                        (entry.is_symlink() ? "@" : entry.is_directory() ? "/" : ""));
    // directory_iterator gives no set order, so sorting lets two listings of the same folder
    // compare equal.
    std::sort(names.begin(), names.end());
    return names;
}

// Either '/' or '\\' counts as a separator and only the last one splits. The directory part runs
// up to and including it, and the file-name part starts at it, so "/home/u/clip1.ac3" gives
// "/home/u/" and "/clip1.ac3". A path without a separator gives two empty parts, and a '.' before
// the separator plays no part.
TEST(PathParts, SplitAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
    } cases[] = {
        {"/home/u/clip1.ac3", "/home/u/", "/clip1.ac3"},
        {"/home/u/", "/home/u/", "/"},
        {"clip1.ac3", "", ""},
        {"", "", ""},
        {"c:\\clip1.ac3", "c:\\", "\\clip1.ac3"},  // either separator is accepted
        {"/a.b/c\\d", "/a.b/c\\", "\\d"},
    };
    for (const auto& c : cases) {
        // Each failure is reported with its path, so the failing case can be told apart.
        EXPECT_EQ(engine::GetDirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(engine::GetFileNamePart(c.path), c.fileName) << c.path;
    }
}

// The store's file lies under the config home, in the folder named by SetRegistryKey, and is named
// after the second constructor argument plus ".ini". Reads before any write give the defaults, and
// a second store over the same folder sees what the first wrote.
TEST(IniProfileStore, KeepsValuesBySectionAndKeyInTheMakersFolder) {
    test::TempFolder temp;
    platform::IniProfileStore store(temp.Path() + "/config", "Quorvane");
    store.SetRegistryKey("Pellimor");
    EXPECT_EQ(store.FilePath(), temp.Path() + "/config/Pellimor/Quorvane.ini");

    // Nothing has been written yet, and the folder need not exist, so both reads fall back to
    // their defaults.
    EXPECT_EQ(store.GetProfileString("Option", "output_folder", "dflt"), "dflt");
    EXPECT_EQ(store.GetProfileInt("Setup", "t_first_update", 7u), 7u);

    EXPECT_TRUE(store.WriteProfileString("Option", "output_folder", "/data/out dir/"));
    EXPECT_TRUE(store.WriteProfileString("Option", "output_cut_file", ""));
    // 4000000000 is above the largest signed 32-bit value, so this checks that the value is
    // written and read back as unsigned.
    EXPECT_TRUE(store.WriteProfileInt("Setup", "t_first_update", 4000000000u));
    // Only the first '=' on a line splits key from value, so the reread below gives "/x=y/".
    EXPECT_TRUE(store.WriteProfileString("Option", "output_folder", "/x=y/"));  // replaced, not added

    // A fresh store over the same folder can only see these values if the writes reached the file.
    platform::IniProfileStore reopened(temp.Path() + "/config", "Quorvane");
    reopened.SetRegistryKey("Pellimor");
    EXPECT_EQ(reopened.GetProfileString("Option", "output_folder", "dflt"), "/x=y/");
    // A stored empty string is returned as stored, not as the default.
    EXPECT_EQ(reopened.GetProfileString("Option", "output_cut_file", "dflt"), "");
    EXPECT_EQ(reopened.GetProfileInt("Setup", "t_first_update", 0), 4000000000u);
    // Keys belong to their section: output_folder exists only under Option.
    EXPECT_EQ(reopened.GetProfileString("Setup", "output_folder", "dflt"), "dflt");  // other section

    // Plain key=value lines, integers in decimal: what earlier versions read.
    EXPECT_EQ(ReadFile(store.FilePath()),
              "[Option]\noutput_folder=/x=y/\noutput_cut_file=\n\n[Setup]\nt_first_update=4000000000\n");
}

// Each write must merge into what is on disk rather than rewrite the store's own view. Otherwise
// the second store's write would drop output_folder, and the first store's integer write would
// drop output_cut_file.
TEST(IniProfileStore, TwoRunningCopiesKeepEachOthersValues) {
    test::TempFolder temp;
    platform::IniProfileStore first(temp / "config", "Quorvane");
    platform::IniProfileStore second(temp / "config", "Quorvane");
    first.SetRegistryKey("Pellimor");
    second.SetRegistryKey("Pellimor");
    EXPECT_TRUE(first.WriteProfileString("Option", "output_folder", "/first/"));
    EXPECT_TRUE(second.WriteProfileString("Option", "output_cut_file", "/second.ac3"));
    EXPECT_TRUE(first.WriteProfileInt("Setup", "t_first_update", 9));
    for (auto* store : {&first, &second}) {
        EXPECT_EQ(store->GetProfileString("Option", "output_folder", "dflt"), "/first/");
        EXPECT_EQ(store->GetProfileString("Option", "output_cut_file", "dflt"), "/second.ac3");
        EXPECT_EQ(store->GetProfileInt("Setup", "t_first_update", 0), 9u);
    }
}

// Values a user can give the output locations, each a way a key file could
// change a value on its way through.
const char* const kStoredValues[] = {
    "/data/out dir/",          // blanks inside
    "/x=y/=",                  // '=' signs after the first
    "/música/日本語/",       // UTF-8
    "/\xe9t\xe9/clip1.ac3",    // Latin-1 bytes, not UTF-8
    "/out\\",                  // a trailing backslash
    "/a\\s\\n\\t\\\\b\\",      // GKeyFile's escape sequences, meant literally
    "  /leading blanks/",
    "\t/leading tab/",
    "/trailing blanks/  ",
    "",
    "#not a note",
    ";not skipped",
    "[not a group]",
    "/carriage\rreturn/",
};

TEST(IniProfileStore, ValuesReadBackVerbatimFromEarlierAndNewFiles) {
    for (const std::string value : kStoredValues) {
        // PrintToString escapes the tab, carriage return and non-ASCII bytes, so the trace stays
        // readable.
        SCOPED_TRACE(testing::PrintToString(value));
        test::TempFolder temp;
        platform::IniProfileStore store(temp / "config", "Quorvane");
        store.SetRegistryKey("Pellimor");
        // As earlier versions wrote it: "[section]" and "key=value" lines,
        // the value as it is.
        std::filesystem::create_directories(temp / "config/Pellimor");
        // Binary mode writes the "\r" value and the Latin-1 bytes unchanged, as an earlier
        // version's file could hold them.
        std::ofstream(store.FilePath(), std::ios::binary)
            << "[Option]\noutput_folder=" << value << "\noutput_cut_file=/b.ac3\n[Setup]\nt_first_update=5\n";
        EXPECT_EQ(store.GetProfileString("Option", "output_folder", "dflt"), value);

        // Rewritten by this version for another value: still the same.
        EXPECT_TRUE(store.WriteProfileInt("Setup", "t_first_update", 6));
        EXPECT_EQ(store.GetProfileString("Option", "output_folder", "dflt"), value);

        // Written by this version and read by another copy.
        EXPECT_TRUE(store.WriteProfileString("Option", "output_cut_file", value));
        platform::IniProfileStore reopened(temp / "config", "Quorvane");
        reopened.SetRegistryKey("Pellimor");
        EXPECT_EQ(reopened.GetProfileString("Option", "output_cut_file", "dflt"), value);
        EXPECT_EQ(reopened.GetProfileString("Option", "output_folder", "dflt"), value);
        EXPECT_EQ(reopened.GetProfileInt("Setup", "t_first_update", 0), 6u);
        // Stored verbatim, so earlier versions read it the same way too.
        EXPECT_NE(ReadFile(store.FilePath()).find("\noutput_cut_file=" + value + "\n"), std::string::npos);
    }
}

// Each line is traced. The lines before the first group, the ';' line and the line without '='
// give nothing. Text after "[Option]" on its header line still opens Option. CRLF endings still
// parse. A later "[Option]" adds to the first one.
TEST(IniProfileStore, AHandEditedFileGivesEveryValueItCan) {
    test::TempFolder temp;
    platform::IniProfileStore store(temp / "config", "Quorvane");
    store.SetRegistryKey("Pellimor");
    std::filesystem::create_directories(temp / "config/Pellimor");
    std::ofstream(store.FilePath(), std::ios::binary)
        << "; set up by hand\n"
           "output_folder=/before any group/\n"
           "# the output locations\n"
           "[Option] as the program left them\n"
           "output_folder=/first/\n"
           "a line without an equals sign\n"
           " output_cut_file=/indented: another key/\n"
           "output_cut_file=/cut.ac3\n"
           "[unclosed group\n"
           "output_folder=/repeated: the first counts/\n"
           "[Setup]\r\n"
           "t_first_update=12\r\n"
           "[bad[name]\n"
           "t_first_update=99\n"
           "[Option]\n"
           "extra=\\kept\n";
    // The line before any group and the later repeat both leave the first value under Option in
    // place.
    EXPECT_EQ(store.GetProfileString("Option", "output_folder", "dflt"), "/first/");
    // The indented line does not supply output_cut_file; the plain line after it does.
    EXPECT_EQ(store.GetProfileString("Option", "output_cut_file", "dflt"), "/cut.ac3");
    // The second "[Option]" group adds its key to the first, and the backslash comes back as
    // written.
    EXPECT_EQ(store.GetProfileString("Option", "extra", "dflt"), "\\kept");
    // The CRLF line still parses to 12, and the 99 after the malformed "[bad[name]" header does
    // not count.
    EXPECT_EQ(store.GetProfileInt("Setup", "t_first_update", 0), 12u);
    EXPECT_EQ(store.GetProfileString("Setup", "output_folder", "dflt"), "dflt");

    // A write keeps every value and the '#' notes, and leaves a file any
    // key file reader accepts; later writes keep its layout.
    const std::string written =
        "# the output locations\n"
        "\n"
        "[Option]\n"
        "output_folder=/first/\n"
        "output_cut_file=/cut.ac3\n"
        "extra=\\kept\n"
        "\n"
        "[Setup]\n"
        "t_first_update=13\n";
    // The first write lays the file out again. The ';' line, the line before any group, the line
    // without '=', the indented key and the malformed groups are gone, the two Option groups
    // become one, and the '#' note stays ahead of the first group.
    EXPECT_TRUE(store.WriteProfileInt("Setup", "t_first_update", 13));
    EXPECT_EQ(ReadFile(store.FilePath()), written);
    // A second identical write must give the same bytes, so the layout is stable.
    EXPECT_TRUE(store.WriteProfileInt("Setup", "t_first_update", 13));
    EXPECT_EQ(ReadFile(store.FilePath()), written);
}

// The text is read as a decimal number and then cut to 32 bits. "4294967296" gives 0 and "-1"
// gives 4294967295. Reading stops at the first non-digit, so "0x10" gives 0 and "12abc" gives 12.
// Text with no digits, or a number beyond 64 bits, gives the default.
TEST(IniProfileStore, IntegersKeepTheirReadingRules) {
    struct Case {
        const char* text;
        std::uint32_t expected;  // the default is 7
    } cases[] = {
        {"42", 42},
        {"4294967295", 4294967295u},
        {"4294967296", 0},           // wrapped to 32 bits
        {"-1", 4294967295u},         // likewise
        {"  12", 12},                // leading blanks
        {"+5", 5},
        {"12abc", 12},               // trailing text ignored
        {"0x10", 0},                 // decimal only
        {"abc", 7},
        {"", 7},
        {"-", 7},
        {"99999999999999999999", 7},  // beyond 64 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempFolder temp;
        platform::IniProfileStore store(temp / "config", "Quorvane");
        store.SetRegistryKey("Pellimor");
        std::filesystem::create_directories(temp / "config/Pellimor");
        std::ofstream(store.FilePath()) << "[Setup]\nt_first_update=" << c.text << "\n";
        // The default of 7 tells "no number" apart from a number that parses to 0.
        EXPECT_EQ(store.GetProfileInt("Setup", "t_first_update", 7), c.expected);
    }
}

TEST(IniProfileStore, AWriteThatCannotBeStoredFailsAndKeepsTheFile) {
    test::TempFolder temp;
    // The config home is a regular file: the maker's folder cannot be made.
    std::ofstream(temp / "config") << "not a folder";
    // Making the maker's folder under a regular file fails, so every write through this store must
    // fail.
    platform::IniProfileStore store(temp / "config", "Quorvane");
    store.SetRegistryKey("Pellimor");
    EXPECT_FALSE(store.WriteProfileString("Option", "output_folder", "/x/"));
    // A failed write leaves no value in memory either: the read still gives the default.
    EXPECT_EQ(store.GetProfileString("Option", "output_folder", "dflt"), "dflt");
    // The blocking file is neither removed nor overwritten.
    EXPECT_EQ(ReadFile(temp / "config"), "not a folder");
}

// Each case is a write that would not read back as one key in one group. The store refuses it and
// leaves the file as it was.
TEST(IniProfileStore, WhatCannotBeOneKeyFileLineIsRefused) {
    struct Case {
        const char* why;
        std::string section, key, value;
    } cases[] = {
        {"a line break would start a key of its own", "Option", "output_folder", "/a\nt_first_update=1"},
        {"a NUL would cut the value short", "Option", "output_folder", std::string("/a\0b", 4)},
        {"a key with '='", "Option", "a=b", "/x/"},
        {"a key read as a translation", "Option", "key[de]", "/x/"},
        {"a key with a leading blank", "Option", " output_folder", "/x/"},
        {"a key read as a note", "Option", "#output_folder", "/x/"},
        {"a group with a bracket", "Opt]ion", "output_folder", "/x/"},
        {"an empty group", "", "output_folder", "/x/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempFolder temp;
        platform::IniProfileStore store(temp / "config", "Quorvane");
        store.SetRegistryKey("Pellimor");
        // A known good file is written first, so its bytes can be compared after the refused
        // write.
        ASSERT_TRUE(store.WriteProfileString("Option", "output_folder", "/kept/"));
        const std::string before = ReadFile(store.FilePath());
        EXPECT_FALSE(store.WriteProfileString(c.section, c.key, c.value));
        EXPECT_EQ(ReadFile(store.FilePath()), before);
        // A refused write also leaves the Setup value at its default.
        EXPECT_EQ(store.GetProfileInt("Setup", "t_first_update", 7), 7u);
    }
}

// The settings path exists but cannot be read: the values read as the
// defaults, and a write fails rather than replace what it could not read.
TEST(IniProfileStore, AnUnreadableFileGivesDefaultsAndIsNotReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    // These are three ways the settings path can exist yet not be read as a file.
    std::vector<Case> cases = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a link to itself", [](const std::string& path) { std::filesystem::create_symlink(path, path); }},
    };
    // The superuser reads the file regardless.
    if (::geteuid() != 0)
        cases.push_back({"a file without read permission", [](const std::string& path) {
                             std::ofstream(path) << "[Option]\noutput_folder=/unseen/\n";
                             // Only the owner's write permission is left, so reading fails for a
                             // normal user.
                             std::filesystem::permissions(path, std::filesystem::perms::owner_write);
                         }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        platform::IniProfileStore store(temp / "config", "Quorvane");
        store.SetRegistryKey("Pellimor");
        std::filesystem::create_directories(temp / "config/Pellimor");
        c.make(store.FilePath());
        // The listing and the symlink_status are taken before the reads and writes. symlink_status
        // does not follow links, so the self-link is compared as a link.
        const auto listing = ListFolder(temp / "config/Pellimor");
        const auto before = std::filesystem::symlink_status(store.FilePath());

        EXPECT_EQ(store.GetProfileString("Option", "output_folder", "dflt"), "dflt");
        EXPECT_EQ(store.GetProfileInt("Setup", "t_first_update", 7), 7u);
        // Both kinds of write are refused, because either would replace values the store could not
        // read.
        EXPECT_FALSE(store.WriteProfileString("Option", "output_folder", "/x/"));
        EXPECT_FALSE(store.WriteProfileInt("Setup", "t_first_update", 8));
        // Nothing replaced, and no temporary file left beside it.
        EXPECT_EQ(ListFolder(temp / "config/Pellimor"), listing);
        const auto after = std::filesystem::symlink_status(store.FilePath());
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
    }
}

// What edits 1021 (output folder) and 1010 (output file) show at start.
struct StartLocations {
    // folder and file come from the session and are checked against the edits; transcript is what
    // the harness recorded through the run.
    std::string folder, file, transcript;
};

// Runs the dialog once and reads the session's locations inside the callback, where the dialog
// exists. The transcript is taken after Run returns, so it includes the exit line.
StartLocations Start(test::DialogHarness& h) {
    StartLocations seen;
    h.Run([&](MainDialog& dialog) {
        seen.folder = dialog.Session().OutputFolder();
        seen.file = dialog.Session().OutputFile();
        EXPECT_EQ(h.ui.GetControlText(res::IDC_OUTPUT_DIR), seen.folder);
        EXPECT_EQ(h.ui.GetControlText(res::IDC_OUTPUT_FILE), seen.file);
    });
    seen.transcript = h.Transcript();
    return seen;
}

TEST(StartLocations, DefaultsFollowTheUsersFolders) {
    {
        SCOPED_TRACE("the music folder");
        test::DialogHarness h;
        h.system.music = h.system.home + "/Music";
        auto seen = Start(h);
        // The music folder gets a trailing "/", and the output file is "clip1.ac3" inside it.
        EXPECT_EQ(seen.folder, h.system.home + "/Music/");
        EXPECT_EQ(seen.file, h.system.home + "/Music/clip1.ac3");
        EXPECT_EQ(seen.transcript, "exit 2\n");
    }
    {
        SCOPED_TRACE("a music folder outside the home folder");
        test::DialogHarness h;
        h.system.music = "/srv/music";
        auto seen = Start(h);
        EXPECT_EQ(seen.folder, "/srv/music/");
        EXPECT_EQ(seen.file, "/srv/music/clip1.ac3");
        EXPECT_EQ(seen.transcript, "exit 2\n");
    }
    {
        SCOPED_TRACE("no music folder: one message per location, then the plain defaults");
        test::DialogHarness h;
        // Without a music folder, the folder and the file each show the error box and fall back to
        // the home folder.
        h.system.music = std::nullopt;
        auto seen = Start(h);
        EXPECT_EQ(seen.folder, h.system.home + "/");
        EXPECT_EQ(seen.file, h.system.home + "/clip1.ac3");
        EXPECT_EQ(seen.transcript,
                  "box dialog \"Error\" \"Can not get My Music directory!\" -> OK\n"
                  "box dialog \"Error\" \"Can not get My Music directory!\" -> OK\n"
                  "exit 2\n");
    }
}

TEST(StartLocations, StoredValuesWinOverDefaults) {
    test::DialogHarness h;
    h.system.music = h.system.home + "/Music";
    // The dialog reads this store at start, so values written here act as values stored by an
    // earlier run.
    h.profile.SetRegistryKey("Pellimor");
    h.profile.WriteProfileString("Option", "output_folder", "/data/out/");
    // The store returns a stored empty string as stored, so the dialog must not replace it with
    // the default file.
    h.profile.WriteProfileString("Option", "output_cut_file", "");
    auto seen = Start(h);
    EXPECT_EQ(seen.folder, "/data/out/");
    EXPECT_EQ(seen.file, "");  // a stored empty value stays empty
}

}  // namespace
