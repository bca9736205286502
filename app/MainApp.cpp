/*
 * Turns the program's arguments into the whole path of a source to open. It then names the
 * settings store and runs the main dialog modally, with that path waiting to be opened.
 */
#include "app/MainApp.h"

#include "engine/PathNames.h"
#include "ui/MainDialog.h"

MainApp::MainApp(platform::Services& services) : services_(services) {}

MainApp::~MainApp() = default;

void MainApp::ParseCommandLine(const std::vector<std::string>& args) {
    // Cleared first, so a second parse that finds no file leaves none from before.
    m_pathToOpen.clear();
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is a name: there is no standard input to read a source from.
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-') continue;
        if (arg.empty()) continue;
        m_pathToOpen = engine::WholePath(arg);
        return;
    }
}

bool MainApp::InitInstance() {
    services_.profile.SetRegistryKey("Pellimor");
    MainDialog dialog(services_, nullptr);
    dialog.m_pathToOpenAtStart = m_pathToOpen;
    dialog.Run();
    return false;
}
