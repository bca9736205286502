#include "platform/wx/WxMainDialog.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

#include "platform/wx/WxLevelStrip.h"
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "res/ControlNames.h"
#include "res/Templates.h"
#include "platform/IntegerField.h"

namespace platform::wx {
namespace {

enum MenuItemId { kMinimizeItem = wxID_HIGHEST + 1, kCloseItem, kFirstAppendedItem };

// Texts as wide as the widest a field or label shows.
constexpr const char* kWidestHours = "000";
constexpr const char* kWidestMinutes = "00";
constexpr const char* kWidestSeconds = "00.000";
constexpr const char* kWidestPartCount = "00000";
constexpr const char* kWidestPartTime = "000000";
constexpr const char* kWidestDelay = "-000000";
constexpr const char* kWidestPosition = "00:00:00.000 / 00:00:00.000";
constexpr const char* kWidestPartSize = "00000000KB";
// The wider of the level strip's switch's two labels ("LUFS", "Peak/RMS").
constexpr const char* kWidestStripView = "Peak/RMS";
// The widths, in characters, under which the slider and the output edits
// do not shrink.
constexpr int kSliderMinChars = 30;
constexpr int kOutputEditMinChars = 30;
// The width, in characters, under which a label of the program's own texts
// (the source's name, what will be written) does not shrink; longer texts
// end in an ellipsis.
constexpr int kInfoMinChars = 30;
// The segment list shows this many rows before it scrolls.
constexpr int kSegmentListRows = 4;

// The native up-down never reaches its ends, so both arrows always report:
// the range and position that count are kept beside it.
constexpr int kNativeSpinRange = 1000000;

// Hands the names of files dropped on the dialog on as they came, the
// first first. The desktop leaves out what is not a local file, so a drop
// of only such things comes with no names at all.
class FileDrop final : public wxFileDropTarget {
public:
    explicit FileDrop(std::function<void(std::vector<std::string>)> dropped) : dropped_(std::move(dropped)) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        std::vector<std::string> paths;
        for (const wxString& name : names) paths.push_back(name.utf8_string());
        dropped_(std::move(paths));
        return true;
    }

private:
    std::function<void(std::vector<std::string>)> dropped_;
};

// The shortcut a key press stands for; false when it stands for none.
bool ShortcutOf(const wxKeyEvent& event, Shortcut& key) {
    const int code = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (modifiers == wxMOD_CONTROL) {
        switch (code) {
        case 'O': key = Shortcut::Open; return true;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT: key = Shortcut::FrameBack; return true;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT: key = Shortcut::FrameForward; return true;
        default: return false;
        }
    }
    // + and - of the strip's zoom, typed with Shift or not, on either keypad.
    if (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT) {
        switch (code) {
        case '+':
        case '=':
        case WXK_ADD:
        case WXK_NUMPAD_ADD: key = Shortcut::ZoomIn; return true;
        case '-':
        case WXK_SUBTRACT:
        case WXK_NUMPAD_SUBTRACT: key = Shortcut::ZoomOut; return true;
        default: break;
        }
    }
    if (modifiers != wxMOD_NONE) return false;
    switch (code) {
    case 'I': key = Shortcut::MarkStart; return true;
    case 'O': key = Shortcut::MarkEnd; return true;
    case '[': key = Shortcut::PreviousMark; return true;
    case ']': key = Shortcut::NextMark; return true;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE: key = Shortcut::PlayPause; return true;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: key = Shortcut::ToStart; return true;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: key = Shortcut::Back; return true;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: key = Shortcut::Forward; return true;
    default: return false;
    }
}

// The smallest size GTK draws a widget at without clipping what it shows:
// a label's whole text on one line unless it ends in an ellipsis, the
// least any other widget asks for. Any size the program itself requested
// for the widget is left out of the measure.
wxSize NeededSize(const wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    int requestW = -1, requestH = -1;
    gtk_widget_get_size_request(widget, &requestW, &requestH);
    const bool requested = requestW != -1 || requestH != -1;
    if (requested) gtk_widget_set_size_request(widget, -1, -1);
    int minW = 0, naturalW = 0, minH = 0, naturalH = 0;
    gtk_widget_get_preferred_width(widget, &minW, &naturalW);
    const bool wholeLine = dynamic_cast<const wxStaticText*>(window) != nullptr &&
                           !window->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END);
    const int width = wholeLine ? naturalW : minW;
    gtk_widget_get_preferred_height_for_width(widget, std::max(width, 1), &minH, &naturalH);
    if (requested) gtk_widget_set_size_request(widget, requestW, requestH);
    return {width, minH};
}

// The text a control is made with.
wxString TextOfControl(int id) {
    const res::ControlTemplate* c = res::MainDialogTemplate().Find(id);
    return c != nullptr ? wxString::FromUTF8(c->text) : wxString();
}

}  // namespace

WxMainDialog::WxMainDialog(DialogHandler& handler)
    : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(res::MainDialogTemplate().caption), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      handler_(&handler) {
    CreateControls();
    LayOut();
    BindEvents();
    AcceptDroppedFiles();
}

