/*
 * Paints a `StripPicture` and turns the mouse and the window's width into `StripEvent`s for the
 * dialog's handler. `SetPicture` and `SetLabel` only store and ask for a repaint; `OnPaint` draws
 * everything from the stored picture, double-buffered, in a fixed order: levels, damage, segment
 * bands, range, markers, play position, ruler, then caption or message. Events go out through
 * `Send`, which reads the handler through a pointer to the dialog's handler pointer, so a handler
 * set or cleared later takes effect and a null one drops every event.
 */
#include "platform/wx/WxLevelStrip.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

namespace platform::wx {

WxLevelStrip::WxLevelStrip(wxWindow* parent, int id, DialogHandler* const* handler)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      handler_(handler) {
    // `wxAutoBufferedPaintDC` needs the paint background style; `OnPaint` clears the whole client
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &WxLevelStrip::OnPaint, this);
    Bind(wxEVT_SIZE, &WxLevelStrip::OnSize, this);
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &WxLevelStrip::OnMouse, this);
    // wx expects a window that captures the mouse to handle losing the capture; there is nothing
    // to undo here.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

// Thirty characters wide and six lines high: room for the levels and the ruler under them.
wxSize WxLevelStrip::DoGetBestClientSize() const { return wxSize(GetCharWidth() * 30, GetCharHeight() * 6); }

void WxLevelStrip::SetPicture(const StripPicture& picture) {
    picture_ = picture;
    Refresh(false);
}

void WxLevelStrip::SetLabel(const wxString& label) {
    if (label == label_) return;
    label_ = label;
    Refresh(false);
}

void WxLevelStrip::Send(StripEvent::Kind kind, int column, int columns) {
    // Read at each call, so no event goes out while the dialog has no handler.
    if (*handler_ == nullptr) return;
    StripEvent event;
    event.kind = kind;
    event.column = column;
    event.columns = columns;
    (*handler_)->OnStripEvent(GetId(), event);
}

void WxLevelStrip::OnSize(wxSizeEvent& event) {
    // Clamped to 1, so a collapsed strip reports 1 column. The first size event always reports,
    // since `reportedWidth_` starts at -1; after that only a changed width does.
    const int width = std::max(GetClientSize().x, 1);
    if (width != reportedWidth_) {
        reportedWidth_ = width;
        Send(StripEvent::Kind::Resized, 0, width);
    }
    event.Skip();
}

void WxLevelStrip::OnMouse(wxMouseEvent& event) {
    const int column = event.GetX();
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        // A notch a step; a touchpad's small scrolls add up to notches.
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
        // Rotation adds up across events. With a delta of 120, three touchpad scrolls of 40 send
        // one `WheelUp`, and a rotation of 250 sends two and keeps 10.
        wheel_ += event.GetWheelRotation();
        const int delta = std::max(event.GetWheelDelta(), 1);
        for (; wheel_ >= delta; wheel_ -= delta) Send(StripEvent::Kind::WheelUp, column);
        for (; wheel_ <= -delta; wheel_ += delta) Send(StripEvent::Kind::WheelDown, column);
        return;
    }
    if (event.LeftDown() || event.LeftDClick()) {
        // A double click counts as a press. The capture keeps drags and the release coming while
        // the pointer is outside the strip.
        if (!HasCapture()) CaptureMouse();
        Send(StripEvent::Kind::Press, column);
    } else if (event.LeftUp()) {
        if (HasCapture()) ReleaseMouse();
        Send(StripEvent::Kind::Release, column);
    } else if (event.Dragging() && event.LeftIsDown()) {
        Send(StripEvent::Kind::Drag, column);
    }
    event.Skip();
}

