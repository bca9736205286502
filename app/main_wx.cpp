// Quorvane: the program on the wxWidgets desktop.
#include <cstdio>
#include <string_view>

#include <wx/init.h>

#include "app/WxApp.h"
#include "res/Version.h"

// The wx application object is declared without a main of its own, so main below decides first
// whether the toolkit starts at all.
wxIMPLEMENT_APP_NO_MAIN(platform::wx::WxApp);

namespace {

constexpr const char* kHelp =
    "Usage: Quorvane [OPTION]... [FILE]\n"
    "Cut, split and check AC3 and E-AC3 audio by copying whole frames.\n"
    "\n"
    "Opens the Quorvane dialog, with FILE open when one is given (an .ac3,\n"
    "an .ec3 or an .eac3 file). The dialog cuts one segment between two\n"
    "times, splits the file into equal parts or parts of a given length,\n"
    "moves the sound later or earlier by a number of milliseconds, checks\n"
    "every frame, and previews the sound. Nothing is decoded: every output\n"
    "is whole frames copied from the source. Its Help button opens the help\n"
    "book.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "      --         end of the options: the next argument is FILE, even\n"
    "                 when it starts with '-'\n"
    "\n"
    "GTK's own options, such as --display=DISPLAY, are understood too.\n"
    "The command-line tool quorvane-cli does the same jobs without a display;\n"
    "see quorvane-cli --help.\n";

constexpr const char* kLicence =
    "Copyright (C) 2026 Pellimor.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// What the options --help and --version ask for, read before the toolkit
// starts, so that both answer without a display. Options after "--" are
// file names; any other option is left to the toolkit and the program.
enum class Request { Run, Help, Version };

// Scans left to right and answers with the first of --help or --version it meets, so "--version
// --help" prints the version. Nothing after "--" is looked at. With no arguments, argc is 1 and
// the loop never runs.
Request RequestOf(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return Request::Help;
        if (arg == "--version") return Request::Version;
    }
    return Request::Run;
}

}  // namespace

int main(int argc, char** argv) {
    switch (RequestOf(argc, argv)) {
    case Request::Help:
        std::fputs(kHelp, stdout);
        // A failed flush, such as stdout closed or a full disk, gives exit status 1, so the loss
        // of the output is not silent.
        return std::fflush(stdout) == 0 ? 0 : 1;
    case Request::Version:
        std::printf("Quorvane %s\n%s", QUORVANE_VERSION, kLicence);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case Request::Run:
        break;
    }
    // Kept before wxEntry hands argv to GTK and wx; Arguments later compares these bytes with what
    // is left of argv.
    platform::wx::WxApp::KeepArguments(argc, argv);
    wxDISABLE_DEBUG_SUPPORT();
    // wxEntry runs WxApp's OnInit and OnRun and returns the exit status.
    return wxEntry(argc, argv);
}
