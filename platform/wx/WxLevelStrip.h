// The level strip on wxWidgets: draws the picture the dialog gives it,
// double-buffered, and forwards the mouse (press, drag, release, wheel) and
// its width to the dialog.
#pragma once
#include <wx/window.h>

#include "platform/DialogHandler.h"
#include "platform/StripPicture.h"

namespace platform::wx {

class WxLevelStrip final : public wxWindow {
public:
    WxLevelStrip(wxWindow* parent, int id, DialogHandler* const* handler);

    void SetPicture(const StripPicture& picture);
    // The strip's message, which `show` and the widget map read as its text.
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return label_; }
    // The mouse is its only input: Tab passes it by, and the dialog's keys
    // work wherever the focus is but in an edit.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void Send(StripEvent::Kind kind, int column, int columns = 0);
    wxSize DoGetBestClientSize() const override;

    DialogHandler* const* handler_;
    StripPicture picture_;
    wxString label_;
    int reportedWidth_ = -1;
    int wheel_ = 0;  // wheel rotation not yet a whole notch
};

}  // namespace platform::wx
