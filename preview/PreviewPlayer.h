// The preview player: plays a media file through a playback graph in its own
// top-level window, which stays hidden for media without video (every AC3
// source). The main dialog drives it with Play, Pause, Stop and the position
// slider; the window's timer 2 polls the position once a second and tells
// the dialog. For media with video the window shows the picture and offers
// full screen, a context menu and mouse control of the dialog's z-order.
//
// Opening does not wait for the graph: it is built in the background, and
// the player is Opening until the graph reports that it is cued (then
// Stopped) or that it cannot play the file (then the player says so once
// and closes itself). Play pressed meanwhile plays as soon as the graph is
// cued; Pause and Stop take that back.
//
// One player exists at a time, reached through g_pPreviewPlayer; the main
// dialog creates it for every source it opens and deletes it when the
// source is closed or replaced.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/MediaGraph.h"
#include "platform/PreviewWindow.h"
#include "platform/Services.h"

// Timers of the preview window.
inline constexpr int kIdleCursorTimer = 1;  // full screen: hide an idle cursor
inline constexpr int kPollTimer = 2;        // position poll

// The player handles what its window reports (PreviewWindowEvents).
class CPreviewPlayer : public platform::PreviewWindowEvents {
public:
    // Play states. Opening: the graph is being built and cued.
    enum { Stopped = 0, Paused = 1, Running = 2, Closed = 3, Opening = 4 };

    // `hInstance` gives the desktop, the media framework and the resources;
    // `hwndOwner` is the main dialog (may be null).
    CPreviewPlayer(platform::Services* hInstance, platform::UiServices* hwndOwner);
    // Frees the object only: the owner closes the player first when it is
    // not Closed.
    ~CPreviewPlayer() override;
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // --- The graph (PreviewPlayer.cpp) ---
    // 1 when the window is up and the graph is being built (Opening); 0
    // when nothing was opened. An empty szFileName makes the player ask the
    // user for a file.
    int OpenMedia();
    // The media file picker; nonzero with the chosen path in `out`.
    int GetClipFileName(std::string& out);
    // Makes the graph and starts building it for `path`.
    platform::HRESULT BuildGraph(const std::string& path);
    // The build has ended with `hr`: the player takes the graph's roles and
    // shows its window (Stopped), or says why it cannot play the file and
    // closes. False when the player closed.
    bool FinishOpen(platform::HRESULT hr);
    void DetectVideo();
    void Play();
    void Pause();
    void Stop();
    platform::HRESULT SeekTo(std::int64_t rt);
    platform::HRESULT PollPosition();
    void ProcessGraphEvents();
    void Close();
    void ReleaseGraph();
    // An ownerless message box captioned "Message" (the text at most 511
    // bytes).
    void ShowMessage(const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // --- What the window reports (PreviewWindow.cpp) ---
    void OnTimer(int id) override;
    // Nothing may follow it in the caller: a message box it shows lets the
    // dialog run meanwhile, and the player may be closed or gone after it.
    void OnGraphNotify() override;
    // The close box and the menu's "Close": the main dialog closes the
    // player and forgets the source.
    void OnClose() override;
    void OnMoveOrSize() override;
    void OnPaint() override;
    void OnKeyUp(int key) override;
    void OnMouse(platform::MouseAction action, int x, int y) override;
    void OnCommand(int id) override;

    // --- The window (PreviewWindow.cpp) ---
    bool CreatePreviewWindow();
    platform::Rect GetInitialWindowRect();
    void RefreshTitle();
    platform::HRESULT InitVideoWindow(int nMultiplier, int nDivider);
    void FitVideoToClient();
    void DestroyPreviewWindow();

    // --- Full screen, mouse and context menu (FullScreen.cpp) ---
    bool SwitchFullScreen();
    bool EnterFullScreen();
    bool LeaveFullScreen();
    void HideIdleCursor();
    void ShowMouseCursor();
    void HideMouseCursor();
    void OnPreviewClick();
    void ShowContextMenu(platform::PreviewWindow* hwnd, int x, int y);
    void UpdateMenuItems(platform::PopupMenu& popup);
    void OnMenuCommand(int id);

    // --- Members, in declaration order ---
    platform::UiServices* hwndOwner;
    platform::Services* hInstance;
    std::string szFileName;
    int bAudioOnly = 0;
    int bFullScreen = 0;
    int nState = Closed;
    platform::IVideoWindow* pVW = nullptr;
    int bVideoShown = 0;
    platform::IBasicVideo* pBV = nullptr;
    // The graph; the other roles are views of it and live as long as it.
    std::unique_ptr<platform::IGraphBuilder> pGB;
    platform::IMediaControl* pMC = nullptr;
    platform::IMediaEventEx* pME = nullptr;
    platform::IBasicAudio* pBA = nullptr;
    platform::IMediaSeeking* pMS = nullptr;
    std::unique_ptr<platform::PreviewWindow> m_hWnd;
    bool bWindowCreated = false;
    std::uint32_t dwLastActivity = 0;
    int nCursorCount = 0;
    platform::Rect rcRestore;
    std::int64_t rtCurrent = 0;
    std::int64_t rtStop = 0;
    int bOwnerShown = 1;
    long lRestoreStyle = 0;
    // Play was pressed while Opening.
    int bPlayWhenReady = 0;
};

// The one player, or null. Only the main dialog's preview controls set and
// clear it.
extern CPreviewPlayer* g_pPreviewPlayer;
// Set once the media file picker was shown for the first time.
extern int g_bPickerUsed;
// Outside full screen a left click toggles the main dialog between topmost
// and not; the toggle outlives the players.
extern int g_bMainOnTop;