void WxLevelStrip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int rulerHeight = GetCharHeight() + 4;
    // The levels fill the top down to the ruler; `height` is at least 1 even when the window is
    // shorter than the ruler.
    const int top = 0, bottom = size.y - rulerHeight;
    const int height = std::max(bottom - top, 1);
    dc.SetBackground(wxBrush(wxColour(24, 26, 30)));
    dc.Clear();

    // The levels: the peak in light blue over the RMS in deep blue, or the
    // loudness in green; a column not measured yet in grey hatching.
    const wxColour unknown(52, 54, 60), peak(120, 170, 230), rms(40, 90, 170), loud(110, 200, 120);
    // Column index equals pixel x; columns past the picture's size or the client width are not
    // drawn.
    const int columns = std::min<int>(static_cast<int>(picture_.columns.size()), size.x);
    if (picture_.message.empty())
        for (int x = 0; x < columns; ++x) {
            const StripColumn& c = picture_.columns[static_cast<std::size_t>(x)];
            if (!c.filled) {
                dc.SetPen(wxPen(unknown));
                // Two of every four unmeasured columns get a line across the middle third, giving
                // the hatching.
                if (x % 4 < 2) dc.DrawLine(x, top + height / 3, x, bottom - height / 3);
                continue;
            }
            const int high = static_cast<int>(c.high * height);
            const int low = static_cast<int>(c.low * height);
            if (picture_.loudnessView) {
                dc.SetPen(wxPen(loud));
                if (high > 0) dc.DrawLine(x, bottom, x, bottom - high);
            } else {
                dc.SetPen(wxPen(peak));
                if (high > 0) dc.DrawLine(x, bottom, x, bottom - high);
                dc.SetPen(wxPen(rms));
                if (low > 0) dc.DrawLine(x, bottom, x, bottom - low);
            }
        }

    // Damage in red at the top edge.
    dc.SetPen(wxPen(wxColour(230, 60, 50), 2));
    for (const int x : picture_.damageColumns) dc.DrawLine(x, top, x, top + height / 4);

    // The segments: a band along the foot of the levels, each with its
    // number, the selected one brighter.
    {
        const int band = std::max(GetCharHeight() / 2, 4);
        dc.SetFont(GetFont().Smaller());
        for (const StripSpan& span : picture_.segments) {
            // `from` is at least 0, `to` at least one past `from` and no wider than the window: a
            // span from 10 to 10 draws one pixel wide.
            const int from = std::max(span.fromColumn, 0), to = std::min(std::max(span.toColumn, from + 1), size.x);
            dc.SetPen(wxPen(wxColour(20, 20, 20)));
            dc.SetBrush(wxBrush(span.selected ? wxColour(250, 210, 90) : wxColour(200, 150, 60)));
            dc.DrawRectangle(from, bottom - band, to - from, band);
            const wxString number = wxString::Format("%d", span.number);
            const wxSize extent = dc.GetTextExtent(number);
            // The number only shows when it fits with 2 pixels to spare on each side.
            if (extent.x + 4 <= to - from) {
                dc.SetTextForeground(wxColour(240, 240, 240));
                dc.DrawText(number, from + 2, bottom - band - extent.y);
            }
        }
    }

    // The range: shaded between the markers, each marker a line with a grip.
    const int start = picture_.startColumn, end = picture_.endColumn;
    // Only a non-empty range that overlaps the window is shaded, clipped to the window; the brush
    // is translucent so the levels show through.
    if (end > start && end >= 0 && start < size.x) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 200, 60, 40)));
        dc.DrawRectangle(std::max(start, 0), top, std::min(end, size.x) - std::max(start, 0), height);
    }
    const auto marker = [&](int x, const wxColour& colour, bool left) {
        // A marker off the window is not drawn; its grip points inward, right for the start and
        // left for the end.
        if (x < 0 || x >= size.x) return;
        dc.SetPen(wxPen(colour, 2));
        dc.DrawLine(x, top, x, bottom);
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(*wxTRANSPARENT_PEN);
        const wxPoint grip[] = {{x, top}, {x + (left ? 8 : -8), top}, {x, top + 8}};
        dc.DrawPolygon(3, grip);
    };
    marker(start, wxColour(90, 220, 110), true);
    marker(end, wxColour(240, 110, 90), false);
    // The play position.
    if (picture_.positionColumn >= 0 && picture_.positionColumn < size.x) {
        dc.SetPen(wxPen(wxColour(255, 255, 255), 1));
        dc.DrawLine(picture_.positionColumn, top, picture_.positionColumn, bottom);
    }

    // The ruler under the levels.
    dc.SetBrush(wxBrush(wxColour(36, 38, 44)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, bottom, size.x, rulerHeight);
    dc.SetPen(wxPen(wxColour(150, 150, 150)));
    dc.SetTextForeground(wxColour(200, 200, 200));
    dc.SetFont(GetFont().Smaller());
    for (const StripTick& tick : picture_.ruler) {
        // Labelled ticks are 6 pixels long, unlabelled ones 3.
        dc.DrawLine(tick.column, bottom, tick.column, bottom + (tick.label.empty() ? 3 : 6));
        // A label that would run off the right edge is left out.
        const wxString label = wxString::FromUTF8(tick.label);
        if (!label.empty() && tick.column + 2 + dc.GetTextExtent(label).x <= size.x)
            dc.DrawText(label, tick.column + 2, bottom + 1);
    }

    // The caption, and the message instead of the levels.
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxColour(220, 220, 220));
    if (!picture_.caption.empty()) dc.DrawText(wxString::FromUTF8(picture_.caption), 4, top + 2);
    if (!picture_.message.empty()) {
        const wxString message = wxString::FromUTF8(picture_.message);
        const wxSize extent = dc.GetTextExtent(message);
        // Centred over the levels, but never starting less than 4 pixels from the left edge.
        dc.DrawText(message, std::max(4, (size.x - extent.x) / 2), top + (height - extent.y) / 2);
    }
}

}  // namespace platform::wx