void WxMainDialog::Register(int id, wxWindow* window) {
    // The control's name, as the scenario driver knows it: what finds the
    // widget from outside the program.
    window->SetName(wxString::FromUTF8(std::string(res::ControlNameOf(id))));
    if (id != res::IDC_STATIC) controls_[id] = window;
}

wxButton* WxMainDialog::MakeButton(int id) {
    auto* button = new wxButton(this, id, TextOfControl(id));
    Register(id, button);
    return button;
}

wxStaticText* WxMainDialog::MakeLabel(int id, long style) {
    auto* label = new wxStaticText(this, id, TextOfControl(id), wxDefaultPosition, wxDefaultSize, style);
    Register(id, label);
    return label;
}

wxTextCtrl* WxMainDialog::MakeEdit(int id, const wxString& widest) {
    auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize,
                                widest.empty() ? wxTE_LEFT : wxTE_CENTRE);
    if (!widest.empty()) edit->SetInitialSize(edit->GetSizeFromTextSize(edit->GetTextExtent(widest)));
    Register(id, edit);
    return edit;
}

WxMainDialog::TimeRow WxMainDialog::MakeTimeRow(int mark, int hour, int colon1, int minute, int colon2,
                                                int second) {
    TimeRow time;
    time.mark = MakeButton(mark);
    time.hour = MakeEdit(hour, kWidestHours);
    time.colon1 = MakeLabel(colon1);
    time.minute = MakeEdit(minute, kWidestMinutes);
    time.colon2 = MakeLabel(colon2);
    time.second = MakeEdit(second, kWidestSeconds);
    return time;
}

