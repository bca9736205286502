// The program's arguments: which one names the source to open at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "app/MainApp.h"

namespace {

TEST(CommandLine, TheFirstArgumentThatIsNotAnOptionNamesTheSource) {
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> args;
        std::string file;
    } cases[] = {
        {{}, ""},
        {{"/music/a.ac3"}, "/music/a.ac3"},
        {{"/music/a.ac3", "/music/b.ac3"}, "/music/a.ac3"},
        // Options, whatever they are, are passed over.
        {{"--verbose", "-x", "/music/a.ac3"}, "/music/a.ac3"},
        {{"--class=Other"}, ""},
        // After "--" a name may start with "-"; a second "--" is a name.
        {{"--", "-a.ac3"}, here + "/-a.ac3"},
        {{"--", "--"}, here + "/--"},
        {{"--"}, ""},
        // A lone "-" names a file; an empty argument names none.
        {{"-"}, here + "/-"},
        {{"", "/music/a.ac3"}, "/music/a.ac3"},
        // Relative names are taken from the current folder.
        {{"a.ac3"}, here + "/a.ac3"},
        {{"./a.ac3"}, here + "/a.ac3"},
        {{"../up/a.ac3"}, here + "/../up/a.ac3"},
        {{"dir with blanks/a b.ac3"}, here + "/dir with blanks/a b.ac3"},
    };
    test::DialogHarness h;
    MainApp app(h.services);
    for (const auto& c : cases) {
        app.ParseCommandLine(c.args);
        std::string shown;
        for (const auto& arg : c.args) shown += "[" + arg + "]";
        EXPECT_EQ(app.FileToOpen(), c.file) << shown;
    }
}

}  // namespace
