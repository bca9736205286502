// Quicker ways to the dialog's commands: the keys of the preview and of
// "Open AC3", a file dropped on the dialog, and the file named on the
// command line.
#include <algorithm>
#include <cstdint>

#include "engine/TimeUnits.h"
#include "preview/PreviewPlayer.h"
#include "ui/MainDialog.h"

namespace {

// The player's positions are in 100-ns units.
constexpr std::int64_t kPlayerUnitsPerSecond = 10'000'000;
constexpr std::int64_t kStepSeconds = 5;

// A duration in engine ticks as the player's units, to the nearest.
std::int64_t PlayerUnitsOf(std::int64_t ticks) {
    return (ticks * kPlayerUnitsPerSecond + engine::kTicksPerSecond / 2) / engine::kTicksPerSecond;
}

// The player that takes the preview keys: one that has a file. Without it
// the keys do what they do anyway where the focus is.
CPreviewPlayer* KeyedPlayer() {
    CPreviewPlayer* player = g_pPreviewPlayer;
    if (player == nullptr || player->nState == CPreviewPlayer::Closed) return nullptr;
    return player;
}

// Playing, or about to: Play was pressed while the graph is being built.
bool IsPlaying(const CPreviewPlayer& player) {
    return player.nState == CPreviewPlayer::Running ||
           (player.nState == CPreviewPlayer::Opening && player.bPlayWhenReady != 0);
}

}  // namespace

bool CMainDialog::OnShortcut(platform::Shortcut key) {
    using platform::Shortcut;
    if (key == Shortcut::Open) {
        OnOpenAc3();
        return true;
    }
    CPreviewPlayer* player = KeyedPlayer();
    if (player == nullptr) return false;
    if (key == Shortcut::PlayPause) {
        if (IsPlaying(*player))
            OnPause();
        else
            OnPlay();
        return true;
    }

    const bool frameStep = key == Shortcut::FrameBack || key == Shortcut::FrameForward;
    // Frame steps find a place while the sound stands still; while it plays
    // the position moves on by itself.
    if (frameStep && (IsPlaying(*player) || !m_source)) return true;

    // A step starts from where the player is now, not from the last poll,
    // which may be a second old.
    player->PollPosition();
    std::int64_t target = player->rtCurrent;
    switch (key) {
    case Shortcut::ToStart: target = 0; break;
    case Shortcut::Back: target -= kStepSeconds * kPlayerUnitsPerSecond; break;
    case Shortcut::Forward: target += kStepSeconds * kPlayerUnitsPerSecond; break;
    case Shortcut::FrameBack:
    case Shortcut::FrameForward: {
        const std::int64_t frame = PlayerUnitsOf(m_source->unitTicks());
        target += key == Shortcut::FrameForward ? frame : -frame;
        break;
    }
    case Shortcut::PlayPause:
    case Shortcut::Open: break;
    }
    // Until the graph has told the end of the media, nothing can be reached
    // but the start.
    const std::int64_t end = player->rtStop;
    target = std::clamp<std::int64_t>(target, 0, std::max<std::int64_t>(end, 0));
    player->SeekTo(target);
    // The position text and the slider follow at once, as after a poll.
    player->PollPosition();
    RefreshPosition();
    return true;
}

// The first file dropped opens as one chosen with "Open AC3" would. A drop
// of something that is not a local file arrives without paths and is
// refused as a file that cannot be opened.
void CMainDialog::OnDropFiles(const std::vector<std::string>& paths) {
    OpenSourcePath(paths.empty() ? std::string() : paths.front());
}

void CMainDialog::OnOpenAtStart() {
    const std::string path = std::move(m_strOpenAtStart);
    m_strOpenAtStart.clear();
    if (!path.empty()) OpenSourcePath(path);
}