wxSpinButton* WxMainDialog::MakeArrows(int id, int buddy) {
    auto* arrows = new wxSpinButton(this, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    arrows->SetRange(-kNativeSpinRange, kNativeSpinRange);
    arrows->SetValue(0);
    upDowns_[id].buddy = buddy;
    Register(id, arrows);
    return arrows;
}

wxRadioButton* WxMainDialog::MakeRadio(int id, bool firstOfGroup) {
    auto* radio = new wxRadioButton(this, id, TextOfControl(id), wxDefaultPosition, wxDefaultSize,
                                    firstOfGroup ? wxRB_GROUP : 0);
    Register(id, radio);
    return radio;
}

void WxMainDialog::CreateControls() {
    using namespace res;
    // Made row by row from the top, left to right within a row: the order
    // Tab follows.
    openSource_ = MakeButton(IDC_OPEN_AC3);
    // The label of a name keeps both its ends; the other texts of the
    // program's own end in an ellipsis where they do not fit.
    sourceName_ = MakeLabel(IDC_FILE_INFO, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    streamInfo_ = MakeLabel(IDC_STREAM_INFO, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);

    modeGroup_ = new wxStaticBox(this, wxID_ANY, TextOfControl(IDC_STATIC));
    Register(IDC_STATIC, modeGroup_);
    modeByFrame_ = MakeRadio(IDC_MODE_BY_FRAME, true);
    modeBySize_ = MakeRadio(IDC_MODE_BY_SIZE, false);
    modeByTime_ = MakeRadio(IDC_MODE_BY_TIME, false);
    modeByDelay_ = MakeRadio(IDC_MODE_BY_DELAY, false);

    levelStrip_ = new WxLevelStrip(this, IDC_LEVEL_STRIP, &handler_);
    Register(IDC_LEVEL_STRIP, levelStrip_);
    stripView_ = MakeButton(IDC_STRIP_VIEW);

    seekSlider_ = new wxSlider(this, IDC_SEEK_SLIDER, 0, 0, 100);
    Register(IDC_SEEK_SLIDER, seekSlider_);
    position_ = MakeLabel(IDC_POSITION, wxST_NO_AUTORESIZE);
    play_ = MakeButton(IDC_PLAY);
    pause_ = MakeButton(IDC_PAUSE);
    stop_ = MakeButton(IDC_STOP);
    closePreview_ = MakeButton(IDC_CLOSE_PREVIEW);

    start_ = MakeTimeRow(IDC_START_TIME, IDC_START_HOUR, IDC_START_COLON_1, IDC_START_MINUTE, IDC_START_COLON_2,
                         IDC_START_SECOND);
    end_ = MakeTimeRow(IDC_END_TIME, IDC_END_HOUR, IDC_END_COLON_1, IDC_END_MINUTE, IDC_END_COLON_2, IDC_END_SECOND);

    segmentList_ = new wxListCtrl(this, IDC_SEGMENT_LIST, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_THEME);
    Register(IDC_SEGMENT_LIST, segmentList_);
    addSegment_ = MakeButton(IDC_ADD_SEGMENT);
    replaceSegment_ = MakeButton(IDC_REPLACE_SEGMENT);
    removeSegment_ = MakeButton(IDC_REMOVE_SEGMENT);
    segmentUp_ = MakeButton(IDC_SEGMENT_UP);
    segmentDown_ = MakeButton(IDC_SEGMENT_DOWN);
    segmentNameLabel_ = MakeLabel(IDC_SEGMENT_NAME_LABEL);
    segmentName_ = MakeEdit(IDC_SEGMENT_NAME, wxString());
    segmentsJoined_ = MakeRadio(IDC_SEGMENTS_JOINED, true);
    segmentsEach_ = MakeRadio(IDC_SEGMENTS_EACH, false);
    invertSegments_ = new wxCheckBox(this, IDC_INVERT_SEGMENTS, TextOfControl(IDC_INVERT_SEGMENTS));
    Register(IDC_INVERT_SEGMENTS, invertSegments_);
    saveCutList_ = MakeButton(IDC_SAVE_CUT_LIST);
    loadCutList_ = MakeButton(IDC_LOAD_CUT_LIST);
    loadChapters_ = MakeButton(IDC_LOAD_CHAPTERS);

    partCountLabel_ = MakeLabel(IDC_PART_COUNT_LABEL);
    partCount_ = MakeEdit(IDC_PART_COUNT, kWidestPartCount);
    partCountArrows_ = MakeArrows(IDC_PART_COUNT_SPIN, IDC_PART_COUNT);
    partSizeLabel_ = MakeLabel(IDC_PART_SIZE_LABEL);
    partSize_ = MakeLabel(IDC_PART_SIZE, wxST_NO_AUTORESIZE);

    partTimeLabel_ = MakeLabel(IDC_SPLIT_TIME_LABEL);
    partTime_ = MakeEdit(IDC_SPLIT_TIME, kWidestPartTime);
    partTimeArrows_ = MakeArrows(IDC_SPLIT_TIME_SPIN, IDC_SPLIT_TIME);
    partTimeUnitLabel_ = MakeLabel(IDC_SECONDS_LABEL);

    delayLabel_ = MakeLabel(IDC_DELAY_LABEL);
    delay_ = MakeEdit(IDC_DELAY, kWidestDelay);
    delayUnitLabel_ = MakeLabel(IDC_DELAY_UNIT_LABEL);

    outputFileLabel_ = MakeLabel(IDC_OUTPUT_FILE_LABEL);
    outputFile_ = MakeEdit(IDC_OUTPUT_FILE, wxString());
    browseOutputFile_ = MakeButton(IDC_BROWSE_OUTPUT_FILE);
    outputFolderLabel_ = MakeLabel(IDC_OUTPUT_DIR_LABEL);
    outputFolder_ = MakeEdit(IDC_OUTPUT_DIR, wxString());
    browseOutputFolder_ = MakeButton(IDC_BROWSE_OUTPUT_DIR);

    jobSummary_ = MakeLabel(IDC_JOB_SUMMARY, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    startCut_ = MakeButton(IDC_START_CUT);
    startSplitBySize_ = MakeButton(IDC_START_SPLIT_BY_SIZE);
    startSplitByTime_ = MakeButton(IDC_START_SPLIT_BY_TIME);
    startDelay_ = MakeButton(IDC_START_DELAY);
    checkStream_ = MakeButton(IDC_CHECK_STREAM);
    homepage_ = MakeButton(IDC_HOMEPAGE);
    help_ = MakeButton(IDC_HELP);
}

void WxMainDialog::LayOut() {
    const int gap = GetCharWidth();
    const int lineHeight = GetCharHeight();
    const int rowGap = gap;
    auto centred = wxSizerFlags().CentreVertical();

    // Labels whose text the program sets take the width the layout gives
    // them, one line high, and never ask for more.
    auto fixLabel = [&](wxStaticText* label, int width) { label->SetMinSize(wxSize(width, lineHeight)); };
    fixLabel(sourceName_, gap * kInfoMinChars);
    fixLabel(streamInfo_, gap * kInfoMinChars);
    fixLabel(jobSummary_, gap * kInfoMinChars);
    fixLabel(position_, position_->GetTextExtent(kWidestPosition).x);
    fixLabel(partSize_, partSize_->GetTextExtent(kWidestPartSize).x);
    seekSlider_->SetMinSize(wxSize(gap * kSliderMinChars, -1));
    outputFile_->SetMinSize(wxSize(gap * kOutputEditMinChars, -1));
    outputFolder_->SetMinSize(wxSize(gap * kOutputEditMinChars, -1));
    // wx sizes some widgets below what the theme draws them at (edits are
    // shorter than GTK's own entries): nothing gets less than GTK needs.
    for (wxWindow* child : GetChildren()) {
        wxSize least = child->GetEffectiveMinSize();
        least.IncTo(NeededSize(child));
        child->SetMinSize(least);
    }

    // What starts a row below the modes stands in one column, so the
    // fields after it line up from mode to mode.
    const wxWindow* firstColumn[] = {start_.mark, end_.mark,        partCountLabel_,   partTimeLabel_,
                                     delayLabel_, outputFileLabel_, outputFolderLabel_};
    int columnWidth = 0;
    for (const wxWindow* w : firstColumn) columnWidth = std::max(columnWidth, w->GetBestSize().x);
    auto row = [&](wxWindow* first) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(first, centred);
        sizer->AddSpacer(columnWidth - first->GetBestSize().x + gap);
        return sizer;
    };

    // The source: Open AC3, its name and the stream's description.
    auto* sourceLines = new wxBoxSizer(wxVERTICAL);
    sourceLines->Add(sourceName_, wxSizerFlags().Expand());
    sourceLines->AddSpacer(gap / 2);
    sourceLines->Add(streamInfo_, wxSizerFlags().Expand());
    auto* sourceRow = new wxBoxSizer(wxHORIZONTAL);
    sourceRow->Add(openSource_, centred);
    sourceRow->AddSpacer(2 * gap);
    sourceRow->Add(sourceLines, wxSizerFlags(1).CentreVertical());

    auto* modes = new wxStaticBoxSizer(modeGroup_, wxHORIZONTAL);
    for (wxRadioButton* radio : {modeByFrame_, modeBySize_, modeByTime_, modeByDelay_}) {
        modes->Add(radio, wxSizerFlags().CentreVertical().Border(wxALL, gap));
        if (radio != modeByDelay_) modes->AddSpacer(2 * gap);
    }

    // By frame: the preview's buttons, the slider taking the width and the
    // position; the cut's start and end side by side.
    auto* sliderRow = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {play_, pause_, stop_, closePreview_}) {
        sliderRow->Add(button, centred);
        sliderRow->AddSpacer(gap);
    }
    sliderRow->Add(seekSlider_, wxSizerFlags(1).CentreVertical());
    sliderRow->AddSpacer(gap);
    sliderRow->Add(position_, centred);
    auto timeFields = [&](wxBoxSizer* sizer, const TimeRow& time) {
        sizer->Add(time.hour, centred);
        sizer->Add(time.colon1, wxSizerFlags().CentreVertical().Border(wxLEFT | wxRIGHT, gap / 2));
        sizer->Add(time.minute, centred);
        sizer->Add(time.colon2, wxSizerFlags().CentreVertical().Border(wxLEFT | wxRIGHT, gap / 2));
        sizer->Add(time.second, centred);
    };
    auto* timesRow = row(start_.mark);
    timeFields(timesRow, start_);
    timesRow->AddSpacer(4 * gap);
    timesRow->Add(end_.mark, centred);
    timesRow->AddSpacer(gap);
    timeFields(timesRow, end_);
    auto* byFrame = new wxBoxSizer(wxVERTICAL);
    byFrame->Add(sliderRow, wxSizerFlags().Expand());
    byFrame->AddSpacer(rowGap);
    byFrame->Add(timesRow);

    // The segments: the list, with its buttons beside it; what Start makes
    // of them; the name of the segment beside the cut lists and chapters.
    const int listHeight = (kSegmentListRows + 1) * (lineHeight + gap) + gap;
    segmentList_->SetMinSize(wxSize(kSliderMinChars * gap, listHeight));
    auto* segmentButtons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {addSegment_, replaceSegment_, removeSegment_}) {
        segmentButtons->Add(button, wxSizerFlags().Expand());
        segmentButtons->AddSpacer(gap / 2);
    }
    auto* upDown = new wxBoxSizer(wxHORIZONTAL);
    upDown->Add(segmentUp_, wxSizerFlags(1));
    upDown->AddSpacer(gap / 2);
    upDown->Add(segmentDown_, wxSizerFlags(1));
    segmentButtons->Add(upDown, wxSizerFlags().Expand());
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(segmentList_, wxSizerFlags(1).Expand());
    listRow->AddSpacer(gap);
    listRow->Add(segmentButtons);
    auto* choiceRow = new wxBoxSizer(wxHORIZONTAL);
    choiceRow->Add(segmentsJoined_, centred);
    choiceRow->AddSpacer(2 * gap);
    choiceRow->Add(segmentsEach_, centred);
    choiceRow->AddSpacer(3 * gap);
    choiceRow->Add(invertSegments_, centred);
    auto* nameRow = row(segmentNameLabel_);
    nameRow->Add(segmentName_, wxSizerFlags(1).CentreVertical());
    for (wxButton* button : {saveCutList_, loadCutList_, loadChapters_}) {
        nameRow->AddSpacer(gap);
        nameRow->Add(button, centred);
    }
    // Tab follows the rows as they stand: the preview's buttons before the
    // slider, the segment's choices before its name.
    seekSlider_->MoveAfterInTabOrder(closePreview_);
    segmentName_->MoveAfterInTabOrder(invertSegments_);
    byFrame->AddSpacer(2 * rowGap);
    // The list takes the height the window gains (see FollowHeight).
    byFrame->Add(listRow, wxSizerFlags(1).Expand());
    byFrame->AddSpacer(rowGap);
    byFrame->Add(choiceRow);
    byFrame->AddSpacer(rowGap);
    byFrame->Add(nameRow, wxSizerFlags().Expand());

    auto* bySize = row(partCountLabel_);
    bySize->Add(partCount_, centred);
    bySize->Add(partCountArrows_, centred);
    bySize->AddSpacer(3 * gap);
    bySize->Add(partSizeLabel_, centred);
    bySize->AddSpacer(gap);
    bySize->Add(partSize_, centred);

    auto* byTime = row(partTimeLabel_);
    byTime->Add(partTime_, centred);
    byTime->Add(partTimeArrows_, centred);
    byTime->AddSpacer(gap);
    byTime->Add(partTimeUnitLabel_, centred);

    auto* byDelay = row(delayLabel_);
    byDelay->Add(delay_, centred);
    byDelay->AddSpacer(gap);
    byDelay->Add(delayUnitLabel_, centred);

    // Only one mode shows at a time, its output row right below its own
    // rows; the form is as tall as the tallest mode makes it, so the window
    // keeps its size from mode to mode.
    auto* modeArea = new wxBoxSizer(wxVERTICAL);
    wxSize modeMin;
    for (wxSizer* rows : {byFrame, bySize, byTime, byDelay}) {
        modeMin.IncTo(rows->CalcMin());
        wxSizerItem* item = modeArea->Add(rows, wxSizerFlags().Expand());
        if (rows == byFrame) byFrameItem_ = item;
    }

    auto outputRow = [&](wxStaticText* label, wxTextCtrl* edit, wxButton* browse) {
        auto* sizer = row(label);
        sizer->Add(edit, wxSizerFlags(1).CentreVertical());
        sizer->AddSpacer(gap);
        sizer->Add(browse, centred);
        return sizer;
    };
    auto* outputArea = new wxBoxSizer(wxVERTICAL);
    wxSize outputMin;
    for (wxSizer* rows : {outputRow(outputFileLabel_, outputFile_, browseOutputFile_),
                          outputRow(outputFolderLabel_, outputFolder_, browseOutputFolder_)}) {
        outputMin.IncTo(rows->CalcMin());
        outputArea->Add(rows, wxSizerFlags().Expand());
    }

    auto* form = new wxBoxSizer(wxVERTICAL);
    modeAreaItem_ = form->Add(modeArea, wxSizerFlags().Expand());
    form->AddSpacer(2 * rowGap);
    form->Add(outputArea, wxSizerFlags().Expand());
    form->SetMinSize(std::max(modeMin.x, outputMin.x), modeMin.y + 2 * rowGap + outputMin.y);

    // The foot: the active mode's Start and Check at the left, Homepage and
    // Help at the right.
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* start : {startCut_, startSplitBySize_, startSplitByTime_, startDelay_}) buttonRow->Add(start);
    buttonRow->AddSpacer(gap);
    buttonRow->Add(checkStream_);
    buttonRow->AddStretchSpacer();
    buttonRow->AddSpacer(2 * gap);
    buttonRow->Add(homepage_);
    buttonRow->AddSpacer(gap);
    buttonRow->Add(help_);

    // The level strip takes the width, its view's switch at its right, as
    // wide as its wider label.
    levelStrip_->SetMinSize(wxSize(gap * kSliderMinChars, lineHeight * 5));
    {
        const wxString label = stripView_->GetLabel();
        stripView_->SetLabel(kWidestStripView);
        stripView_->InvalidateBestSize();
        const wxSize widest = stripView_->GetBestSize();
        stripView_->SetLabel(label);
        stripView_->InvalidateBestSize();
        stripView_->SetMinSize(widest);
    }
    auto* stripRow = new wxBoxSizer(wxHORIZONTAL);
    stripRow->Add(levelStrip_, wxSizerFlags(1).Expand());
    stripRow->AddSpacer(gap);
    stripRow->Add(stripView_, wxSizerFlags().Top());

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(sourceRow, wxSizerFlags().Expand());
    content->AddSpacer(rowGap);
    content->Add(modes, wxSizerFlags().Expand());
    content->AddSpacer(2 * rowGap);
    content->Add(stripRow, wxSizerFlags().Expand());
    content->AddSpacer(rowGap);
    formItem_ = content->Add(form, wxSizerFlags().Expand());
    // Height the window gains goes between the form and the foot, or to
    // the segment list while it shows.
    footGap_ = content->AddStretchSpacer();
    content->AddSpacer(2 * rowGap);
    content->Add(jobSummary_, wxSizerFlags().Expand());
    content->AddSpacer(rowGap);
    content->Add(buttonRow, wxSizerFlags().Expand());

    auto* frame = new wxBoxSizer(wxVERTICAL);
    frame->Add(content, wxSizerFlags(1).Expand().Border(wxALL, 2 * gap));
    SetSizer(frame);
}

