// quorvane-script: runs the real application object and main dialog on the
// scripted desktop, with the real files, settings and media framework, and
// prints every observable event. One command a line, from the file named as
// the argument or from standard input.
//
// Wherever a command takes a control's ID, it takes the control's name as
// well (res/ControlNames.h): `click mode-by-size` is `click 1031`. A name the
// dialog has not is an error, `line N: no control named NAME: LINE`. The
// `control ...` lines of `show` and the `focus ID` lines end with the
// control's name, ` name=NAME`.
//
// Beside the commands of the dialog, a few act on the preview window (the
// newest one open) and show the desktop around it:
//   preview-key esc                   the Esc key released in the preview window
//   preview-mouse left|right|middle|move X Y
//                                     a button released (or the mouse moved) at
//                                     client point X, Y of the preview window
//   choose ID / choose cancel         the answer for the next context menu; a
//                                     menu with none queued is dismissed. Each
//                                     menu prints `menu "TITLE" at X,Y: ITEMS -> ANSWER`
//   show windows                      the preview window's place and frame, the
//                                     main dialog's visibility and z-order, the
//                                     cursor and the video's place in the window
//   graph-notices hold|deliver        hold back the preview graph's notices (the
//                                     preview stays Opening while the dialog is
//                                     used), or deliver those waiting
//   preview PATH                      the dialog's preview made for PATH as for a
//                                     source it opened, though no source is
//                                     opened: the way to a preview with a
//                                     picture, which no AC3 source has
// one presses Cancel in a progress box:
//   cancel-at PERCENT                 the next progress box has Cancel pressed
//                                     once its job reports PERCENT or more
// one presses a report's Repair... and one takes what a file dialog offers:
//   report repair                     the next report that offers Repair... has
//                                     it pressed; its file dialog takes the next
//                                     pick (a cancelled one goes back to the report)
//   pick default                      the next file dialog is answered with the
//                                     folder and file name it opens on
// and one stands for another program at work while the dialog is open:
//   meanwhile COMMAND                 runs COMMAND with /bin/sh in the current
//                                     folder (for example, to rewrite the open
//                                     source); prints nothing unless it fails
// The program's arguments, as after `Quorvane ARGS`, come from the first
// line of the scenario (blank lines and comments before it are skipped):
//   args WORD...                      read before the application starts;
//                                     words are separated by blanks, and a
//                                     word in double quotes may hold blanks
// Some controls only:
//   show ID...                        `control ...` lines as `show` prints them,
//                                     for the controls listed, in that order
// The dialog's shortcuts and a drop of files:
//   key space|home|left|right|ctrl+left|ctrl+right|ctrl+o
//                                     pressed with the focus outside an edit;
//                                     a key the dialog leaves alone prints
//                                     `key NAME passed on` (it goes on to the
//                                     control with the focus)
//   drop PATH...                      files dropped on the dialog together,
//                                     written as the words of `args`; prints
//                                     `drop PATH...` first. `drop` alone is a
//                                     drop of nothing the desktop can call a
//                                     file (a web address, say)
// The segment list of "By frame":
//   select-segment N                  selects the list's row N (from 1) as a
//                                     click on it does
//   show segments                     one line a row of the list: `row "N"
//                                     "START" "END" "DURATION" "NAME"`, and
//                                     ` selected` after the row selected
// Each line runs once the previous one has settled: the events it caused
// have run, and a preview it opened is built (unless the graph's notices
// are held).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/MainApp.h"
#include "platform/gst/GstMediaFramework.h"
#include "platform/posix/IniProfileStore.h"
#include "platform/scripted/ScriptedSystemInfo.h"
#include "platform/scripted/ScriptedUi.h"
#include "platform/scripted/ScriptedWindows.h"
#include "platform/PreviewWindow.h"
#include "res/ControlNames.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "ui/MainDialog.h"
#include "PreviewState.h"

using platform::BoxAnswer;
using platform::scripted::ScriptedUi;

namespace {

// The scenario's lines that hold a command, with their line numbers.
struct ScriptLines {
    std::istream& in;
    int lineNumber = 0;
    std::optional<std::string> pushedBack;

    bool Next(std::string& line) {
        if (pushedBack) {
            line = std::move(*pushedBack);
            pushedBack.reset();
            return true;
        }
        while (std::getline(in, line)) {
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] != '#') return true;
        }
        return false;
    }
};

