#include "platform/wx/WxMainDialog.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/WxDialogBuilder.h"
#include "platform/wx/WxIcon.h"
#include "res/ControlNames.h"
#include "res/Templates.h"
#include "platform/IntegerField.h"

namespace platform::wx {
namespace {

// The window menu's own commands, as the window system numbers them.
constexpr unsigned SC_CLOSE = 0xF060;

enum MenuItemId { kMinimizeItem = wxID_HIGHEST + 1, kCloseItem, kFirstAppendedItem };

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
    if (modifiers != wxMOD_NONE) return false;
    switch (code) {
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

// The controls in the order the eye reads the template: rows from the top,
// a row being every control that overlaps it vertically, and each row from
// the left. Controls that share a place (those of different modes) keep
// their template order.
std::vector<const BuiltControl*> LayoutOrder(const std::vector<BuiltControl>& built) {
    std::vector<const BuiltControl*> order;
    for (const auto& b : built) order.push_back(&b);
    std::stable_sort(order.begin(), order.end(),
                     [](const BuiltControl* a, const BuiltControl* b) { return a->control->y < b->control->y; });
    auto byLeft = [](const BuiltControl* a, const BuiltControl* b) { return a->control->x < b->control->x; };
    std::size_t rowFirst = 0;
    int rowBottom = INT_MIN;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& c = *order[i]->control;
        if (c.y >= rowBottom) {
            std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(rowFirst),
                             order.begin() + static_cast<std::ptrdiff_t>(i), byLeft);
            rowFirst = i;
            rowBottom = c.y + c.height;
        } else {
            rowBottom = std::max(rowBottom, c.y + c.height);
        }
    }
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(rowFirst), order.end(), byLeft);
    return order;
}

}  // namespace

WxMainDialog::WxMainDialog(DialogHandler& handler, WxProgramIcon& icon)
    : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(res::MainDialogTemplate().caption), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
      handler_(&handler) {
    const auto& dialog = res::MainDialogTemplate();
    const auto built = BuildDialogControls(this, dialog, icon);
    for (std::size_t i = 0; i < built.size(); ++i) {
        const auto& c = *built[i].control;
        if (c.id != -1) controls_[c.id] = built[i].window;
        // The control's name, as the scenario driver knows it: what finds
        // the widget from outside the program.
        built[i].window->SetName(wxString::FromUTF8(std::string(res::ControlNameOf(c.id))));
        // An auto-buddy up-down steps the control created just before it.
        if (c.kind == res::ControlKind::UpDown && i > 0 && (c.style & res::kAutoBuddy)) {
            upDowns_[c.id].buddy = built[i - 1].control->id;
            auto* spin = static_cast<wxSpinButton*>(built[i].window);
            spin->SetRange(-kNativeSpinRange, kNativeSpinRange);
            spin->SetValue(0);
        }
    }
    OrderTabByLayout(built);
    BindEvents();
    AcceptDroppedFiles();
    Centre();
}

