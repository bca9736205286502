// The wx application: sets the toolkit up in OnInit, then builds the real
// services and runs the application object from OnRun.
#pragma once
#include <string>
#include <vector>

#include <wx/app.h>

namespace platform::wx {

class WxApp : public wxApp {
public:
    // The arguments as the system passed them to main. wx decodes its own
    // copy by the locale's character set, which under the C locale mangles
    // file names that are not ASCII.
    static void KeepArguments(int argc, char** argv);

    bool OnInit() override;
    int OnRun() override;

private:
    // The program's arguments, its own name left out.
    std::vector<std::string> Arguments() const;

    static std::vector<std::string> systemArgs_;
};

}  // namespace platform::wx