// Words separated by blanks; a word in double quotes may hold blanks. False
// for a quote left open.
bool SplitWords(std::istringstream& in, std::vector<std::string>& words) {
    words.clear();
    char c = 0;
    while (in >> std::ws && in.get(c)) {
        std::string word;
        if (c == '"') {
            if (!std::getline(in, word, '"') || in.eof()) return false;
        } else {
            do
                word += c;
            while (in.get(c) && c != ' ' && c != '\t');
        }
        words.push_back(std::move(word));
    }
    return true;
}

struct Driver {
    ScriptedUi& ui;
    platform::scripted::ScriptedWindows& windows;
    platform::scripted::ScriptedSystemInfo& system;
    platform::scripted::EventLoop& loop;
    int errors = 0;
    // Why the line being run is not carried out, when it names a control
    // the dialog has not; otherwise it was not understood.
    std::string unknownName{};

    void Fail(int lineNumber, const std::string& line, const std::string& why) {
        std::cerr << "quorvane-script: line " << lineNumber << ": " << why << ": " << line << '\n';
        ++errors;
    }

    static std::optional<platform::Shortcut> ShortcutNamed(const std::string& name) {
        using platform::Shortcut;
        static const std::pair<const char*, Shortcut> kNames[] = {
            {"space", Shortcut::PlayPause},        {"home", Shortcut::ToStart},
            {"left", Shortcut::Back},              {"right", Shortcut::Forward},
            {"ctrl+left", Shortcut::FrameBack},    {"ctrl+right", Shortcut::FrameForward},
            {"ctrl+o", Shortcut::Open},
            {"plus", Shortcut::ZoomIn},            {"minus", Shortcut::ZoomOut},
            {"i", Shortcut::MarkStart},            {"o", Shortcut::MarkEnd},
            {"[", Shortcut::PreviousMark},         {"]", Shortcut::NextMark},
        };
        for (const auto& [text, shortcut] : kNames)
            if (name == text) return shortcut;
        return std::nullopt;
    }

    // `control ...` lines, as `show` prints them, for the controls listed.
    bool ShowControls(const std::string& controls) {
        std::istringstream in(controls);
        std::vector<int> shown;
        int id = 0;
        while (!(in >> std::ws).eof()) {
            if (!ReadControl(in, id) || res::MainDialogTemplate().Find(id) == nullptr) return false;
            shown.push_back(id);
        }
        if (shown.empty()) return false;
        for (int control : shown) ui.PrintControl(control);
        return true;
    }

    static bool ReadInt(std::istringstream& in, long long& value) { return static_cast<bool>(in >> value); }

    // A control, by its number (any number, as the dialog's own commands
    // take it) or by its name in res/ControlNames.h. A name the dialog has
    // not is kept in `unknownName` for the error line.
    bool ReadControl(std::istringstream& in, int& id) {
        in >> std::ws;
        const int next = in.peek();
        if ((next >= '0' && next <= '9') || next == '-' || next == '+') {
            long long n = 0;
            if (!ReadInt(in, n)) return false;
            id = static_cast<int>(n);
            return true;
        }
        std::string name;
        if (!(in >> name)) return false;
        if (const auto named = res::ControlIdNamed(name)) {
            id = *named;
            return true;
        }
        unknownName = name;
        return false;
    }

    // The rest of the line after one blank, as it stands.
    static std::string Rest(std::istringstream& in) {
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        return rest;
    }

    void Run(ScriptLines& script) {
        // A source named by the arguments is opened before the first line.
        AwaitPreview(ui, loop, windows);
        std::string line;
        while (!ui.DialogEnded() && script.Next(line)) {
            unknownName.clear();
            if (!Execute(line))
                Fail(script.lineNumber, line,
                     unknownName.empty() ? "not understood" : "no control named " + unknownName);
            ui.Settle();
            AwaitPreview(ui, loop, windows);
        }
    }

