// The preview player: plays a media file through a playback graph in its own
// top-level window, which stays hidden for media without video (every AC3
// source). The main dialog drives it with Play, Pause, Stop and the position
// slider; the window's poll timer reads the position once a second and tells
// the dialog. For media with video the window shows the picture and offers
// full screen, a context menu and mouse control of the dialog's z-order.
//
// Opening does not wait for the graph: it is built in the background, and
// the player is Opening until the graph reports that it is cued (then
// Stopped) or that it cannot play the file (then the player says so once
// and closes itself). Play pressed meanwhile plays as soon as the graph is
// cued; Pause and Stop take that back.
//
// The main dialog owns the player: it makes one for every source it opens
// and lets it go when the source is closed or replaced.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/MediaGraph.h"
#include "platform/PreviewWindow.h"
#include "platform/Services.h"

// Timers of the preview window.
inline constexpr int kIdleCursorTimer = 1;  // full screen: hide an idle cursor
inline constexpr int kPollTimer = 2;        // position poll

enum class PlayerState {
    Opening,  // the graph is being built and cued
    Stopped,
    Paused,
    Playing,
    Closed,
};

// What outlives each player: kept by the main dialog and lent to every
// player it makes.
struct PreviewMemory {
    // Outside full screen a left click on the video toggles the main dialog
    // between topmost and not.
    bool mainDialogOnTop = true;
};

// The player handles what its window reports (PreviewWindowEvents).
class PreviewPlayer final : public platform::PreviewWindowEvents {
public:
    // `services` gives the desktop, the media framework and the resources;
    // `dialog` is the main dialog (may be null).
    PreviewPlayer(platform::Services& services, platform::UiServices* dialog, PreviewMemory& memory);
    // The owner closes the player first when it is not Closed.
    ~PreviewPlayer() override;
    PreviewPlayer(const PreviewPlayer&) = delete;
    PreviewPlayer& operator=(const PreviewPlayer&) = delete;

    // --- The graph (PreviewPlayer.cpp) ---
    // Puts the window up and starts building the graph for `path`: true
    // when it is Opening, false when nothing was opened. `soundOnly` plays
    // none of the file's pictures (an AC3 source).
    bool Open(const std::string& path, bool soundOnly = false);
    void Play();
    void Pause();
    void Stop();
    void SeekTo(platform::MediaTime position);
    // The length of the source as the stream engine measured it, frame by
    // frame: the end the player shows and steps to, where the graph gives
    // only an estimate until it has read enough of the file.
    void SetKnownDuration(platform::MediaTime duration) { knownDuration_ = duration; }
    // Reads the position (and, without a known length, the end of the
    // media) from the graph and shows them (ShowPosition); nothing when the
    // graph cannot tell.
    void PollPosition();
    // Takes `position` and `end` as the player's position and the end of
    // its media and tells the dialog.
    void ShowPosition(platform::MediaTime position, platform::MediaTime end);
    void Close();

    PlayerState State() const { return state_; }
    // Playing, or about to: Play was pressed while the graph is being built.
    bool PlayingOrAboutTo() const {
        return state_ == PlayerState::Playing || (state_ == PlayerState::Opening && playWhenReady_);
    }
    // The position and the end of the media as last polled; the end is 0
    // until the first poll.
    platform::MediaTime Position() const { return position_; }
    platform::MediaTime End() const { return end_; }
    const std::string& Path() const { return path_; }
    bool HasVideo() const { return hasVideo_; }
    bool FullScreen() const { return fullScreen_; }
    // The player's window and graph, or null.
    const platform::PreviewWindow* Window() const { return window_.get(); }
    platform::PlaybackGraph* Graph() const { return graph_.get(); }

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
    void OnKeyUp(platform::Key key) override;
    void OnMouse(platform::MouseAction action, int x, int y) override;
    void OnCommand(int id) override;

private:
    // --- The graph (PreviewPlayer.cpp) ---
    // Makes the graph and starts building it for `path`.
    bool BuildGraph(const std::string& path);
    // The build has ended: the player shows its window (Stopped), or, given
    // why it cannot play the file, says so and closes. False when the player
    // closed.
    bool FinishOpen(const platform::Status& built);
    void ProcessGraphEvents();
    void ReleaseGraph();
    // An ownerless message box captioned "Message".
    void ShowMessage(const std::string& text);

    // --- The window (PreviewWindow.cpp) ---
    void CreatePreviewWindow();
    platform::Rect InitialWindowRect() const;
    void RefreshTitle();
    // Sizes the window to the video's own size times `multiplier` /
    // `divider`; fails when the video cannot be placed.
    platform::Status FitWindowToVideo(int multiplier, int divider);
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
    void ShowContextMenu(int x, int y);
    void UpdateMenuItems(platform::PopupMenu& popup) const;
    void OnMenuCommand(int id);

    platform::Services& services_;
    platform::UiServices* dialog_;
    PreviewMemory& memory_;
    std::string path_;
    bool soundOnly_ = false;  // none of the file's pictures
    PlayerState state_ = PlayerState::Closed;
    bool hasVideo_ = false;
    bool fullScreen_ = false;
    // The window shows the video (it is hidden for media without).
    bool videoShown_ = false;
    bool playWhenReady_ = false;
    // The graph is built and cued: its controls work.
    bool graphReady_ = false;
    // The graph goes before the window it draws into and notifies.
    std::unique_ptr<platform::PreviewWindow> window_;
    std::unique_ptr<platform::PlaybackGraph> graph_;
    // The last mouse activity in full screen, in the desktop's ticks.
    std::uint32_t lastActivity_ = 0;
    bool cursorHidden_ = false;
    // Where the window was, and whether it was decorated, before full screen.
    platform::Rect restoreRect_;
    bool restoreDecorated_ = true;
    // In full screen: the main dialog is shown over the video.
    bool mainDialogShown_ = true;
    platform::MediaTime position_{0};
    platform::MediaTime end_{0};
    std::optional<platform::MediaTime> knownDuration_;
};
