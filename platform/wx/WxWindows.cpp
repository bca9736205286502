/*
 * Provides the desktop services on wxWidgets: it makes preview windows carrying the program's icon
 * bundle, measures the displays and the main dialog's decoration, restacks that dialog, swaps in a
 * blank cursor and reads a millisecond clock. Methods that read the main dialog's window fall back
 * to the first display, zero measures or no action when it is absent.
 */
#include "platform/wx/WxWindows.h"

#include <algorithm>
#include <chrono>

#include <wx/cursor.h>
#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "platform/wx/WxIcon.h"
#include "platform/wx/WxPreviewWindow.h"
#include "platform/wx/WxUi.h"

namespace platform::wx {

std::unique_ptr<PreviewWindow> WxWindows::CreatePreviewWindow(PreviewWindowEvents& events,
                                                              const std::string& title, const Rect& rect) {
    return std::make_unique<WxPreviewWindow>(events, title, rect, icon_.Bundle());
}

Rect WxWindows::WorkArea() const {
    // The display the main dialog is on, else the first one.
    int index = wxNOT_FOUND;
    if (wxWindow* dialog = ui_.MainDialogWindow()) index = wxDisplay::GetFromWindow(dialog);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // Width and height become far edges, so a client area at (0,40) of 1920x1000 gives 0, 40,
    // 1920, 1040.
    return {area.GetLeft(), area.GetTop(), area.GetLeft() + area.GetWidth(), area.GetTop() + area.GetHeight()};
}

Rect WxWindows::MainDialogRect() const { return ui_.MainDialogRect(); }

int WxWindows::GetSystemMetrics(SystemMetric metric) const {
    // Screen sizes always come from the first display, whichever display holds the dialog.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    int frame = 0, caption = 0;
    if (wxWindow* dialog = ui_.MainDialogWindow()) {
        const wxSize outer = dialog->GetSize(), client = dialog->GetClientSize();
        // Side frame is half the extra width; the caption is the extra height left after two
        // frames, e.g. outer 808x630 over client 800x600 gives frame 4 and caption 22.
        frame = std::max(0, (outer.x - client.x) / 2);
        caption = std::max(0, outer.y - client.y - 2 * frame);
    }
    switch (metric) {
    case SystemMetric::CxScreen: return screen.GetWidth();
    case SystemMetric::CyScreen: return screen.GetHeight();
    case SystemMetric::CxFrame:
    case SystemMetric::CyFrame: return frame;
    case SystemMetric::CyCaption: return caption;
    }
    return 0;
}

void WxWindows::RestackMainDialog(ZOrder order, bool shown) {
    auto* dialog = dynamic_cast<wxTopLevelWindow*>(ui_.MainDialogWindow());
    if (dialog == nullptr) return;
    const long style = dialog->GetWindowStyleFlag();
    // Orders other than TopMost and NoTopMost keep the style and only raise a shown dialog.
    if (order == ZOrder::TopMost) dialog->SetWindowStyleFlag(style | wxSTAY_ON_TOP);
    if (order == ZOrder::NoTopMost) dialog->SetWindowStyleFlag(style & ~wxSTAY_ON_TOP);
    if (dialog->IsShown()) dialog->Raise();
    dialog->Show(shown);
}

void WxWindows::SetCursorVisible(bool visible) {
    // Repeated requests skip wxSetCursor, so it runs only on a real change.
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    // Over every window of the program: a blank cursor while hidden.
    wxSetCursor(visible ? wxNullCursor : wxCursor(wxCURSOR_BLANK));
}

std::uint32_t WxWindows::TickCount() const {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Truncated to 32 bits it wraps about every 49.7 days, so callers compare ticks by unsigned
    // difference.
    return static_cast<std::uint32_t>(ms.count());
}

}  // namespace platform::wx