namespace {

// Shows or hides the spacers of `sizer` and of the sizers in it, and
// nothing else: rows hidden with their mode leave no gaps behind.
void ShowSpacers(wxSizer* sizer, bool show) {
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->IsSpacer())
            item->Show(show);
        else if (item->IsSizer())
            ShowSpacers(item->GetSizer(), show);
    }
}

}  // namespace

void WxMainDialog::FollowHeight() {
    if (formItem_ == nullptr || footGap_ == nullptr || modeAreaItem_ == nullptr || byFrameItem_ == nullptr) return;
    // Each sizer from the list up to the dialog's takes the height, or
    // none does: the hidden rows' spacers would take it otherwise.
    const int list = segmentList_->IsShown() ? 1 : 0;
    byFrameItem_->SetProportion(list);
    ShowSpacers(byFrameItem_->GetSizer(), list != 0);
    modeAreaItem_->SetProportion(list);
    formItem_->SetProportion(list);
    footGap_->SetProportion(1 - list);
}

void WxMainDialog::FitToControls() {
    wxSizer* frame = GetSizer();
    FollowHeight();
    frame->SetSizeHints(this);
    Layout();
    Centre();
}

void WxMainDialog::QueueLayout() {
    if (layoutQueued_) return;
    layoutQueued_ = true;
    CallAfter([this] {
        layoutQueued_ = false;
        FollowHeight();
        Layout();
        if (!widgetMapPath_.empty() && !WriteWidgetMap())
            std::fprintf(stderr, "Quorvane: cannot write the widget map %s\n", widgetMapPath_.c_str());
    });
}

