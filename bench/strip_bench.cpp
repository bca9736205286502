// strip_bench open|measure|dialog SOURCE
//
// The dialog's level strip, timed. `open` opens SOURCE as the dialog does
// (the walk of every frame) and nothing more. `measure` then measures its
// levels the way the strip does (a slice a unit, chunks of 1024 units, the
// visible part, here the start, first) and says when the first chunk came
// and when the last. `dialog` opens SOURCE in the real main dialog on the
// scripted desktop, without a media framework, and says how long until its
// strip was complete (from the cache, when XDG_CACHE_HOME holds it) and
// what the strip shows. Each prints the process's peak resident memory.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "NoMediaFramework.h"
#include "PeakMemory.h"
#include "app/MainApp.h"
#include "engine/Source.h"
#include "levels/Levels.h"
#include "platform/posix/IniProfileStore.h"
#include "platform/posix/XdgSystemInfo.h"
#include "platform/scripted/ScriptedUi.h"
#include "platform/scripted/ScriptedWindows.h"
#include "ui/MainDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int Dialog(const std::string& source) {
    platform::scripted::EventLoop loop;
    platform::XdgSystemInfo system("Quorvane");
    std::ostringstream transcript;
    platform::scripted::ScriptedUi ui(transcript, loop, system.ApplicationName());
    platform::scripted::ScriptedWindows windows(loop);
    platform::IniProfileStore profile(platform::IniProfileStore::DefaultConfigHome(), system.ApplicationName());
    NoMediaFramework media;
    platform::Services services{ui, windows, profile, system, media};
    double seconds = -1;
    std::string strip;
    ui.SetScenario([&] {
        auto& dialog = *static_cast<MainDialog*>(ui.Handler());
        const Clock::time_point start = Clock::now();
        // The scripted desktop runs the walk and the strip's measure before
        // the call returns.
        dialog.OpenSourcePath(source);
        ui.Settle();
        seconds = Since(start);
        strip = dialog.DescribeStrip();
    });
    MainApp app(services);
    app.InitInstance();
    std::printf("dialog_seconds=%.4f peak_rss_kib=%ld\n%s\n", seconds, bench::PeakResidentKiB(), strip.c_str());
    return seconds < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: strip_bench open|measure|dialog SOURCE\n";
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    if (mode == "dialog") return Dialog(path);

    const Clock::time_point start = Clock::now();
    const engine::OpenResult opened = engine::OpenSource(path);
    if (!opened.source) {
        std::cerr << "strip_bench: cannot open " << path << '\n';
        return 1;
    }
    const double openSeconds = Since(start);
    if (mode == "open") {
        std::printf("open_seconds=%.4f peak_rss_kib=%ld\n", openSeconds, bench::PeakResidentKiB());
        return 0;
    }
    const engine::Source& source = *opened.source;
    std::atomic<std::int64_t> focus{0};
    double first = -1;
    levels::Options options;
    options.sliceTicks = source.unitTicks();
    options.chunkUnits = 1024;  // as the dialog's strip (ui/LevelStrip.cpp)
    options.focusUnit = &focus;
    const Clock::time_point measureStart = Clock::now();
    options.onChunk = [&](const levels::ChunkReport&) {
        if (first < 0) first = Since(measureStart);
    };
    const levels::Result result = levels::Measure(source, options);
    const double complete = Since(measureStart);
    if (result.error != levels::Error::None) {
        std::cerr << "strip_bench: the measure failed\n";
        return 1;
    }
    std::printf("open_seconds=%.4f first_chunk_seconds=%.4f complete_seconds=%.4f slices=%zu peak_rss_kib=%ld\n",
                openSeconds, first, complete, result.slices.size(), bench::PeakResidentKiB());
    return 0;
}
