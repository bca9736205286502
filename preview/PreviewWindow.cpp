// The preview window: its creation above the main dialog, what the player
// does with each event the window reports, its title, its sizing to the
// video and its destruction.
#include <string>

#include "engine/PathNames.h"
#include "platform/DialogHandler.h"
#include "preview/PreviewPlayer.h"
#include "res/ResourceIds.h"

using namespace platform;

// --- What the window reports ---
// Each event reaches its handler as it is; none of them acts on a window
// that is already gone.

void PreviewPlayer::OnTimer(int id) {
    if (id == kIdleCursorTimer) HideIdleCursor();
    if (id == kPollTimer) PollPosition();
}

void PreviewPlayer::OnGraphNotify() { ProcessGraphEvents(); }

void PreviewPlayer::OnClose() {
    // The main dialog closes the player and forgets the source; the window
    // is not destroyed here.
    if (dialog_ != nullptr) dialog_->PostMessage(DialogMessage::Command, res::IDC_CLOSE_PREVIEW);
}

void PreviewPlayer::OnMoveOrSize() {
    if (window_ && videoShown_) FitVideoToClient();
}

// The window itself paints nothing, so its black background shows wherever
// the video does not cover it; the video draws its picture again.
void PreviewPlayer::OnPaint() {
    if (graphReady_) graph_->RepaintVideo();
}

void PreviewPlayer::OnKeyUp(Key key) {
    if (window_ && key == Key::Escape && fullScreen_) LeaveFullScreen();
}

void PreviewPlayer::OnMouse(MouseAction action, int x, int y) {
    if (!window_) return;
    if (fullScreen_) {
        ShowMouseCursor();
        lastActivity_ = services_.windows.TickCount();
    }
    if (action == MouseAction::LeftUp) OnPreviewClick();
    if (action == MouseAction::RightUp) {
        ShowContextMenu(x, y);
        mainDialogShown_ = true;
    }
}

void PreviewPlayer::OnCommand(int id) {
    if (window_) OnMenuCommand(id);
}

// --- The window ---

void PreviewPlayer::CreatePreviewWindow() {
    window_ = services_.windows.CreatePreviewWindow(*this, "Video Window", InitialWindowRect());
}

// The band of the work area above the main dialog.
Rect PreviewPlayer::InitialWindowRect() const {
    const Rect work = services_.windows.WorkArea();
    const Rect owner = services_.windows.MainDialogRect();
    const int height = owner.top - work.top - 5;
    Rect rect;
    rect.left = work.left + 100;
    rect.top = work.top + 5;
    rect.right = work.left + (4 * height) / 3;
    rect.bottom = owner.top;
    return rect;
}

void PreviewPlayer::RefreshTitle() {
    if (!window_) return;
    std::string title = "PREVIEW";
    if (!path_.empty())
        title = engine::ExtractFileName(path_) + "  " + (state_ == PlayerState::Paused ? "(Paused)" : "");
    window_->SetTitle(title);
}

Status PreviewPlayer::FitWindowToVideo(int multiplier, int divider) {
    if (fullScreen_ && videoShown_) LeaveFullScreen();
    if (!graphReady_) return {};
    // Without a size (no video, or none known) there is nothing to fit.
    const auto native = graph_->NativeVideoSize();
    if (!native) return {};
    const int width = native->width * multiplier / divider;
    const int height = native->height * multiplier / divider;

    auto& windows = services_.windows;
    window_->Place({ZOrder::Top, std::nullopt,
                    Size{width + 2 * windows.GetSystemMetrics(SystemMetric::CxFrame),
                         height + windows.GetSystemMetrics(SystemMetric::CyCaption) +
                             2 * windows.GetSystemMetrics(SystemMetric::CyFrame)},
                    std::nullopt});
    const Rect client = window_->GetClientRect();
    return graph_->PlaceVideo({client.left, client.top, client.right, client.bottom});
}

void PreviewPlayer::FitVideoToClient() {
    if (!window_ || !graphReady_) return;
    const Rect client = window_->GetClientRect();
    static_cast<void>(graph_->PlaceVideo({0, 0, client.right, client.bottom}));
}

void PreviewPlayer::DestroyPreviewWindow() {
    if (!window_) return;
    if (graphReady_) {
        window_->Show(false);
        if (fullScreen_) {
            // So that the restore keeps the window hidden.
            videoShown_ = false;
            LeaveFullScreen();
            window_->Show(false);
        }
        // The graph lets go of the window before it goes: the video stops
        // drawing into it and no notification is posted to it any more.
        graph_->SetVideoWindow(nullptr);
    }
    if (graph_) graph_->SetNotifyWindow(nullptr);
    window_.reset();
}
