#include "app/MainApp.h"

#include <filesystem>
#include <system_error>

#include "ui/MainDialog.h"

namespace {
// `path` as a whole path. Only the current folder is put in front: the
// name keeps its links and "..", which mean what the user's shell meant.
std::string WholePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return path;
    std::string relative = path;
    while (relative.size() > 2 && relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
    return (folder / relative).string();
}
}  // namespace

MainApp::MainApp(platform::Services& services) : services_(services) {}

MainApp::~MainApp() = default;

void MainApp::ParseCommandLine(const std::vector<std::string>& args) {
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
        m_pathToOpen = WholePath(arg);
        return;
    }
}

bool MainApp::InitInstance() {
    services_.profile.SetRegistryKey("Pellimor");
    MainDialog dialog(services_, nullptr);
    dialog.m_pathToOpenAtStart = m_pathToOpen;
    dialog.DoModal();
    return false;
}
