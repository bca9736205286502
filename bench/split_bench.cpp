// split_bench SOURCE FOLDER PARTS
//
// Runs the "By size" split of the real main dialog on the scripted desktop
// and prints how long the job took and the process's peak resident memory.
// The source is opened as "Open AC3" opens it, but no media framework is
// loaded, so the memory figure is the split's own (plus the process's
// baseline).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "NoMediaFramework.h"
#include "PeakMemory.h"
#include "app/MainApp.h"
#include "platform/posix/IniProfileStore.h"
#include "platform/posix/XdgSystemInfo.h"
#include "platform/scripted/ScriptedUi.h"
#include "platform/scripted/ScriptedWindows.h"
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: split_bench SOURCE FOLDER PARTS\n";
        return 2;
    }
    const std::string source = argv[1];

    platform::scripted::EventLoop loop;
    platform::XdgSystemInfo system("Quorvane");
    platform::scripted::ScriptedUi ui(std::cout, loop, system.ApplicationName());
    platform::scripted::ScriptedWindows windows(loop);
    platform::IniProfileStore profile(platform::IniProfileStore::DefaultConfigHome(), system.ApplicationName());
    NoMediaFramework media;
    platform::Services services{ui, windows, profile, system, media};

    double seconds = -1;
    ui.SetScenario([&] {
        auto& dialog = *static_cast<MainDialog*>(ui.Handler());
        // The scripted desktop finishes the walk before the call returns.
        dialog.OpenSourcePath(source);
        if (!dialog.Session().Source()) return;
        ui.SetControlText(res::IDC_PART_COUNT, argv[3]);
        ui.SetControlText(res::IDC_OUTPUT_DIR, argv[2]);
        const auto start = std::chrono::steady_clock::now();
        ui.Click(res::IDC_START_SPLIT_BY_SIZE);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    MainApp app(services);
    app.InitInstance();
    std::printf("split_seconds=%.3f peak_rss_kib=%ld\n", seconds, bench::PeakResidentKiB());
    return seconds < 0 ? 1 : 0;
}