    bool Execute(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        long long n = 0;
        int id = 0;
        std::string word;
        auto* dialog = ui.Handler();
        if (command == "click" && ReadControl(in, id)) {
            ui.Click(id);
        } else if (command == "type" && ReadControl(in, id)) {
            ui.Type(id, Rest(in));
        } else if (command == "spin" && ReadControl(in, id) && in >> word && (word == "up" || word == "down")) {
            ui.Spin(id, word == "up" ? 1 : -1);
        } else if (command == "slide" && ReadInt(in, n)) {
            ui.Slide(static_cast<int>(n));
        } else if (command == "key" && in >> word) {
            // Esc and Enter (with the focus on an edit) do nothing in the
            // main dialog: nothing there ends it but its close.
            if (word == "esc" || word == "enter")
                ui.Settle();
            else if (word == "f1")
                dialog->OnHelpKey();
            else if (auto shortcut = ShortcutNamed(word)) {
                if (!dialog->OnShortcut(*shortcut)) ui.Out() << "key " << word << " passed on\n";
            } else
                return false;
        } else if (command == "drop") {
            const std::string given = Rest(in);
            std::istringstream words(given);
            std::vector<std::string> paths;
            if (!SplitWords(words, paths)) return false;
            ui.Out() << "drop" << (given.empty() ? "" : " ") << given << '\n';
            dialog->OnDropFiles(paths);
        } else if (command == "syscommand" && ReadInt(in, n)) {
            dialog->OnWindowMenu(static_cast<unsigned>(n));
        } else if (command == "close") {
            dialog->OnClose();
        } else if (command == "close-preview") {
            windows.PressCloseBox();
        } else if (command == "preview-key" && in >> word) {
            if (word != "esc") return false;
            windows.PressKey(platform::Key::Escape);
        } else if (command == "preview-mouse" && in >> word) {
            long long x = 0, y = 0;
            if (!ReadInt(in, x) || !ReadInt(in, y)) return false;
            platform::MouseAction action;
            if (word == "left")
                action = platform::MouseAction::LeftUp;
            else if (word == "right")
                action = platform::MouseAction::RightUp;
            else if (word == "middle")
                action = platform::MouseAction::MiddleUp;
            else if (word == "move")
                action = platform::MouseAction::Move;
            else
                return false;
            windows.Mouse(action, static_cast<int>(x), static_cast<int>(y));
        } else if (command == "preview") {
            const std::string path = Rest(in);
            auto* mainDialog = dynamic_cast<MainDialog*>(dialog);
            if (path.empty() || mainDialog == nullptr) return false;
            mainDialog->DestroyPreview();
            mainDialog->CreatePreview(path);
        } else if (command == "graph-notices" && in >> word && (word == "hold" || word == "deliver")) {
            windows.HoldGraphNotices(word == "hold");
        } else if (command == "choose") {
            if (ReadInt(in, n))
                windows.QueueMenuChoice(static_cast<int>(n));
            else if (in.clear(), in >> word && word == "cancel")
                windows.QueueMenuChoice(std::nullopt);
            else
                return false;
        } else if (command == "answer" && in >> word) {
            if (word == "ok")
                ui.QueueAnswer(BoxAnswer::Ok);
            else if (word == "yes")
                ui.QueueAnswer(BoxAnswer::Yes);
            else if (word == "no")
                ui.QueueAnswer(BoxAnswer::No);
            else
                return false;
        } else if (command == "pick") {
            std::string path = Rest(in);
            if (path.empty()) return false;
            if (path == "default")
                ui.QueuePickOffered();
            else
                ui.QueuePick(path == "cancel" ? std::nullopt : std::optional<std::string>(path));
        } else if (command == "report" && in >> word && word == "repair") {
            ui.QueueReportRepair();
        } else if (command == "wait" && ReadInt(in, n) && n >= 0) {
            loop.RunFor(static_cast<int>(n));
        } else if (command == "cancel-at" && ReadInt(in, n) && n >= 0 && n <= 100) {
            ui.QueueCancelAt(static_cast<int>(n));
        } else if (command == "meanwhile") {
            const std::string shellCommand = Rest(in);
            if (shellCommand.empty()) return false;
            if (std::system(shellCommand.c_str()) != 0) ui.Out() << "meanwhile failed: " << shellCommand << '\n';
        } else if (command == "clock" && ReadInt(in, n)) {
            system.SetClock(n);
        } else if (command == "select-segment" && ReadInt(in, n)) {
            if (n < 1 || n > INT32_MAX || !ui.SelectListRow(res::IDC_SEGMENT_LIST, static_cast<int>(n - 1)))
                return false;
        } else if (command == "strip" && in >> word) {
            using Kind = platform::StripEvent::Kind;
            auto* mainDialog = dynamic_cast<MainDialog*>(dialog);
            if (mainDialog == nullptr) return false;
            if (word == "wheel" && in >> word && (word == "up" || word == "down")) {
                // Over the strip's middle; the zoom keeps the play position.
                ui.StripMouse(word == "up" ? Kind::WheelUp : Kind::WheelDown, mainDialog->Strip().Columns() / 2);
            } else if (word == "click" && ReadInt(in, n)) {
                ui.StripMouse(Kind::Press, static_cast<int>(n));
                ui.StripMouse(Kind::Release, static_cast<int>(n));
            } else if (word == "drag" && in >> word && (word == "start" || word == "end") && ReadInt(in, n)) {
                // From the marker's column to column n, through the middle.
                const auto& strip = ui.Strip();
                const int from = word == "start" ? strip.startColumn : strip.endColumn;
                ui.StripMouse(Kind::Press, from);
                ui.StripMouse(Kind::Drag, static_cast<int>((from + n) / 2));
                ui.StripMouse(Kind::Drag, static_cast<int>(n));
                ui.StripMouse(Kind::Release, static_cast<int>(n));
            } else if (word == "view" && in >> word && (word == "peak" || word == "lufs")) {
                if ((word == "lufs") != (ui.GetControlText(res::IDC_STRIP_VIEW) == "Peak/RMS"))
                    ui.Click(res::IDC_STRIP_VIEW);
            } else {
                return false;
            }
        } else if (command == "wait-levels") {
            auto* mainDialog = dynamic_cast<MainDialog*>(dialog);
            if (mainDialog == nullptr) return false;
            for (int waited = 0; !mainDialog->LevelsSettled() && waited < 60000; waited += 10) loop.RunFor(10);
        } else if (command == "show") {
            if (in >> word) {
                auto* mainDialog = dynamic_cast<MainDialog*>(dialog);
                if (word == "segments")
                    ui.PrintListRows(res::IDC_SEGMENT_LIST);
                else if (word == "strip" && mainDialog != nullptr)
                    ui.Out() << mainDialog->DescribeStrip() << '\n';
                else if (word == "preview")
                    ui.Out() << DescribePreview(ui) << '\n';
                else if (word == "windows")
                    ui.Out() << windows.Describe() << '\n' << DescribePreviewVideo(ui) << '\n';
                else if (!ShowControls(word + " " + Rest(in)))
                    return false;
            } else {
                ui.PrintControls();
            }
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::ifstream file;
    std::istream* script = &std::cin;
    if (argc > 1) {
        file.open(argv[1]);
        if (!file) {
            std::cerr << "quorvane-script: cannot read " << argv[1] << '\n';
            return 2;
        }
        script = &file;
    }
    // Events are printed as they happen, also when the output is a pipe.
    std::cout.setf(std::ios::unitbuf);

    platform::scripted::EventLoop loop;
    platform::scripted::ScriptedSystemInfo system;
    ScriptedUi ui(std::cout, loop, system.ApplicationName());
    platform::scripted::ScriptedWindows windows(loop);
    windows.SetTranscript(std::cout);
    platform::IniProfileStore profile(platform::IniProfileStore::DefaultConfigHome(), system.ApplicationName());
    platform::GstMediaFramework media;
    platform::Services services{ui, windows, profile, system, media};

    // The program's arguments are known before it starts.
    ScriptLines lines{*script, 0, std::nullopt};
    std::vector<std::string> args;
    int status = 0;
    if (std::string first; lines.Next(first)) {
        std::istringstream in(first);
        std::string command;
        if (in >> command && command == "args") {
            if (!SplitWords(in, args)) {
                std::cerr << "quorvane-script: line " << lines.lineNumber << ": not understood: " << first << '\n';
                status = 2;
            }
        } else {
            lines.pushedBack = std::move(first);
        }
    }

    Driver driver{ui, windows, system, loop};
    ui.SetScenario([&] { driver.Run(lines); });
    MainApp app(services);
    app.ParseCommandLine(args);
    app.InitInstance();
    if (status != 0) return status;
    return driver.errors == 0 ? 0 : 2;
}
