// The desktop as the dialog logic sees it: message boxes, the controls of
// the main dialog addressed by id, file and folder pickers,
// launching other programs, and the modal loop that runs the main dialog.
// The wx backend shows all of it on screen; the scripted backend answers it
// from a test scenario and records every call.
#pragma once
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DialogHandler.h"
#include "platform/StripPicture.h"

namespace platform {

enum class BoxKind {
    Dialog,     // modal to the main dialog, the caller's caption, no icon
    App,        // modal to the main dialog, the application's name as caption, exclamation icon
    Ownerless,  // no owner window
};
enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Exclamation };
enum class BoxAnswer { Ok, Yes, No };

struct MessageBoxSpec {
    BoxKind kind = BoxKind::Dialog;
    std::string caption;  // ignored for BoxKind::App
    std::string text;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
};

// An open-file or save-file dialog with one filter.
struct FileDialogSpec {
    std::string title;
    std::string filterName;     // "AC3 File(*.ac3)"
    std::string filterPattern;  // "*.ac3"
    std::string initialDir;     // empty: the toolkit's choice
    std::string initialFile;    // the path or name the dialog opens on
    // Further filters the user may switch to, as {name, patterns} pairs;
    // patterns are separated by ";".
    std::vector<std::pair<std::string, std::string>> moreFilters;
};

// What a job on a worker thread tells the progress box, and how it learns
// that the user pressed Cancel. Safe to call from the worker thread.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // `percent` from 0 to 100, and a line saying what is being done.
    virtual void Report(int percent, const std::string& text) = 0;
    // Set once the user pressed Cancel; the job stops at its next look.
    virtual const std::atomic<bool>& CancelRequested() const = 0;
};

// A report the user reads and may keep: a line above a table of rows.
struct ReportSpec {
    std::string title;
    std::string summary;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    // Lines under the table: what the kinds of its rows are, in words.
    std::vector<std::string> notes;
    // The buttons' labels: save, repair and close.
    std::string saveButton;
    std::string repairButton;
    std::string closeButton;
    // The save button's dialog, with the name it offers and the folder it
    // opens in.
    FileDialogSpec save;
    // When set, the repair button stands beside the save button and asks
    // for the file to write with this save dialog.
    std::optional<FileDialogSpec> repair;
};

// How the user left a report: its button, and the file chosen for it.
struct ReportAnswer {
    enum class Button { Close, Save, Repair };
    Button button = Button::Close;
    std::string path;  // for Save and Repair
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // Runs the main dialog: makes its controls, calls handler.OnStart(),
    // routes the user's actions to the handler until CloseMainDialog, then
    // calls handler.OnDestroy(). Returns how CloseMainDialog ended it.
    virtual DialogEnd RunMainDialog(DialogHandler& handler) = 0;
    virtual void CloseMainDialog(DialogEnd end) = 0;

    virtual BoxAnswer MessageBox(const MessageBoxSpec& box) = 0;

    // The dialog's icon (a resource id) and the item appended, after a
    // separator, to the window menu where the desktop offers one.
    virtual void SetDialogIcon(int iconId) = 0;
    virtual void AppendSystemMenuItem(int command, const std::string& text) = 0;

    // Controls of the main dialog by id.
    virtual void ShowControl(int id, bool show) = 0;
    virtual bool IsControlVisible(int id) const = 0;
    virtual std::string GetControlText(int id) const = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    // Radio buttons and check boxes.
    virtual void SetRadioChecked(int id, bool checked) = 0;
    virtual bool IsRadioChecked(int id) const = 0;
    virtual void SetSliderRange(int id, int low, int high) = 0;
    virtual void SetSliderPos(int id, int pos) = 0;
    virtual int GetSliderPos(int id) const = 0;
    virtual void SetSpinRange(int id, int low, int high) = 0;
    virtual void FocusControl(int id) = 0;
    // Lists: their column headings, their rows (each a text per column),
    // and the row selected (-1: none). Setting the rows or the selection
    // sends nothing; the user's selection of a row is OnCommand(id).
    virtual void SetListColumns(int id, const std::vector<std::string>& headings) = 0;
    virtual void SetListRows(int id, const std::vector<std::vector<std::string>>& rows) = 0;
    virtual void SetListSelection(int id, int row) = 0;
    virtual int GetListSelection(int id) const = 0;
    // The level strip `id` draws `picture` (its width in columns is what
    // the strip last reported with StripEvent::Kind::Resized).
    virtual void SetStripPicture(int id, const StripPicture& picture) = 0;

    // Asks for a repaint of the main dialog; the handler's OnPaint runs when
    // the event loop gets to it.
    virtual void InvalidateDialog() = 0;
    // Queues `message` for the main dialog's DialogHandler::OnPostedMessage.
    // Safe to call from any thread.
    virtual void PostMessage(unsigned message, int param) = 0;

    // Runs `job` on a worker thread behind a progress box with a Cancel
    // button, modal to the main dialog: the dialog keeps painting and
    // nothing else can be started. The box appears when the job runs
    // longer than about half a second, with the time left. Returns when
    // the job has returned.
    virtual void RunWithProgress(const std::string& title, const std::function<void(ProgressReporter&)>& job) = 0;

    // Runs `work` on a worker thread while the dialog goes on. `work` hands
    // tasks to the user-interface thread with the function it is given;
    // `done` runs there after them, once `work` has returned. The desktop
    // waits for its workers before it goes away, so `work` must stop soon
    // when the dialog closes (the dialog cancels it in OnDestroy).
    using UiPoster = std::function<void(std::function<void()>)>;
    virtual void RunInBackground(std::function<void(const UiPoster&)> work, std::function<void()> done) = 0;

    // Shows `report` modally with its save button, its repair button when
    // it offers a repair, and its close button. Save and repair ask for a
    // file; a cancelled file dialog goes back to the report. Returns the
    // button and the file chosen, or Close.
    virtual ReportAnswer ShowReport(const ReportSpec& report) = 0;

    // Pickers: the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> OpenFileDialog(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> SaveFileDialog(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> FolderDialog(const std::string& title) = 0;

    // The about box (dialog template 100), modal; returns when it is closed.
    virtual void RunAboutBox() = 0;

    // Opens an address in the desktop's browser; false when nothing could be
    // started.
    virtual bool LaunchBrowser(const std::string& url) = 0;
    // Opens the help book `bookPath` at `topic` in a help viewer; false when
    // the book or a viewer is missing.
    virtual bool LaunchHelp(const std::string& bookPath, const std::string& topic) = 0;
};

}  // namespace platform
