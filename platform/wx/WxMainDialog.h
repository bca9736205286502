// The main dialog on screen: a resizable wxDialog whose widgets are laid
// out by sizers and held by name, each bound to the program's
// DialogHandler under its control id.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>

#include "platform/DialogHandler.h"

class wxButton;
class wxSizerItem;
class wxCheckBox;
class wxListCtrl;
class wxContextMenuEvent;
class wxRadioButton;
class wxSlider;
class wxSpinButton;
class wxSpinEvent;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

namespace platform::wx {

class WxLevelStrip;

class WxMainDialog final : public wxDialog {
public:
    explicit WxMainDialog(DialogHandler& handler);

    // From now on nothing reaches the handler (it is going away).
    void Detach() { handler_ = nullptr; }

    // Gives the window its smallest size and makes that its minimum: what
    // the widgets need at the current font in whichever mode shows most,
    // so that switching modes never changes the window's size. Called once
    // the handler has shown the first mode.
    void FitToControls();

    // The control with control id `id`, or null.
    wxWindow* Control(int id) const;
    std::string GetControlText(int id) const;
    void SetControlText(int id, const std::string& text);
    void SetSpinRange(int id, int low, int high);
    // Shows or hides a control; the layout closes up behind it.
    void ShowControl(int id, bool show);

    // A test hook: writes the widget map to `path` now and again after every
    // change of layout (a resize, a mode shown). The map has a line
    // `window 0 0 WIDTH HEIGHT shown WIDTH HEIGHT` for the dialog's client
    // area, then `NAME X Y WIDTH HEIGHT shown|hidden NEEDED_WIDTH
    // NEEDED_HEIGHT` for every named control: its rectangle in pixels of the
    // client area (a hidden control's is where it last stood), and the
    // least size GTK draws it at without clipping, in tab order. False
    // when the file cannot be written.
    bool KeepWidgetMap(const std::string& path);

    // Lists: headings, rows and the row selected (-1: none), set without
    // telling the handler. A list without rows is disabled, so that Tab
    // passes it by.
    void SetListColumns(int id, const std::vector<std::string>& headings);
    void SetListRows(int id, const std::vector<std::vector<std::string>>& rows);
    void SetListSelection(int id, int row);
    int GetListSelection(int id) const;

    // Adds a separator and `text` (command `command`) to the window menu.
    void AppendWindowMenuItem(int command, const std::string& text);

private:
    struct UpDown {
        int buddy = 0;  // the edit it steps
        int low = 0, high = 100, pos = 0;
    };
    // A time's row: the button that takes the play position, then
    // hours : minutes : seconds.
    struct TimeRow {
        wxButton* mark = nullptr;
        wxTextCtrl* hour = nullptr;
        wxStaticText* colon1 = nullptr;
        wxTextCtrl* minute = nullptr;
        wxStaticText* colon2 = nullptr;
        wxTextCtrl* second = nullptr;
    };

    // The widgets, made in reading order (which is the tab order), each
    // with its control id and name.
    void CreateControls();
    wxButton* MakeButton(int id);
    wxStaticText* MakeLabel(int id, long style = 0);
    // An edit `widest` fits in (empty: any width the layout gives it).
    wxTextCtrl* MakeEdit(int id, const wxString& widest);
    // The controls of a time's row, by their ids in the order they show.
    TimeRow MakeTimeRow(int mark, int hour, int colon1, int minute, int colon2, int second);
    wxSpinButton* MakeArrows(int id, int buddy);
    wxRadioButton* MakeRadio(int id, bool firstOfGroup);
    void Register(int id, wxWindow* window);

    void LayOut();
    // The height the window gains goes to the segment list while it shows,
    // else between the form and the foot; By frame's gaps go with its rows.
    void FollowHeight();
    // Where the layout is redone once the current event is handled.
    void QueueLayout();
    bool WriteWidgetMap() const;