void WxMainDialog::ShowControl(int id, bool show) {
    wxWindow* control = Control(id);
    if (control == nullptr || control->IsShown() == show) return;
    control->Show(show);
    QueueLayout();
}

bool WxMainDialog::KeepWidgetMap(const std::string& path) {
    widgetMapPath_ = path;
    return WriteWidgetMap();
}

bool WxMainDialog::WriteWidgetMap() const {
    // Written beside the target and renamed, so a reader never sees half.
    const std::string& path = widgetMapPath_;
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr) return false;
    const wxSize client = GetClientSize();
    bool written = std::fprintf(file, "window 0 0 %d %d shown %d %d\n", client.x, client.y, client.x, client.y) > 0;
    for (const wxWindow* child : GetChildren()) {
        const std::string name = child->GetName().utf8_string();
        if (res::ControlIdNamed(name) == std::nullopt) continue;
        const wxRect r = child->GetRect();
        const wxSize needed = NeededSize(child);
        written = std::fprintf(file, "%s %d %d %d %d %s %d %d\n", name.c_str(), r.x, r.y, r.width, r.height,
                               child->IsShown() ? "shown" : "hidden", needed.x, needed.y) > 0 &&
                  written;
    }
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(partial.c_str(), path.c_str()) == 0) return true;
    std::remove(partial.c_str());
    return false;
}

