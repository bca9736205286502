// The preview window: its creation above the main dialog, what the player
// does with each event the window reports, its title, its sizing to the
// video and its destruction.
#include <string>

#include "platform/DialogHandler.h"
#include "preview/PreviewPlayer.h"
#include "engine/PathNames.h"
#include "res/ResourceIds.h"

using namespace platform;

// --- What the window reports ---
// Each event reaches its handler as it is; none of them acts on a window
// that is already gone.

void CPreviewPlayer::OnTimer(int id) {
    if (id == kIdleCursorTimer) HideIdleCursor();
    if (id == kPollTimer) PollPosition();
}

void CPreviewPlayer::OnGraphNotify() { ProcessGraphEvents(); }

void CPreviewPlayer::OnClose() {
    // The main dialog closes the player and forgets the source; the window
    // is not destroyed here.
    if (hwndOwner != nullptr) hwndOwner->PostMessage(WM_COMMAND, res::IDC_CLOSE_PREVIEW);
}

void CPreviewPlayer::OnMoveOrSize() {
    if (m_hWnd && bVideoShown) FitVideoToClient();
}

// The window itself paints nothing, so its black background shows wherever
// the video does not cover it; the video draws its picture again.
void CPreviewPlayer::OnPaint() {
    if (pVW != nullptr) pVW->RepaintVideo();
}

void CPreviewPlayer::OnKeyUp(int key) {
    if (m_hWnd && key == VK_ESCAPE && bFullScreen == 1) LeaveFullScreen();
}

void CPreviewPlayer::OnMouse(MouseAction action, int x, int y) {
    if (!m_hWnd) return;
    if (bFullScreen == 1) {
        ShowMouseCursor();
        dwLastActivity = hInstance->windows.TickCount();
    }
    if (action == MouseAction::LeftUp) OnPreviewClick();
    if (action == MouseAction::RightUp) {
        ShowContextMenu(m_hWnd.get(), x, y);
        bOwnerShown = 1;
    }
}

void CPreviewPlayer::OnCommand(int id) {
    if (m_hWnd) OnMenuCommand(id);
}

// --- The window ---

bool CPreviewPlayer::CreatePreviewWindow() {
    const Rect rect = GetInitialWindowRect();
    m_hWnd = hInstance->windows.CreatePreviewWindow(*this, "Video Window", rect);
    bWindowCreated = true;
    return true;
}

// The band of the work area above the main dialog.
Rect CPreviewPlayer::GetInitialWindowRect() {
    const Rect work = hInstance->windows.WorkArea();
    const Rect owner = hInstance->windows.MainDialogRect();
    const int height = owner.top - work.top - 5;
    Rect rect;
    rect.left = work.left + 100;
    rect.top = work.top + 5;
    rect.right = work.left + (4 * height) / 3;
    rect.bottom = owner.top;
    return rect;
}

void CPreviewPlayer::RefreshTitle() {
    if (!m_hWnd) return;
    std::string title = "PREVIEW";
    if (!szFileName.empty()) {
        const std::string base = engine::ExtractFileName(szFileName);
        title = base + " " + "" + " " + (nState == Paused ? "(Paused)" : "");
    }
    m_hWnd->SetTitle(title);
}

HRESULT CPreviewPlayer::InitVideoWindow(int nMultiplier, int nDivider) {
    if (bFullScreen == 1 && bVideoShown == 1) LeaveFullScreen();
    if (pBV == nullptr) return 0;
    int width = 0, height = 0;
    // Without a size (no video, or none known) there is nothing to fit.
    if (Failed(pBV->GetVideoSize(&width, &height))) return 0;
    width = width * nMultiplier / nDivider;
    height = height * nMultiplier / nDivider;

    auto& windows = hInstance->windows;
    m_hWnd->SetWindowPos(ZOrder::Top, 0, 0, width + 2 * windows.GetSystemMetrics(SystemMetric::CxFrame),
                         height + windows.GetSystemMetrics(SystemMetric::CyCaption) +
                             2 * windows.GetSystemMetrics(SystemMetric::CyFrame),
                         SWP_NOMOVE | SWP_NOOWNERZORDER);
    const Rect client = m_hWnd->GetClientRect();
    const HRESULT hr = pVW->SetWindowPosition(client.left, client.top, client.right, client.bottom);
    if (Failed(hr))
        ShowMessage("FAILED(hr=0x%x) in pVW->SetWindowPosition(rect.left, rect.top, rect.right, rect.bottom)\n",
                    static_cast<unsigned>(hr));
    return hr;
}

void CPreviewPlayer::FitVideoToClient() {
    if (!m_hWnd || pVW == nullptr) return;
    const Rect client = m_hWnd->GetClientRect();
    pVW->SetWindowPosition(0, 0, client.right, client.bottom);
}

void CPreviewPlayer::DestroyPreviewWindow() {
    if (!m_hWnd) return;
    if (pVW != nullptr) {
        m_hWnd->Show(false);
        pVW->put_Visible(false);
        if (bFullScreen == 1) {
            // So that the restore keeps the window hidden.
            bVideoShown = 0;
            LeaveFullScreen();
            m_hWnd->Show(false);
        }
        // The graph lets go of the window before it goes: the video stops
        // drawing into it and no notification is posted to it any more.
        pVW->put_Owner(nullptr);
    }
    if (pME != nullptr) pME->SetNotifyWindow(nullptr);
    m_hWnd.reset();
}
