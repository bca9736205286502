// Full screen, the idle cursor, mouse clicks and the context menu of the
// preview window. Only media with video can reach any of it: for audio the
// window stays hidden.
#include "preview/FullScreenPlacement.h"
#include "preview/PreviewPlayer.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"

using namespace platform;

namespace {

// The cursor hides after more than this long without a mouse message.
constexpr std::uint32_t kCursorIdleMs = 100000;
constexpr int kIdleCursorPeriodMs = 50000;

}  // namespace

void PreviewPlayer::ShowMouseCursor() {
    if (!cursorHidden_) return;
    services_.windows.SetCursorVisible(true);
    cursorHidden_ = false;
}

void PreviewPlayer::HideMouseCursor() {
    if (cursorHidden_) return;
    services_.windows.SetCursorVisible(false);
    cursorHidden_ = true;
}

void PreviewPlayer::HideIdleCursor() {
    // An unsigned difference: right across the tick count's wrap as well.
    if (fullScreen_ && services_.windows.TickCount() - lastActivity_ > kCursorIdleMs) HideMouseCursor();
}

bool PreviewPlayer::SwitchFullScreen() {
    if (!hasVideo_ || !graphReady_) return false;
    return fullScreen_ ? LeaveFullScreen() : EnterFullScreen();
}

bool PreviewPlayer::EnterFullScreen() {
    if (!graphReady_) return false;
    auto& windows = services_.windows;
    const int screenWidth = windows.GetSystemMetrics(SystemMetric::CxScreen);
    const int screenHeight = windows.GetSystemMetrics(SystemMetric::CyScreen);
    restoreRect_ = window_->GetWindowRect();
    restoreDecorated_ = window_->IsDecorated();
    window_->SetDecorated(false);
    window_->Place({ZOrder::Top, Point{0, 0}, Size{screenWidth, screenHeight}, true});

    // Without a video size the window stays bare over the screen, but full
    // screen is not entered (no size known is taken as no video).
    const auto native = graph_->NativeVideoSize();
    if (!native) return false;
    const VideoPlacement video = PlaceFullScreenVideo(screenWidth, screenHeight, native->width, native->height);
    static_cast<void>(graph_->PlaceVideo({video.left, video.top, video.width, video.height}));

    lastActivity_ = windows.TickCount();
    window_->SetTimer(kIdleCursorTimer, kIdleCursorPeriodMs);
    fullScreen_ = true;
    mainDialogShown_ = true;
    return true;
}

bool PreviewPlayer::LeaveFullScreen() {
    if (!graphReady_) return false;
    auto& windows = services_.windows;
    window_->SetDecorated(restoreDecorated_);
    const bool shown = videoShown_;
    window_->Place({ZOrder::TopMost, Point{restoreRect_.left, restoreRect_.top},
                    Size{restoreRect_.Width(), restoreRect_.Height()}, shown});
    window_->KillTimer(kIdleCursorTimer);
    ShowMouseCursor();
    lastActivity_ = windows.TickCount();
    fullScreen_ = false;
    windows.RestackMainDialog(ZOrder::Top, true);
    window_->Place({ZOrder::NoTopMost, std::nullopt, std::nullopt, shown});
    return true;
}

void PreviewPlayer::OnPreviewClick() {
    if (!graphReady_) return;
    auto& windows = services_.windows;
    if (fullScreen_) {
        if (mainDialogShown_)
            windows.RestackMainDialog(ZOrder::NoTopMost, false);
        else
            windows.RestackMainDialog(ZOrder::TopMost, true);
        mainDialogShown_ = !mainDialogShown_;
        return;
    }
    if (!memory_.mainDialogOnTop) {
        windows.RestackMainDialog(ZOrder::TopMost, true);
    } else {
        windows.RestackMainDialog(ZOrder::NoTopMost, true);
        window_->Place({ZOrder::Top, std::nullopt, std::nullopt, true});
    }
    memory_.mainDialogOnTop = !memory_.mainDialogOnTop;
}

void PreviewPlayer::ShowContextMenu(int x, int y) {
    const res::MenuTemplate& menu = res::PreviewMenuTemplate();
    if (menu.items.empty()) {
        services_.ui.MessageBox({BoxKind::Ownerless, "error", "error", BoxButtons::Ok, BoxIcon::None});
        return;
    }
    // Made afresh each time: every item starts enabled and unchecked.
    PopupMenu popup;
    popup.title = menu.popupTitle;
    for (const auto& item : menu.items) popup.items.push_back({item.id, item.text});
    UpdateMenuItems(popup);

    if (!fullScreen_) {
        window_->ClientToScreen(&x, &y);
    } else if (const auto video = graph_->VideoRectangle()) {
        // The full-screen window starts at the screen's origin.
        x += video->left;
        y += video->top;
    }
    window_->TrackPopupMenu(popup, x, y);
}

void PreviewPlayer::UpdateMenuItems(PopupMenu& popup) const {
    auto gray = [&popup](int id) {
        if (auto* item = popup.Find(id)) item->grayed = true;
    };
    if (auto* item = popup.Find(res::ID_PREVIEW_FULL_SCREEN)) item->checked = fullScreen_;
    switch (state_) {
    case PlayerState::Stopped:
        gray(res::ID_PREVIEW_PAUSE);
        gray(res::ID_PREVIEW_STOP);
        break;
    case PlayerState::Paused:
        gray(res::ID_PREVIEW_PAUSE);
        break;
    case PlayerState::Playing:
        gray(res::ID_PREVIEW_PLAY);
        break;
    default:
        break;
    }
}

void PreviewPlayer::OnMenuCommand(int id) {
    switch (id) {
    case res::ID_PREVIEW_PLAY: Play(); break;
    case res::ID_PREVIEW_PAUSE: Pause(); break;
    case res::ID_PREVIEW_STOP: Stop(); break;
    case res::ID_PREVIEW_CLOSE: OnClose(); break;
    case res::ID_PREVIEW_FULL_SCREEN: SwitchFullScreen(); break;
    case res::ID_PREVIEW_NORMAL_SIZE: static_cast<void>(FitWindowToVideo(1, 1)); break;
    default: break;
    }
}