bool WxMainDialog::WriteWidgetMap(const std::string& path) const {
    // Written beside the target and renamed, so a reader never sees half.
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr) return false;
    bool written = true;
    for (const wxWindow* child : GetChildren()) {
        const std::string name = child->GetName().utf8_string();
        if (res::ControlIdNamed(name) == std::nullopt) continue;
        const wxRect r = child->GetRect();
        written = std::fprintf(file, "%s %d %d %d %d\n", name.c_str(), r.x, r.y, r.width, r.height) > 0 && written;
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

void WxMainDialog::AppendWindowMenuItem(int command, const std::string& text) {
    windowMenuItems_.emplace_back(command, text);
}

void WxMainDialog::OrderTabByLayout(const std::vector<BuiltControl>& built) {
    // The template lists its controls in the order they were added to it,
    // which jumps about the dialog.
    wxWindow* previous = nullptr;
    for (const BuiltControl* b : LayoutOrder(built)) {
        if (previous != nullptr) b->window->MoveAfterInTabOrder(previous);
        previous = b->window;
    }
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
    auto command = [this](wxCommandEvent& event) {
        if (handler_ != nullptr) handler_->OnCommand(event.GetId());
    };
    Bind(wxEVT_BUTTON, command);
    Bind(wxEVT_RADIOBUTTON, command);
    // Only the user's typing: the program writes edits with ChangeValue,
    // which sends no event.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (handler_ != nullptr) handler_->OnEditChange(event.GetId());
        event.Skip();
    });
    Bind(wxEVT_SPIN_UP, &WxMainDialog::OnSpinArrow, this);
    Bind(wxEVT_SPIN_DOWN, &WxMainDialog::OnSpinArrow, this);

    for (const auto& [id, upDown] : upDowns_) {
        wxWindow* buddy = Control(upDown.buddy);
        if (buddy == nullptr) continue;
        buddy->Bind(wxEVT_KEY_DOWN, [this, spinId = id](wxKeyEvent& event) {
            if (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_UP)
                StepUpDown(spinId, 1);
            else if (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_DOWN)
                StepUpDown(spinId, -1);
            else
                event.Skip();
        });
    }
    for (const auto& [id, window] : controls_) {
        if (!dynamic_cast<wxSlider*>(window)) continue;
        // The slider keeps working as usual; the program only learns when
        // the left button goes down on it and when it lets the mouse go.
        auto button = [this, sliderId = id](bool down) {
            return [this, sliderId, down](wxMouseEvent& event) {
                if (handler_ != nullptr) handler_->OnSliderButton(sliderId, down);
                event.Skip();
            };
        };
        window->Bind(wxEVT_LEFT_DOWN, button(true));
        window->Bind(wxEVT_LEFT_DCLICK, button(true));
        window->Bind(wxEVT_LEFT_UP, button(false));
    }
}

void WxMainDialog::OnCharHook(wxKeyEvent& event) {
    if (handler_ == nullptr) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (key == WXK_ESCAPE && modifiers == wxMOD_NONE) {
        handler_->OnCancel();
    } else if (key == WXK_F1 && modifiers == wxMOD_NONE) {
        handler_->OnHelpKey();
    } else if (key == WXK_SPACE && modifiers == wxMOD_ALT) {
        ShowWindowMenu(wxPoint(0, 0));
    } else if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && modifiers == wxMOD_NONE &&
               !dynamic_cast<wxButton*>(FindFocus())) {
        // Enter on a push button presses it; anywhere else it is the
        // dialog's OK.
        handler_->OnOK();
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
        handler_->OnSysCommand(SC_CLOSE);
    } else if (chosen >= kFirstAppendedItem &&
               chosen < kFirstAppendedItem + static_cast<int>(windowMenuItems_.size())) {
        handler_->OnSysCommand(static_cast<unsigned>(windowMenuItems_[chosen - kFirstAppendedItem].first));
    }
}

void WxMainDialog::OnSpinArrow(wxSpinEvent& event) {
    // The native control stays where it is; the buddy edit holds the value.
    event.Veto();
    StepUpDown(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

void WxMainDialog::StepUpDown(int id, int delta) {
    auto it = upDowns_.find(id);
    if (it == upDowns_.end() || handler_ == nullptr) return;
    // The position is the buddy's number, or the last one written when the
    // buddy holds none.
    const int pos = platform::ParseIntegerField(GetControlText(it->second.buddy)).value_or(it->second.pos);
    if (handler_->OnSpinDeltaPos(id, pos, delta) != 0) return;
    auto& upDown = upDowns_.at(id);
    const long long next = static_cast<long long>(pos) + delta;
    upDown.pos = static_cast<int>(std::clamp<long long>(next, std::min(upDown.low, upDown.high),
                                                         std::max(upDown.low, upDown.high)));
    SetControlText(upDown.buddy, std::to_string(upDown.pos));
    // The program wrote the buddy without an event: say it changed.
    handler_->OnEditChange(upDown.buddy);
}

}  // namespace platform::wx
