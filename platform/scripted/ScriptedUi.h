// The scripted desktop: no display, every box and picker answered from a
// queue the scenario fills, every observable event printed as one line.
// It keeps the main dialog's controls as a table built from the same list
// of controls the wx backend makes its widgets from, and offers the user's actions (click,
// type, spin, slide, keys) as calls.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DialogHandler.h"
#include "platform/UiServices.h"
#include "platform/scripted/EventLoop.h"

namespace platform::scripted {

// "TEXT" with `"` and `\` escaped and new lines as \n.
std::string Quote(const std::string& text);

class ScriptedUi final : public UiServices {
public:
    ScriptedUi(std::ostream& out, EventLoop& loop, std::string applicationName);

    // What the modal loop does once the dialog is initialised: the scenario.
    // It returns when the scenario ends; a dialog still open is then ended
    // as by Esc.
    void SetScenario(std::function<void()> scenario) { scenario_ = std::move(scenario); }
    bool DialogEnded() const { return ended_; }

    // Answers for the next message box and the next picker.
    void QueueAnswer(BoxAnswer answer) { answers_.push_back(answer); }
    void QueuePick(std::optional<std::string> path) { picks_.push_back({std::move(path), false}); }
    // The next picker is answered with what it offers: its folder and file
    // name (cancelled when it offers no file name).
    void QueuePickOffered() { picks_.push_back({std::nullopt, true}); }
    // The next report that offers "Repair..." has it pressed; its file
    // dialog takes the next pick.
    void QueueReportRepair() { ++reportRepairs_; }
    // The next progress box has Cancel pressed once its job reports
    // `percent` or more.
    void QueueCancelAt(int percent) { cancelAt_.push_back(percent); }

    // The user's actions on the main dialog.
    void Click(int id);
    void Type(int id, const std::string& text);
    void Spin(int id, int delta);
    void Slide(int pos);
    // Selects row `row` of list `id` as a click on it does; false when the
    // list has no such row.
    bool SelectListRow(int id, int row);
    // Prints one line a row of list `id`: `row "TEXT"... [selected]`, a
    // text a column; false when the dialog has no such list.
    bool PrintListRows(int id);
    // Runs what the dialog's message loop would run between user actions:
    // posted messages and a pending repaint.
    void Settle();
    DialogHandler* Handler() { return handler_; }

    // Prints `control ID visible|hidden "TEXT" [checked] name=NAME` for
    // every control, in template order, or for control `id` alone (false
    // when the dialog has no such control).
    void PrintControls();
    bool PrintControl(int id);
    std::ostream& Out() { return out_; }

    // --- UiServices ---
    DialogEnd RunMainDialog(DialogHandler& handler) override;
    void CloseMainDialog(DialogEnd end) override;
    BoxAnswer MessageBox(const MessageBoxSpec& box) override;
    void SetDialogIcon(int) override {}
    void AppendSystemMenuItem(int, const std::string&) override {}
    void ShowControl(int id, bool show) override;
    bool IsControlVisible(int id) const override;
    std::string GetControlText(int id) const override;
    void SetControlText(int id, const std::string& text) override;
    void SetRadioChecked(int id, bool checked) override;
    bool IsRadioChecked(int id) const override;
    void SetSliderRange(int id, int low, int high) override;
    void SetSliderPos(int id, int pos) override;
    int GetSliderPos(int id) const override;
    void SetSpinRange(int id, int low, int high) override;
    void FocusControl(int id) override;
    void SetListColumns(int id, const std::vector<std::string>& headings) override;
    void SetListRows(int id, const std::vector<std::vector<std::string>>& rows) override;
    void SetListSelection(int id, int row) override;
    int GetListSelection(int id) const override;
    void SetStripPicture(int id, const StripPicture& picture) override;
    // The level strip's last picture.
    const StripPicture& Strip() const { return strip_; }
    // The mouse on the level strip at `column`.
    void StripMouse(StripEvent::Kind kind, int column);
    void InvalidateDialog() override { paintPending_ = true; }
    void PostMessage(unsigned message, int param) override;
    void RunWithProgress(const std::string& title, const std::function<void(ProgressReporter&)>& job) override;
    void RunInBackground(std::function<void(const UiPoster&)> work, std::function<void()> done) override;
    ReportAnswer ShowReport(const ReportSpec& report) override;
    std::optional<std::string> OpenFileDialog(const FileDialogSpec& spec) override;
    std::optional<std::string> SaveFileDialog(const FileDialogSpec& spec) override;
    std::optional<std::string> FolderDialog(const std::string& title) override;
    void RunAboutBox() override;
    bool LaunchBrowser(const std::string& url) override;
    bool LaunchHelp(const std::string& bookPath, const std::string& topic) override;

private:
    struct Control {
        int id;
        int kind;  // res::ControlKind
        std::string text;
        bool visible = true;
        bool checked = false;
        int low = 0, high = 100, pos = 0;
        // Lists: the rows, and the row selected (pos, -1 for none).
        std::vector<std::vector<std::string>> rows;
    };
    Control* Find(int id);
    const Control* Find(int id) const;
    void PrintControl(const Control& control);
    std::optional<std::string> NextPick(const std::string& what, const FileDialogSpec& spec);

    std::ostream& out_;
    EventLoop& loop_;
    std::string applicationName_;
    std::vector<Control> controls_;
    DialogHandler* handler_ = nullptr;
    std::function<void()> scenario_;
    std::deque<BoxAnswer> answers_;
    struct Pick {
        std::optional<std::string> path;  // nothing: cancel
        bool offered = false;             // what the dialog offers
    };
    std::deque<Pick> picks_;
    int reportRepairs_ = 0;
    std::deque<int> cancelAt_;
    bool ended_ = false;
    DialogEnd end_ = DialogEnd::Cancelled;
    bool paintPending_ = false;
    StripPicture strip_;
};

}  // namespace platform::scripted
