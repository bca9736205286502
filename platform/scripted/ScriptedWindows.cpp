/*
 * Stands in for the desktop's preview windows and screen queries. Each Window keeps its title,
 * rectangle, frame, visibility, topmost flag and timers in memory. The owner keeps the open
 * windows, numbered by creation, and sends the scripted close box, keys and mouse to the window
 * Newest picks. Timers and posted events go through the shared event loop; a Window posts through
 * a weak pointer to an alive flag, so events still queued when it is destroyed are dropped. Graph
 * notices can be held by the owner, and when holding stops each open window receives at most one.
 */
#include "platform/scripted/ScriptedWindows.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>

#include "platform/scripted/ScriptedUi.h"

namespace platform::scripted {
namespace {

// The frame a captioned window gets around its client area.
constexpr int kFrame = 4;
// GetSystemMetrics reports these same values, so sizes worked out from the metrics match
// GetClientRect and ClientToScreen.
constexpr int kCaption = 20;

}  // namespace

class ScriptedWindows::Window final : public PreviewWindow {
public:
    // order_ is the pre-incremented creation count, so the first window gets 1 and later windows
    // compare higher.
    Window(ScriptedWindows& owner, PreviewWindowEvents& events, std::string title, const Rect& rect)
        : owner_(owner),
          events_(events),
          title_(std::move(title)),
          rect_(rect),
          order_(++owner.created_),
          alive_(std::make_shared<bool>(true)) {
        owner_.open_.insert(this);
    }
    // The alive flag is cleared first so tasks already posted are skipped, and each timer is
    // removed so none fires into a destroyed window.
    ~Window() override {
        *alive_ = false;
        for (auto& [id, handle] : timers_) owner_.loop_.RemoveTimer(handle);
        owner_.open_.erase(this);
    }

    int Order() const { return order_; }

    void SetTitle(const std::string& title) override { title_ = title; }
    std::string GetTitle() const override { return title_; }
    void Show(bool show) override { shown_ = show; }
    bool IsShown() const override { return shown_; }

    // Setting an id again replaces its timer instead of adding a second one.
    void SetTimer(int id, int periodMs) override {
        KillTimer(id);
        timers_[id] = owner_.loop_.AddTimer(periodMs, [this, id] { events_.OnTimer(id); });
    }
    void KillTimer(int id) override {
        if (auto it = timers_.find(id); it != timers_.end()) {
            owner_.loop_.RemoveTimer(it->second);
            timers_.erase(it);
        }
    }

    // While notices are held, repeated notices collapse into one flag, which is delivered once
    // when holding ends.
    void PostGraphNotify() override {
        std::lock_guard lock(owner_.noticeMutex_);
        if (owner_.noticesHeld_) {
            noticeHeld_ = true;
            return;
        }
        Post([this] { events_.OnGraphNotify(); });
    }
    // With the owner's noticeMutex_ held.
    void DeliverHeldNotice() {
        if (!noticeHeld_) return;
        noticeHeld_ = false;
        Post([this] { events_.OnGraphNotify(); });
    }

    std::uintptr_t NativeHandle() const override { return 0; }

    Rect GetWindowRect() const override { return rect_; }
    // A framed window loses the frame on both sides and the caption plus the frame vertically, so
    // 400x300 gives 392x272; too-small windows clamp to 0.
    Rect GetClientRect() const override {
        const bool framed = decorated_;
        const int w = rect_.Width() - (framed ? 2 * kFrame : 0);
        const int h = rect_.Height() - (framed ? kCaption + 2 * kFrame : 0);
        return {0, 0, std::max(w, 0), std::max(h, 0)};
    }
    // With a frame, client (0,0) of a window at (100,50) maps to (104,74).
    void ClientToScreen(int* x, int* y) const override {
        const bool framed = decorated_;
        *x += rect_.left + (framed ? kFrame : 0);
        *y += rect_.top + (framed ? kCaption + kFrame : 0);
    }

    bool IsDecorated() const override { return decorated_; }
    void SetDecorated(bool decorated) override { decorated_ = decorated; }

    // A new origin keeps the size, because right and bottom are computed from the old width and
    // height before left and top move. A size is then applied from the new corner. Other ZOrder
    // values leave topMost unchanged. OnMoveOrSize fires only when the rectangle changed.
    void Place(const WindowPlacement& placement) override {
        const Rect before = rect_;
        if (placement.origin) {
            rect_.right = placement.origin->x + rect_.Width();
            rect_.bottom = placement.origin->y + rect_.Height();
            rect_.left = placement.origin->x;
            rect_.top = placement.origin->y;
        }
        if (placement.size) {
            rect_.right = rect_.left + placement.size->width;
            rect_.bottom = rect_.top + placement.size->height;
        }
        if (placement.order == ZOrder::TopMost) topMost_ = true;
        if (placement.order == ZOrder::NoTopMost) topMost_ = false;
        if (placement.shown) shown_ = *placement.shown;
        // The window hears of its new place before the call returns.
        if (!(rect_ == before)) events_.OnMoveOrSize();
    }

    void Activate() override {}

