// The application object: names the settings store, runs the main dialog
// modally and lets the program end when the dialog ends.
#pragma once
#include <string>
#include <vector>

#include "platform/Services.h"

class MainApp {
public:
    explicit MainApp(platform::Services& services);
    ~MainApp();
    MainApp(const MainApp&) = delete;
    MainApp& operator=(const MainApp&) = delete;

    // Reads the program's arguments, the program's own name left out. The
    // first that is not an option names a source to open as soon as the
    // dialog is up; options are ignored, and "--" ends them, so the
    // argument after it is a file even when it starts with "-". A relative
    // name is taken from the current folder.
    void ParseCommandLine(const std::vector<std::string>& args);
    // The source named on the command line, as a whole path; empty for none.
    const std::string& FileToOpen() const { return m_pathToOpen; }

    // Runs the program; returns false, as the program keeps no message
    // loop of its own after the dialog.
    bool InitInstance();

    platform::Services& Services() { return services_; }

private:
    platform::Services& services_;
    std::string m_pathToOpen;
};
