// The preview player's own top-level window and the window services the
// player needs around it: placement on the desktop, the main dialog's place
// in the z-order, timers, the context menu and the mouse cursor.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Where a window goes in the z-order.
enum class ZOrder {
    Top,        // above the other windows of its level
    TopMost,    // above every window that is not topmost, and stays there
    NoTopMost,  // back among the ordinary windows, above them
};

struct Point {
    int x = 0, y = 0;
};
struct Size {
    int width = 0, height = 0;
};

// A window's new place: its place in the z-order always; its origin, its
// outer size and whether it is shown where given, the rest left as it is.
struct WindowPlacement {
    ZOrder order = ZOrder::Top;
    std::optional<Point> origin;
    std::optional<Size> size;
    std::optional<bool> shown;
};

// Desktop measures (GetSystemMetrics).
enum class SystemMetric {
    CxScreen,   // width of the primary screen
    CyScreen,   // height of the primary screen
    CxFrame,    // width of a window's side frame
    CyFrame,    // height of a window's top or bottom frame
    CyCaption,  // height of the title bar
};

// Mouse actions over the preview window (its video included).
enum class MouseAction { Move, LeftUp, RightUp, MiddleUp };

// Keys the preview window reports on release.
enum class Key { Escape, Other };

// A context menu as shown: items in order, an id of 0 is a separator.
struct PopupMenuItem {
    int id = 0;
    std::string text;
    bool checked = false;
    bool grayed = false;
};
struct PopupMenu {
    std::string title;
    std::vector<PopupMenuItem> items;

    PopupMenuItem* Find(int id) {
        for (auto& item : items)
            if (item.id == id && id != 0) return &item;
        return nullptr;
    }
};

// What the preview window reports to its player: each event reaches its
// own handler, on the user-interface thread.
class PreviewWindowEvents {
public:
    virtual ~PreviewWindowEvents() = default;
    // A timer set with PreviewWindow::SetTimer is due.
    virtual void OnTimer(int id) = 0;
    // The graph has events waiting (PreviewWindow::PostGraphNotify).
    virtual void OnGraphNotify() = 0;
    // The user asked to close the window (its close box).
    virtual void OnClose() = 0;
    // The window was moved or resized.
    virtual void OnMoveOrSize() = 0;
    // Part of the window must be drawn again.
    virtual void OnPaint() = 0;
    // A key was released while the window had the focus.
    virtual void OnKeyUp(Key key) = 0;
    // The mouse moved or a button was released; x and y in client pixels.
    virtual void OnMouse(MouseAction action, int x, int y) = 0;
    // An item of the context menu was chosen.
    virtual void OnCommand(int id) = 0;
};

class PreviewWindow {
public:
    // Destroys the window.
    virtual ~PreviewWindow() = default;

    virtual void SetTitle(const std::string& title) = 0;
    virtual std::string GetTitle() const = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;

    // Timers of this window; OnTimer(id) every `periodMs` until killed or
    // the window is destroyed.
    virtual void SetTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;

    // Queues OnGraphNotify on the user-interface thread. Safe from any
    // thread.
    virtual void PostGraphNotify() = 0;

    // The native handle video is drawn into; 0 where there is none. The
    // display server knows the window by the time this returns, so another
    // connection (the video sink's) can use it at once.
    virtual std::uintptr_t NativeHandle() const = 0;

    // The window's rectangle on the screen, frame included, and its client
    // area (left and top 0).
    virtual Rect GetWindowRect() const = 0;
    virtual Rect GetClientRect() const = 0;
    // Client coordinates to screen coordinates.
    virtual void ClientToScreen(int* x, int* y) const = 0;

    // A decorated window has a title bar and frame; a bare one has neither
    // (full screen). New windows are decorated.
    virtual bool IsDecorated() const = 0;
    virtual void SetDecorated(bool decorated) = 0;
    // Restacks, moves, sizes and shows or hides the window in one step.
    virtual void Place(const WindowPlacement& placement) = 0;
    // Brings the window to the foreground with the keyboard focus; nothing
    // visible happens while it is hidden.
    virtual void Activate() = 0;

    // Shows `menu` at the screen point (x, y). A chosen item reaches
    // PreviewWindowEvents::OnCommand afterwards, through the event queue.
    virtual void TrackPopupMenu(const PopupMenu& menu, int x, int y) = 0;
};

class WindowServices {
public:
    virtual ~WindowServices() = default;
    // A new, hidden top-level window with the given title and rectangle.
    virtual std::unique_ptr<PreviewWindow> CreatePreviewWindow(PreviewWindowEvents& events,
                                                               const std::string& title,
                                                               const Rect& rect) = 0;
    // The desktop's work area and the main dialog's window rectangle.
    virtual Rect WorkArea() const = 0;
    virtual Rect MainDialogRect() const = 0;

    virtual int GetSystemMetrics(SystemMetric metric) const = 0;

    // Changes the main dialog's place in the z-order and shows or hides it,
    // without moving or sizing it.
    virtual void RestackMainDialog(ZOrder order, bool shown) = 0;

    // Shows or hides the mouse cursor over the program's windows.
    virtual void SetCursorVisible(bool visible) = 0;
    // Milliseconds since some fixed moment, wrapping at 2^32 (timeGetTime).
    virtual std::uint32_t TickCount() const = 0;
};

}  // namespace platform