    // Each menu consumes one queued choice, printed or not. A choice that matches no item, or
    // matches a separator (id 0), cancels. A grayed choice is printed but sends nothing. A chosen
    // command is posted and runs on a later loop turn.
    void TrackPopupMenu(const PopupMenu& menu, int x, int y) override {
        std::optional<int> choice;
        if (!owner_.menuChoices_.empty()) {
            choice = owner_.menuChoices_.front();
            owner_.menuChoices_.pop_front();
        }
        const PopupMenuItem* chosen = nullptr;
        for (const auto& item : menu.items)
            if (choice && item.id == *choice && item.id != 0) chosen = &item;
        if (owner_.out_ != nullptr) {
            auto& out = *owner_.out_;
            out << "menu " << Quote(menu.title) << " at " << x << ',' << y << ':';
            const char* separator = " ";
            for (const auto& item : menu.items) {
                out << separator;
                separator = ", ";
                if (item.id == 0) {
                    out << '-';
                    continue;
                }
                out << Quote(item.text);
                if (item.checked) out << " checked";
                if (item.grayed) out << " grayed";
            }
            out << " -> ";
            if (chosen == nullptr)
                out << "cancel";
            else
                out << chosen->id << (chosen->grayed ? " (grayed, nothing happens)" : "");
            out << '\n';
        }
        if (chosen != nullptr && !chosen->grayed) {
            const int id = chosen->id;
            Post([this, id] { events_.OnCommand(id); });
        }
    }

    // These call the events directly, not through the loop.
    void PressCloseBox() { events_.OnClose(); }
    void PressKey(Key key) { events_.OnKeyUp(key); }
    void Mouse(MouseAction action, int x, int y) { events_.OnMouse(action, x, y); }
    bool TopMost() const { return topMost_; }

private:
    // Runs `task` on the event loop unless the window is gone by then. Safe
    // from any thread.
    template <typename Task>
    void Post(Task task) {
        // The task holds only a weak pointer, so after destruction either the lock fails or the
        // flag reads false.
        std::weak_ptr<bool> alive = alive_;
        owner_.loop_.Post([alive, task] {
            if (auto a = alive.lock(); a && *a) task();
        });
    }

    ScriptedWindows& owner_;
    PreviewWindowEvents& events_;
    std::string title_;
    Rect rect_;
    bool decorated_ = true;
    bool shown_ = false;
    bool topMost_ = false;
    int order_;
    std::map<int, int> timers_;
    std::shared_ptr<bool> alive_;
    bool noticeHeld_ = false;  // under the owner's noticeMutex_
};

// Orders windows by creation number, older first.
bool ScriptedWindows::ByCreation(const Window* a, const Window* b) { return a->Order() < b->Order(); }

std::unique_ptr<PreviewWindow> ScriptedWindows::CreatePreviewWindow(PreviewWindowEvents& events,
                                                                    const std::string& title, const Rect& rect) {
    return std::make_unique<Window>(*this, events, title, rect);
}

// A fixed screen; metrics not listed here give 0.
int ScriptedWindows::GetSystemMetrics(SystemMetric metric) const {
    switch (metric) {
    case SystemMetric::CxScreen: return 1280;
    case SystemMetric::CyScreen: return 1024;
    case SystemMetric::CxFrame: return kFrame;
    case SystemMetric::CyFrame: return kFrame;
    case SystemMetric::CyCaption: return kCaption;
    }
    return 0;
}

// Other order values leave the topmost flag as it is; the shown state is always replaced.
void ScriptedWindows::RestackMainDialog(ZOrder order, bool shown) {
    if (order == ZOrder::TopMost) dialogTopMost_ = true;
    if (order == ZOrder::NoTopMost) dialogTopMost_ = false;
    dialogShown_ = shown;
}

// Steady-clock milliseconds truncated to 32 bits plus tickOffset_; unsigned arithmetic wraps.
std::uint32_t ScriptedWindows::TickCount() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count()) + tickOffset_;
}

// Returns false when no window is open.
bool ScriptedWindows::PressCloseBox() {
    if (Window* w = Newest()) {
        w->PressCloseBox();
        return true;
    }
    return false;
}

bool ScriptedWindows::PressKey(Key key) {
    if (Window* w = Newest()) {
        w->PressKey(key);
        return true;
    }
    return false;
}

bool ScriptedWindows::Mouse(MouseAction action, int x, int y) {
    if (Window* w = Newest()) {
        w->Mouse(action, x, y);
        return true;
    }
    return false;
}

// Release happens under the same lock that PostGraphNotify takes, so no notice slips in between
// clearing the hold and delivering.
void ScriptedWindows::HoldGraphNotices(bool hold) {
    std::lock_guard lock(noticeMutex_);
    noticesHeld_ = hold;
    if (!hold)
        for (Window* w : open_) w->DeliverHeldNotice();
}

bool ScriptedWindows::GraphNoticesHeld() const {
    std::lock_guard lock(noticeMutex_);
    return noticesHeld_;
}

// Only the newest window is described, and the cursor line ends without a newline, unlike the
// others.
std::string ScriptedWindows::Describe() const {
    std::ostringstream out;
    if (const Window* w = Newest()) {
        const Rect r = w->GetWindowRect();
        const Rect c = w->GetClientRect();
        out << "window preview " << (w->IsShown() ? "visible" : "hidden") << " rect=" << r.left << ',' << r.top
            << ',' << r.right << ',' << r.bottom << " client=" << c.Width() << 'x' << c.Height()
            << " frame=" << (w->IsDecorated() ? "caption" : "popup")
            << " topmost=" << (w->TopMost() ? 1 : 0) << '\n';
    } else {
        out << "window preview none\n";
    }
    out << "window dialog " << (dialogShown_ ? "visible" : "hidden") << " topmost=" << (dialogTopMost_ ? 1 : 0)
        << '\n';
    out << "cursor " << (cursorVisible_ ? "shown" : "hidden");
    return out.str();
}

}  // namespace platform::scripted
