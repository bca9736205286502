#include "app/WxApp.h"

#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/sysopt.h>

#include "app/MainApp.h"
#include "platform/Services.h"
#include "platform/gst/GstMediaFramework.h"
#include "platform/posix/IniProfileStore.h"
#include "platform/posix/XdgSystemInfo.h"
#include "platform/wx/WxIcon.h"
#include "platform/wx/WxUi.h"
#include "platform/wx/WxWindows.h"

namespace platform::wx {

std::vector<std::string> WxApp::systemArgs_;

void WxApp::KeepArguments(int argc, char** argv) { systemArgs_.assign(argv, argv + argc); }

std::vector<std::string> WxApp::Arguments() const {
    // GTK has taken its own options (--display, ...) out of argv. When it
    // took none, the system's bytes stand for the same arguments, file
    // names exactly as they are on disk.
    if (systemArgs_.size() == static_cast<std::size_t>(argc) && !systemArgs_.empty())
        return {systemArgs_.begin() + 1, systemArgs_.end()};
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(argv[i].utf8_string());
    return args;
}

// The program's one argument, a source to open, is read by the application
// object; the base class's parsing, with options of its own, is left out.
bool WxApp::OnInit() {
    // The application's name is the executable's base name.
    SetAppName(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetName());
    wxInitAllImageHandlers();
    // The help viewer tells HTML pages by their file name's extension. The
    // desktop's MIME database can call ".htm" XHTML, which the viewer would
    // show as plain text; wx's own table says HTML.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    // The preview's windows are created and closed by the program itself.
    SetExitOnFrameDelete(false);
    return true;
}

// Runs the program and returns its exit status (an OnInit returning false
// would end it with 255).
int WxApp::OnRun() {
    const std::string appName = GetAppName().utf8_string();
    GstMediaFramework media;
    // GStreamer is ready before any window needs it; one that does not
    // start says so when a preview is made.
    static_cast<void>(media.Initialize());
    XdgSystemInfo system(appName);
    IniProfileStore profile(IniProfileStore::DefaultConfigHome(), appName);
    WxProgramIcon icon(system.ExecutableFolder(), system.InstalledDataFolder());
    WxUi ui(icon, appName);
    WxWindows windows(ui, icon);
    Services services{ui, windows, profile, system, media};

    MainApp app(services);
    app.ParseCommandLine(Arguments());
    app.InitInstance();
    return 0;
}

}  // namespace platform::wx