    void BindEvents();
    // Files dropped anywhere on the dialog but in an edit.
    void AcceptDroppedFiles();
    void OnCharHook(wxKeyEvent& event);
    void OnCloseBox(wxCloseEvent& event);
    void OnPaintEvent(wxPaintEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    // One step of up-down `id`, from its arrows or the arrow keys in its buddy.
    void StepUpDown(int id, int delta);
    // The window commands GTK keeps to itself, offered where a Linux user
    // looks for them: a right click on the dialog's background, Alt+Space.
    void ShowWindowMenu(const wxPoint& where);

    DialogHandler* handler_;

    // The source.
    wxButton* openSource_ = nullptr;
    wxStaticText* sourceName_ = nullptr;
    wxStaticText* streamInfo_ = nullptr;
    // The modes.
    wxStaticBox* modeGroup_ = nullptr;
    wxRadioButton* modeByFrame_ = nullptr;
    wxRadioButton* modeBySize_ = nullptr;
    wxRadioButton* modeByTime_ = nullptr;
    wxRadioButton* modeByDelay_ = nullptr;
    // By frame: the preview and the cut's two times.
    // The level strip and its view's switch.
    WxLevelStrip* levelStrip_ = nullptr;
    wxButton* stripView_ = nullptr;
    wxSlider* seekSlider_ = nullptr;
    wxStaticText* position_ = nullptr;
    wxButton* play_ = nullptr;
    wxButton* pause_ = nullptr;
    wxButton* stop_ = nullptr;
    wxButton* closePreview_ = nullptr;
    TimeRow start_;
    TimeRow end_;
    // By size.
    wxStaticText* partCountLabel_ = nullptr;
    wxTextCtrl* partCount_ = nullptr;
    wxSpinButton* partCountArrows_ = nullptr;
    wxStaticText* partSizeLabel_ = nullptr;
    wxStaticText* partSize_ = nullptr;
    // By time.
    wxStaticText* partTimeLabel_ = nullptr;
    wxTextCtrl* partTime_ = nullptr;
    wxSpinButton* partTimeArrows_ = nullptr;
    wxStaticText* partTimeUnitLabel_ = nullptr;
    // By delay.
    wxStaticText* delayLabel_ = nullptr;
    wxTextCtrl* delay_ = nullptr;
    wxStaticText* delayUnitLabel_ = nullptr;
    // Where the output goes: a file (By frame, By delay) or a folder (the splits).
    wxStaticText* outputFileLabel_ = nullptr;
    wxTextCtrl* outputFile_ = nullptr;
    wxButton* browseOutputFile_ = nullptr;
    wxStaticText* outputFolderLabel_ = nullptr;
    wxTextCtrl* outputFolder_ = nullptr;
    wxButton* browseOutputFolder_ = nullptr;
    // By frame: the segment list, its buttons and what is written of it.
    wxListCtrl* segmentList_ = nullptr;
    wxButton* addSegment_ = nullptr;
    wxButton* replaceSegment_ = nullptr;
    wxButton* removeSegment_ = nullptr;
    wxButton* segmentUp_ = nullptr;
    wxButton* segmentDown_ = nullptr;
    wxStaticText* segmentNameLabel_ = nullptr;
    wxTextCtrl* segmentName_ = nullptr;
    wxCheckBox* invertSegments_ = nullptr;
    wxRadioButton* segmentsJoined_ = nullptr;
    wxRadioButton* segmentsEach_ = nullptr;
    wxButton* saveCutList_ = nullptr;
    wxButton* loadCutList_ = nullptr;
    wxButton* loadChapters_ = nullptr;
    // Set while the program fills or selects the list: no event then.
    bool settingList_ = false;
    // What will be written, and the buttons at the foot.
    wxStaticText* jobSummary_ = nullptr;
    wxButton* startCut_ = nullptr;
    wxButton* startSplitBySize_ = nullptr;
    wxButton* startSplitByTime_ = nullptr;
    wxButton* startDelay_ = nullptr;
    wxButton* checkStream_ = nullptr;
    wxButton* homepage_ = nullptr;
    wxButton* help_ = nullptr;

    std::map<int, wxWindow*> controls_;
    std::map<int, UpDown> upDowns_;
    std::vector<std::pair<int, std::string>> windowMenuItems_;
    std::string widgetMapPath_;
    bool paintQueued_ = false;
    bool layoutQueued_ = false;
    wxSize laidOutSize_;
    wxSizerItem* byFrameItem_ = nullptr;
    wxSizerItem* modeAreaItem_ = nullptr;
    wxSizerItem* formItem_ = nullptr;
    wxSizerItem* footGap_ = nullptr;
};

}  // namespace platform::wx