wxWindow* WxMainDialog::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

std::string WxMainDialog::GetControlText(int id) const {
    wxWindow* window = Control(id);
    if (window == nullptr) return {};
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit->GetValue().utf8_string();
    return window->GetLabel().utf8_string();
}

void WxMainDialog::SetControlText(int id, const std::string& text) {
    wxWindow* window = Control(id);
    if (window == nullptr) return;
    const wxString value = wxString::FromUTF8(text);
    // Unchanged texts are left alone: a new label repaints the dialog, and
    // painting refreshes the position text.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
        if (edit->GetValue() != value) edit->ChangeValue(value);
    } else if (window->GetLabel() != value) {
        window->SetLabel(value);
    }
}

void WxMainDialog::SetSpinRange(int id, int low, int high) {
    auto it = upDowns_.find(id);
    if (it == upDowns_.end()) return;
    it->second.low = low;
    it->second.high = high;
    it->second.pos = std::clamp(it->second.pos, std::min(low, high), std::max(low, high));
}

void WxMainDialog::SetListColumns(int id, const std::vector<std::string>& headings) {
    auto* list = dynamic_cast<wxListCtrl*>(Control(id));
    if (list == nullptr) return;
    list->DeleteAllColumns();
    const int gap = GetCharWidth();
    // The number narrow, the times as wide as a clock, the name the rest.
    const int clock = GetTextExtent("00:00:00.000").x + 2 * gap;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const int width = i == 0 ? 4 * gap : i + 1 < headings.size() ? clock : 16 * gap;
        list->AppendColumn(wxString::FromUTF8(headings[i]), wxLIST_FORMAT_LEFT, width);
    }
}

void WxMainDialog::SetListRows(int id, const std::vector<std::vector<std::string>>& rows) {
    auto* list = dynamic_cast<wxListCtrl*>(Control(id));
    if (list == nullptr) return;
    settingList_ = true;
    list->DeleteAllItems();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const long item = list->InsertItem(static_cast<long>(r), rows[r].empty() ? wxString() : wxString::FromUTF8(rows[r][0]));
        for (std::size_t c = 1; c < rows[r].size(); ++c)
            list->SetItem(item, static_cast<int>(c), wxString::FromUTF8(rows[r][c]));
    }
    // An empty list has nothing to select or show the focus on: Tab passes
    // it by.
    list->Enable(!rows.empty());
    settingList_ = false;
}

