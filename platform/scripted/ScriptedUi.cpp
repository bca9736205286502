/*
 * Implements UiServices for scenarios that run with no display. A table of controls, built from
 * the main dialog template, stands in for the widgets. Every box, picker, progress box, report,
 * launch and focus change is answered from queues the scenario fills, and each is printed as one
 * line on the output stream. RunMainDialog builds the table, calls OnStart, settles posted work
 * and paints, runs the scenario, then ends the dialog as Cancelled if it is still open. User
 * actions change the table and then call the handler as the desktop's events would. Work given to
 * RunWithProgress and RunInBackground runs on a thread of its own but is joined before the call
 * returns, so the transcript order never depends on timing.
 */
#include "platform/scripted/ScriptedUi.h"

#include <mutex>

#include <algorithm>
#include <thread>

#include "res/ControlNames.h"
#include "res/Templates.h"
#include "platform/IntegerField.h"

namespace platform::scripted {
namespace {

// Yes and No print by name; any other answer, Ok included, prints "OK".
const char* AnswerText(BoxAnswer answer) {
    switch (answer) {
    case BoxAnswer::Yes: return "Yes";
    case BoxAnswer::No: return "No";
    default: return "OK";
    }
}

// App and Ownerless print by name; every other kind prints "dialog".
const char* KindText(BoxKind kind) {
    switch (kind) {
    case BoxKind::App: return "app";
    case BoxKind::Ownerless: return "ownerless";
    default: return "dialog";
    }
}

// Controls keep their kind as an int, so these compare it with the res::ControlKind value cast the
// same way.
bool IsRadio(int kind) { return kind == static_cast<int>(res::ControlKind::RadioButton); }
bool IsCheckBox(int kind) { return kind == static_cast<int>(res::ControlKind::CheckBox); }
bool IsList(int kind) { return kind == static_cast<int>(res::ControlKind::List); }

// " name=NAME", the end of a line that names a control by its id.
std::string NameSuffix(int id) {
    // An id with no name gives no suffix at all, so the line ends at its last field.
    const std::string_view name = res::ControlNameOf(id);
    return name.empty() ? std::string() : " name=" + std::string(name);
}

}  // namespace

// Puts a backslash before each quote or backslash and writes a newline as backslash and n, so a"b
// becomes "a\"b". Other characters, other control characters included, pass through as they are.
std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

ScriptedUi::ScriptedUi(std::ostream& out, EventLoop& loop, std::string applicationName)
    : out_(out), loop_(loop), applicationName_(std::move(applicationName)) {}

// A linear search over the table; if two controls share an id, the first in template order is
// found.
ScriptedUi::Control* ScriptedUi::Find(int id) {
    for (auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const ScriptedUi::Control* ScriptedUi::Find(int id) const {
    for (const auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

// Each call rebuilds the table from the template, so state from an earlier run is dropped. Every
// control starts visible, unchecked, with range 0..100 and position 0, except lists, whose
// position -1 means no row is selected.
DialogEnd ScriptedUi::RunMainDialog(DialogHandler& handler) {
    controls_.clear();
    for (const auto& t : res::MainDialogTemplate().controls)
        controls_.push_back({t.id, static_cast<int>(t.kind), t.text, true, false, 0, 100,
                             t.kind == res::ControlKind::List ? -1 : 0, {}});
    handler_ = &handler;
    // This is reset before OnStart, so a CloseMainDialog called from OnStart ends this run and the
    // scenario is skipped.
    ended_ = false;
    handler.OnStart();
    paintPending_ = true;  // the first display paints the dialog
    Settle();
    // The scenario runs only if neither OnStart nor the first settle ended the dialog.
    if (scenario_ && !ended_) scenario_();
    // The scenario's end ends a dialog still open, as a session that
    // ends does: with no close steps and no question.
    if (!ended_) CloseMainDialog(DialogEnd::Cancelled);
    // handler_ is cleared only after OnDestroy, so posted messages that run later find no handler
    // and are dropped.
    handler.OnDestroy();
    handler_ = nullptr;
    out_ << "exit " << static_cast<int>(end_) << '\n';
    return end_;
}

// The first end wins: an Ok followed by a Cancelled keeps Ok.
void ScriptedUi::CloseMainDialog(DialogEnd end) {
    if (ended_) return;
    ended_ = true;
    end_ = end;
}

// Runs posted work, then repaints while a repaint is pending. Each paint may post more work or
// invalidate again, so the loop repeats until neither is left. It stops at once when the dialog
// has ended or has no handler.
void ScriptedUi::Settle() {
    loop_.RunPending();
    while (paintPending_ && handler_ != nullptr && !ended_) {
        // Cleared before OnPaint, so an InvalidateDialog called during the paint schedules another
        // round instead of being lost.
        paintPending_ = false;
        handler_->OnPaint(false);
        loop_.RunPending();
    }
}

// Every box consumes one queued answer whatever its buttons, so queued answers pair with boxes in
// order.
BoxAnswer ScriptedUi::MessageBox(const MessageBoxSpec& box) {
    std::optional<BoxAnswer> queued;
    if (!answers_.empty()) {
        queued = answers_.front();
        answers_.pop_front();
    }
    BoxAnswer answer = BoxAnswer::Ok;
    // Only Yes/No boxes use the answer: a queued Yes gives Yes, and anything else or an empty
    // queue gives No. Every other box returns Ok.
    if (box.buttons == BoxButtons::YesNo)
        answer = queued == BoxAnswer::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    // App boxes are captioned with the application name and ignore box.caption.
    const std::string caption = box.kind == BoxKind::App ? applicationName_ : box.caption;
    out_ << "box " << KindText(box.kind) << ' ' << Quote(caption) << ' ' << Quote(box.text) << " -> "
         << AnswerText(answer) << '\n';
    return answer;
}

void ScriptedUi::ShowControl(int id, bool show) {
    if (auto* c = Find(id)) c->visible = show;
}

bool ScriptedUi::IsControlVisible(int id) const {
    const auto* c = Find(id);
    return c != nullptr && c->visible;
}

std::string ScriptedUi::GetControlText(int id) const {
    const auto* c = Find(id);
    return c != nullptr ? c->text : std::string();
}

void ScriptedUi::SetControlText(int id, const std::string& text) {
    if (auto* c = Find(id)) c->text = text;
}

void ScriptedUi::SetRadioChecked(int id, bool checked) {
    if (auto* c = Find(id)) c->checked = checked;
}

bool ScriptedUi::IsRadioChecked(int id) const {
    const auto* c = Find(id);
    return c != nullptr && c->checked;
}

// The current position is clamped into the new range, so position 80 with range 0..50 becomes 50.
void ScriptedUi::SetSliderRange(int id, int low, int high) {
    if (auto* c = Find(id)) {
        c->low = low;
        c->high = high;
        c->pos = std::clamp(c->pos, low, high);
    }
}

// The position is clamped to the range already set, 0..100 until changed.
void ScriptedUi::SetSliderPos(int id, int pos) {
    if (auto* c = Find(id)) c->pos = std::clamp(pos, c->low, c->high);
}

int ScriptedUi::GetSliderPos(int id) const {
    const auto* c = Find(id);
    return c != nullptr ? c->pos : 0;
}

// Spin controls share the slider's low, high and pos fields, which is what Spin clamps against.
void ScriptedUi::SetSpinRange(int id, int low, int high) { SetSliderRange(id, low, high); }

// Columns are not recorded; a list keeps only its row texts.
void ScriptedUi::SetListColumns(int, const std::vector<std::string>&) {}

// Ids that are not lists are ignored. A selection past the new row count drops to -1; one still in
// range is kept even though the rows changed.
void ScriptedUi::SetListRows(int id, const std::vector<std::vector<std::string>>& rows) {
    if (auto* c = Find(id); c != nullptr && IsList(c->kind)) {
        c->rows = rows;
        if (c->pos >= static_cast<int>(rows.size())) c->pos = -1;
    }
}

// An out-of-range row, negative included, clears the selection rather than being ignored.
void ScriptedUi::SetListSelection(int id, int row) {
    if (auto* c = Find(id); c != nullptr && IsList(c->kind))
        c->pos = row >= 0 && row < static_cast<int>(c->rows.size()) ? row : -1;
}

int ScriptedUi::GetListSelection(int id) const {
    const auto* c = Find(id);
    return c != nullptr && IsList(c->kind) ? c->pos : -1;
}

// Unlike SetListSelection, a bad row leaves the selection unchanged and the handler uninformed. A
// good row reaches the handler as OnCommand with the list's id, as a click does.
bool ScriptedUi::SelectListRow(int id, int row) {
    auto* c = Find(id);
    if (handler_ == nullptr || c == nullptr || !IsList(c->kind) || row < 0 ||
        row >= static_cast<int>(c->rows.size()))
        return false;
    c->pos = row;
    handler_->OnCommand(id);
    return true;
}

// An empty list prints nothing but still returns true.
bool ScriptedUi::PrintListRows(int id) {
    const auto* c = Find(id);
    if (c == nullptr || !IsList(c->kind)) return false;
    for (std::size_t i = 0; i < c->rows.size(); ++i) {
        out_ << "row";
        for (const std::string& text : c->rows[i]) out_ << ' ' << Quote(text);
        if (static_cast<int>(i) == c->pos) out_ << " selected";
        out_ << '\n';
    }
    return true;
}

// Focus is not tracked; it is only printed.
void ScriptedUi::FocusControl(int id) { out_ << "focus " << id << NameSuffix(id) << '\n'; }

// The message runs on a later RunPending, not now. If the dialog has ended or the handler is gone
// by then, it is dropped.
void ScriptedUi::PostMessage(unsigned message, int param) {
    loop_.Post([this, message, param] {
        if (handler_ != nullptr && !ended_) handler_->OnPostedMessage(message, param);
    });
}

namespace {

// Prints each change of the job's report while the user-interface thread
// waits for the job, so the transcript holds them in the order they came.
class ScriptedProgress final : public ProgressReporter {
public:
    ScriptedProgress(std::ostream& out, std::string title, std::optional<int> cancelAt)
        : out_(out), title_(std::move(title)), cancelAt_(cancelAt) {}

    // A line when the job starts and whenever it passes another tenth, so
    // a job of a thousand parts prints a dozen lines, not thousands.
    void Report(int percent, const std::string& text) override {
        // Integer tenths decide: with reports 0, 5, 10 and 37, lines print at 0, 10 and 37,
        // because 5 stays in tenth 0. A percent that goes back never prints.
        if (percent / 10 > lastTenth_) {
            lastTenth_ = percent / 10;
            out_ << "progress " << Quote(title_) << ' ' << percent << "% " << Quote(text) << '\n';
        }
        // Cancel is pressed once, by the first report at or past the threshold, and then stays
        // set. A job that never reports that far is never cancelled.
        if (cancelAt_ && percent >= *cancelAt_ && !cancel_) {
            out_ << "progress " << Quote(title_) << " -> Cancel\n";
            cancel_ = true;
        }
    }
    // Atomic because the job reads it from its own thread.
    const std::atomic<bool>& CancelRequested() const override { return cancel_; }

private:
    std::ostream& out_;
    std::string title_;
    std::optional<int> cancelAt_;
    std::atomic<bool> cancel_{false};
    // Starts at -1 so the first report prints even at 0%.
    int lastTenth_ = -1;
};

}  // namespace

// Each progress box consumes one queued threshold; with an empty queue, Cancel is never pressed.
void ScriptedUi::RunWithProgress(const std::string& title, const std::function<void(ProgressReporter&)>& job) {
    std::optional<int> cancelAt;
    if (!cancelAt_.empty()) {
        cancelAt = cancelAt_.front();
        cancelAt_.pop_front();
    }
    ScriptedProgress progress(out_, title, cancelAt);
    // The job runs on a thread of its own, as on the desktop; this thread
    // only waits, so nothing else prints meanwhile.
    std::thread worker([&] { job(progress); });
    // The join keeps `progress`, which lives on this stack, alive for the whole job, and it places
    // the closed line after every report.
    worker.join();
    out_ << "progress " << Quote(title) << " closed\n";
}

// Background work finishes before the call returns, so a scenario reads
// the same transcript however fast the machine is: the work runs on a
// thread of its own while this one waits, then its tasks and `done` run
// here, in order.
void ScriptedUi::RunInBackground(std::function<void(const UiPoster&)> work, std::function<void()> done) {
    // Tasks are gathered under the lock while the work runs. They run only after the join, on this
    // thread and in the order posted, and `done` runs last.
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
    std::thread worker([&] {
        work([&](std::function<void()> task) {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        });
    });
    worker.join();
    for (const auto& task : tasks) task();
    done();
}

// Prints the title and summary, then each row indented with its cells quoted, then each note.
ReportAnswer ScriptedUi::ShowReport(const ReportSpec& report) {
    out_ << "report " << Quote(report.title) << ' ' << Quote(report.summary) << '\n';
    for (const auto& row : report.rows) {
        out_ << "  ";
        for (std::size_t i = 0; i < row.size(); ++i) out_ << (i ? " " : "") << Quote(row[i]);
        out_ << '\n';
    }
    for (const std::string& note : report.notes) out_ << "  note " << Quote(note) << '\n';
    // "Repair..." when the report offers it and the scenario pressed it; a
    // cancelled file dialog goes back to the report, as on the desktop.
    while (report.repair && reportRepairs_ > 0) {
        --reportRepairs_;
        if (std::optional<std::string> path = NextPick("file save", *report.repair))
            return {ReportAnswer::Button::Repair, std::move(*path)};
    }
    // "Save..." when a path is queued for the save dialog, else "Close".
    if (picks_.empty()) {
        out_ << "report closed\n";
        return {};
    }
    std::optional<std::string> path = NextPick("file save", report.save);
    if (!path) return {};
    return {ReportAnswer::Button::Save, std::move(*path)};
}

// Each picker consumes one pick. An offered pick becomes initialDir joined to initialFile, with a
// slash added only when the folder is not empty and lacks one: "/tmp" and "a.wav" give
// "/tmp/a.wav", and "" gives "a.wav". With no initialFile, an offered pick stays empty and
// cancels.
std::optional<std::string> ScriptedUi::NextPick(const std::string& what, const FileDialogSpec& spec) {
    std::optional<std::string> pick;
    if (!picks_.empty()) {
        const Pick next = picks_.front();
        picks_.pop_front();
        pick = next.path;
        if (next.offered && !spec.initialFile.empty()) {
            const std::string& folder = spec.initialDir;
            pick = folder.empty() || folder.back() == '/' ? folder + spec.initialFile
                                                           : folder + "/" + spec.initialFile;
        }
    }
    out_ << what << ' ' << Quote(spec.title) << " -> " << (pick ? *pick : std::string("cancel")) << '\n';
    return pick;
}

std::optional<std::string> ScriptedUi::OpenFileDialog(const FileDialogSpec& spec) { return NextPick("file open", spec); }

std::optional<std::string> ScriptedUi::SaveFileDialog(const FileDialogSpec& spec) { return NextPick("file save", spec); }

// The spec carries only a title, so an offered pick always cancels here.
std::optional<std::string> ScriptedUi::FolderDialog(const std::string& title) {
    FileDialogSpec spec;
    spec.title = title;
    return NextPick("folder", spec);
}

// Nothing waits: the open line and the closed line print together.
void ScriptedUi::RunAboutBox() {
    out_ << "modal about\n";
    out_ << "modal about closed\n";
}

bool ScriptedUi::LaunchBrowser(const std::string& url) {
    out_ << "launch " << Quote(url) << '\n';
    return true;
}

bool ScriptedUi::LaunchHelp(const std::string& bookPath, const std::string& topic) {
    // Printed as bookPath, then "::/", then the topic.
    out_ << "launch " << Quote(bookPath + "::/" + topic) << '\n';
    return true;
}

// A radio button's group is the contiguous run of radio controls around it in template order; the
// clicked one is checked and the rest of the run unchecked. Check boxes toggle. OnCommand is sent
// for any id, even one not in the table.
void ScriptedUi::Click(int id) {
    if (handler_ == nullptr) return;
    const auto it = std::find_if(controls_.begin(), controls_.end(), [id](const Control& c) { return c.id == id; });
    if (it != controls_.end() && IsRadio(it->kind)) {
        // Automatic radio buttons of one group uncheck each other: the run
        // of radio buttons the clicked one stands in.
        auto first = it;
        while (first != controls_.begin() && IsRadio(std::prev(first)->kind)) --first;
        for (auto other = first; other != controls_.end() && IsRadio(other->kind); ++other)
            other->checked = other->id == id;
    } else if (it != controls_.end() && IsCheckBox(it->kind)) {
        it->checked = !it->checked;
    }
    handler_->OnCommand(id);
}

// The text is set before OnEditChange, so the handler reads the new text; unknown ids are still
// reported.
void ScriptedUi::Type(int id, const std::string& text) {
    SetControlText(id, text);
    if (handler_ != nullptr) handler_->OnEditChange(id);
}

void ScriptedUi::Spin(int id, int delta) {
    auto* spin = Find(id);
    if (handler_ == nullptr || spin == nullptr) return;
    // The buddy is the control just before the up-down in the list.
    auto it = std::find_if(controls_.begin(), controls_.end(), [id](const Control& c) { return c.id == id; });
    // The first control in the table has no control before it, so it has no buddy.
    if (it == controls_.begin()) return;
    const int buddyId = std::prev(it)->id;
    const int pos = platform::ParseIntegerField(GetControlText(buddyId)).value_or(spin->pos);
    if (!handler_->OnSpinStep(id, pos, delta)) return;
    // Looked up again because the handler ran since the first lookup.
    spin = Find(id);
    spin->pos = std::clamp(pos + delta, spin->low, spin->high);
    SetControlText(buddyId, std::to_string(spin->pos));
    handler_->OnEditChange(buddyId);
}

// Sends button-down, moves the slider, then sends button-up, as a drag does; the slider's id is
// fixed here.
void ScriptedUi::Slide(int pos) {
    constexpr int kSlider = 1012;
    if (handler_ == nullptr) return;
    handler_->OnSliderButton(kSlider, true);
    SetSliderPos(kSlider, pos);
    handler_->OnSliderButton(kSlider, false);
}

// Only the latest picture is kept, for Strip().
void ScriptedUi::SetStripPicture(int, const StripPicture& picture) { strip_ = picture; }

// Events go to a fixed strip id and change no table state.
void ScriptedUi::StripMouse(StripEvent::Kind kind, int column) {
    constexpr int kStrip = 1100;
    if (handler_ == nullptr) return;
    StripEvent event;
    event.kind = kind;
    event.column = column;
    handler_->OnStripEvent(kStrip, event);
}

void ScriptedUi::PrintControls() {
    for (const auto& c : controls_) PrintControl(c);
}

bool ScriptedUi::PrintControl(int id) {
    const auto* c = Find(id);
    if (c != nullptr) PrintControl(*c);
    return c != nullptr;
}

// A trackbar shows its position in place of text, and only radios and check boxes can print
// checked.
void ScriptedUi::PrintControl(const Control& c) {
    const bool slider = c.kind == static_cast<int>(res::ControlKind::Trackbar);
    out_ << "control " << c.id << ' ' << (c.visible ? "visible" : "hidden") << ' '
         << Quote(slider ? std::to_string(c.pos) : c.text);
    if ((IsRadio(c.kind) || IsCheckBox(c.kind)) && c.checked) out_ << " checked";
    out_ << NameSuffix(c.id) << '\n';
}

}  // namespace platform::scripted