void WxMainDialog::SetListSelection(int id, int row) {
    auto* list = dynamic_cast<wxListCtrl*>(Control(id));
    if (list == nullptr) return;
    settingList_ = true;
    for (long item = 0; item < list->GetItemCount(); ++item)
        list->SetItemState(item, item == row ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0 && row < list->GetItemCount()) list->EnsureVisible(row);
    settingList_ = false;
}

int WxMainDialog::GetListSelection(int id) const {
    auto* list = dynamic_cast<wxListCtrl*>(Control(id));
    if (list == nullptr) return -1;
    return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void WxMainDialog::AppendWindowMenuItem(int command, const std::string& text) {
    windowMenuItems_.emplace_back(command, text);
}

void WxMainDialog::AcceptDroppedFiles() {
    // The drop is answered first; the open, which may show a message box,
    // runs once the desktop is done with it.
    SetDropTarget(new FileDrop([this](std::vector<std::string> paths) {
        CallAfter([this, paths = std::move(paths)] {
            if (handler_ != nullptr) handler_->OnDropFiles(paths);
        });
    }));
}

void WxMainDialog::BindEvents() {
    Bind(wxEVT_CHAR_HOOK, &WxMainDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &WxMainDialog::OnCloseBox, this);
    Bind(wxEVT_PAINT, &WxMainDialog::OnPaintEvent, this);
    Bind(wxEVT_CONTEXT_MENU, &WxMainDialog::OnContextMenu, this);
    // The dialog lays itself out on a new size; the widget map follows.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (event.GetSize() == laidOutSize_) return;
        laidOutSize_ = event.GetSize();
        QueueLayout();
    });

    auto command = [this](int id) {
        return [this, id](wxCommandEvent&) {
            if (handler_ != nullptr) handler_->OnCommand(id);
        };
    };
    for (wxButton* button :
         {openSource_, play_, pause_, stop_, closePreview_, start_.mark, end_.mark, browseOutputFile_,
          browseOutputFolder_, startCut_, startSplitBySize_, startSplitByTime_, startDelay_, checkStream_,
          homepage_, help_, stripView_, addSegment_, replaceSegment_, removeSegment_, segmentUp_, segmentDown_,
          saveCutList_, loadCutList_, loadChapters_})
        button->Bind(wxEVT_BUTTON, command(button->GetId()));
    for (wxRadioButton* radio :
         {modeByFrame_, modeBySize_, modeByTime_, modeByDelay_, segmentsJoined_, segmentsEach_})
        radio->Bind(wxEVT_RADIOBUTTON, command(radio->GetId()));
    invertSegments_->Bind(wxEVT_CHECKBOX, command(res::IDC_INVERT_SEGMENTS));
    // The last column, the name, takes the width the others leave.
    segmentList_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const int columns = segmentList_->GetColumnCount();
        if (columns == 0) return;
        int others = 0;
        for (int c = 0; c + 1 < columns; ++c) others += segmentList_->GetColumnWidth(c);
        const int rest = segmentList_->GetClientSize().x - others;
        segmentList_->SetColumnWidth(columns - 1, std::max(rest, 8 * GetCharWidth()));
    });
    // The user's selection of a row; the program's own sends nothing.
    for (const auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED})
        segmentList_->Bind(type, [this](wxListEvent&) {
            if (handler_ != nullptr && !settingList_) handler_->OnCommand(res::IDC_SEGMENT_LIST);
        });

    // Only the user's typing: the program writes edits with ChangeValue,
    // which sends no event.
    for (wxTextCtrl* edit : {start_.hour, start_.minute, start_.second, end_.hour, end_.minute, end_.second,
                             partCount_, partTime_, delay_, outputFile_, outputFolder_, segmentName_}) {
        edit->Bind(wxEVT_TEXT, [this, id = edit->GetId()](wxCommandEvent& event) {
            if (handler_ != nullptr) handler_->OnEditChange(id);
            event.Skip();
        });
    }

    for (wxSpinButton* arrows : {partCountArrows_, partTimeArrows_}) {
        const int id = arrows->GetId();
        // The native control stays where it is; the buddy edit holds the value.
        auto step = [this, id](int delta) {
            return [this, id, delta](wxSpinEvent& event) {
                event.Veto();
                StepUpDown(id, delta);
            };
        };
        arrows->Bind(wxEVT_SPIN_UP, step(1));
        arrows->Bind(wxEVT_SPIN_DOWN, step(-1));
        // The arrow keys in the buddy step it too.
        Control(upDowns_.at(id).buddy)->Bind(wxEVT_KEY_DOWN, [this, id](wxKeyEvent& event) {
            if (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_UP)
                StepUpDown(id, 1);
            else if (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_DOWN)
                StepUpDown(id, -1);
            else
                event.Skip();
        });
    }

    // The slider keeps working as usual; the program only learns when the
    // left button goes down on it and when it lets the mouse go.
    auto sliderButton = [this](bool down) {
        return [this, down](wxMouseEvent& event) {
            if (handler_ != nullptr) handler_->OnSliderButton(res::IDC_SEEK_SLIDER, down);
            event.Skip();
        };
    };
    seekSlider_->Bind(wxEVT_LEFT_DOWN, sliderButton(true));
    seekSlider_->Bind(wxEVT_LEFT_DCLICK, sliderButton(true));
    seekSlider_->Bind(wxEVT_LEFT_UP, sliderButton(false));
}

void WxMainDialog::OnCharHook(wxKeyEvent& event) {
    if (handler_ == nullptr) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (key == WXK_ESCAPE && modifiers == wxMOD_NONE) {
        // Boxes and menus take their own Esc; the main window is never
        // closed by it, wherever its focus is.
    } else if (key == WXK_F1 && modifiers == wxMOD_NONE) {
        handler_->OnHelpKey();
    } else if (key == WXK_SPACE && modifiers == wxMOD_ALT) {
        ShowWindowMenu(wxPoint(0, 0));
    } else if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && modifiers == wxMOD_NONE &&
               !dynamic_cast<wxButton*>(FindFocus())) {
        // Enter on a push button presses it; anywhere else it does
        // nothing, and never ends the program.
    } else if (Shortcut shortcut{}; ShortcutOf(event, shortcut)) {
        // In an edit these keys move the caret and type; only Ctrl+O is
        // the dialog's there too.
        const bool inEdit = dynamic_cast<wxTextCtrl*>(FindFocus()) != nullptr;
        if ((inEdit && shortcut != Shortcut::Open) || !handler_->OnShortcut(shortcut)) event.Skip();
    } else {
        event.Skip();
    }
}

void WxMainDialog::OnCloseBox(wxCloseEvent& event) {
    if (handler_ != nullptr)
        handler_->OnClose();
    else if (event.CanVeto())
        event.Veto();
}

void WxMainDialog::OnPaintEvent(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The handler's painting updates controls, which GTK must not see
    // while it draws: it runs right after this paint.
    if (paintQueued_ || handler_ == nullptr) return;
    paintQueued_ = true;
    CallAfter([this] {
        paintQueued_ = false;
        if (handler_ != nullptr) handler_->OnPaint(IsIconized());
    });
}

void WxMainDialog::OnContextMenu(wxContextMenuEvent& event) {
    // Only the dialog's background (labels and the group box included);
    // edits keep their own menus.
    wxObject* source = event.GetEventObject();
    if (source != this && !dynamic_cast<wxStaticText*>(source) && !dynamic_cast<wxStaticBox*>(source)) {
        event.Skip();
        return;
    }
    const wxPoint where = event.GetPosition();
    ShowWindowMenu(where == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(where));
}

void WxMainDialog::ShowWindowMenu(const wxPoint& where) {
    if (handler_ == nullptr) return;
    wxMenu menu;
    menu.Append(kMinimizeItem, "Mi&nimize");
    menu.Append(kCloseItem, "&Close");
    for (std::size_t i = 0; i < windowMenuItems_.size(); ++i) {
        menu.AppendSeparator();
        menu.Append(kFirstAppendedItem + static_cast<int>(i), wxString::FromUTF8(windowMenuItems_[i].second));
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu, where);
    if (handler_ == nullptr || chosen == wxID_NONE) return;
    if (chosen == kMinimizeItem) {
        Iconize(true);
    } else if (chosen == kCloseItem) {
        handler_->OnWindowMenu(kWindowMenuClose);
    } else if (chosen >= kFirstAppendedItem &&
               chosen < kFirstAppendedItem + static_cast<int>(windowMenuItems_.size())) {
        handler_->OnWindowMenu(static_cast<unsigned>(windowMenuItems_[chosen - kFirstAppendedItem].first));
    }
}

void WxMainDialog::StepUpDown(int id, int delta) {
    auto it = upDowns_.find(id);
    if (it == upDowns_.end() || handler_ == nullptr) return;
    // The position is the buddy's number, or the last one written when the
    // buddy holds none.
    const int pos = platform::ParseIntegerField(GetControlText(it->second.buddy)).value_or(it->second.pos);
    if (!handler_->OnSpinStep(id, pos, delta)) return;
    auto& upDown = upDowns_.at(id);
    const long long next = static_cast<long long>(pos) + delta;
    upDown.pos = static_cast<int>(std::clamp<long long>(next, std::min(upDown.low, upDown.high),
                                                         std::max(upDown.low, upDown.high)));
    SetControlText(upDown.buddy, std::to_string(upDown.pos));
    // The program wrote the buddy without an event: say it changed.
    handler_->OnEditChange(upDown.buddy);
}

}  // namespace platform::wx
