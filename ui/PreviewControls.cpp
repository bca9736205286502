// The preview controls of the main dialog: creating and destroying the
// player with the source, Play, Pause, Stop, the position text and the
// 600-step slider, seeking from the slider, "Start Time", "End Time" and the
// hidden "Close" command of the preview window.
#include <chrono>
#include <optional>

#include "engine/Source.h"
#include "engine/TimeUnits.h"
#include "preview/PreviewPlayer.h"
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"

namespace {

// The play position to the millisecond, so that a step of one frame shows,
// and the source's whole length after it: "00:01:02.016 / 00:42:00.000".
std::string PositionText(platform::MediaTime position, const engine::Source* source) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(position);
    std::string text = engine::FormatClockMs(engine::TicksFromMilliseconds(ms.count()));
    if (source != nullptr) text += " / " + engine::FormatClockMs(source->durationTicks());
    return text;
}

// Engine ticks as the player's time, truncated to its 100-ns steps.
platform::MediaTime MediaTimeOfTicks(std::int64_t ticks) {
    constexpr std::int64_t kStepsPerSecond = 10'000'000;
    const std::int64_t seconds = ticks / engine::kTicksPerSecond, rest = ticks % engine::kTicksPerSecond;
    return platform::MediaTime(seconds * kStepsPerSecond + rest * kStepsPerSecond / engine::kTicksPerSecond);
}

}  // namespace

// Returns at once: the player builds its graph in the background while the
// dialog goes on, and Play pressed meanwhile plays once it is ready. A
// source the player cannot play stays open all the same: it can still be
// cut and split. The player says once why it cannot play it and closes; a
// closed player stays until the source goes, its controls doing nothing.
bool MainDialog::CreatePreview(const std::string& path, bool soundOnly) {
    m_preview = std::make_unique<PreviewPlayer>(services_, &Ui(), m_previewMemory);
    if (const std::shared_ptr<const engine::Source>& source = session_.Source())
        m_preview->SetKnownDuration(MediaTimeOfTicks(source->durationTicks()));
    if (m_preview->Open(path, soundOnly)) return true;
    DestroyPreview();
    return false;
}

void MainDialog::DestroyPreview() {
    if (m_preview) {
        if (m_preview->State() != PlayerState::Closed) m_preview->Close();
        m_preview.reset();
    }
    m_sliderPosition = 0;
    m_sliderSeek.SetPos(0);
    // The repaint refreshes the position text, then "00:00:00.000 / ...".
    Ui().InvalidateDialog();
}

void MainDialog::RefreshPosition() {
    if (m_staticPosition.Id() == 0) return;  // not attached yet
    // While the user drags the slider, its thumb follows the mouse.
    if (m_sliderSeek.Dragging()) return;
    if (!m_preview) {
        m_staticPosition.SetText(PositionText(platform::MediaTime(0), session_.Source().get()));
        return;
    }
    const auto position = m_preview->Position().count();
    const auto end = m_preview->End().count();
    m_staticPosition.SetText(PositionText(m_preview->Position(), session_.Source().get()));
    // Until the first poll the end of the media is not known.
    m_sliderPosition =
        end == 0 ? 0 : static_cast<int>(static_cast<double>(position) / static_cast<double>(end) * 600);
    m_sliderSeek.SetPos(m_sliderPosition);
    // The strip's position line follows; while the sound plays, the strip
    // follows it a page at a time (paused, it stays where the user looks).
    if (end != 0 && m_preview->State() != PlayerState::Closed) {
        const std::int64_t before = stripPosition_, from = stripView_.From();
        const std::int64_t now = PlayTicks();
        if (m_preview->PlayingOrAboutTo()) stripView_.Follow(now);
        if (stripPosition_ != before || stripView_.From() != from) ShowStrip();
    }
}

bool MainDialog::SeekToSlider(int pos) {
    if (!m_preview || m_preview->End().count() == 0) return false;
    // A multiplication by 1/600, as the player has always seeked.
    const auto target =
        static_cast<std::int64_t>(static_cast<double>(m_preview->End().count() * pos) * 0.0016666666666666668);
    m_preview->SeekTo(platform::MediaTime(target));
    return true;
}

void MainDialog::OnPlay() {
    if (m_preview) m_preview->Play();
}

void MainDialog::OnPause() {
    if (m_preview) m_preview->Pause();
}

void MainDialog::OnStop() {
    if (m_preview) m_preview->Stop();
}

// The play position, to the millisecond, into the start or the end time's
// fields, and into those fields only: what is typed in the others stays.
// The player is asked afresh: its last poll may be up to a second old.
// Without a player, or with one that could not play the source, the fields
// stay as they are.
static std::optional<std::int64_t> PlayPositionMs(PreviewPlayer* player) {
    if (player == nullptr || player->State() == PlayerState::Closed) return std::nullopt;
    player->PollPosition();
    return std::chrono::duration_cast<std::chrono::milliseconds>(player->Position()).count();
}

void MainDialog::OnStartTime() {
    const std::optional<std::int64_t> ms = PlayPositionMs(m_preview.get());
    if (!ms) return;
    ShowTime(kStartTime, *ms);
    UpdateJobSummary();
}

void MainDialog::OnEndTime() {
    const std::optional<std::int64_t> ms = PlayPositionMs(m_preview.get());
    if (!ms) return;
    ShowTime(kEndTime, *ms);
    UpdateJobSummary();
}

// The preview window was closed: the player goes, and with it the source.
void MainDialog::OnClosePreview() {
    DestroyPreview();
    session_.Close();
    StopLevels();
    stripView_.SetSource(nullptr);
    stripLevels_.Reset(0, 1, false);
    stripMessage_.clear();
    stripOrigin_ = "none";
    stripPosition_ = 0;
    checkDamage_.clear();
    m_staticPosition.SetText(PositionText(platform::MediaTime(0), nullptr));
    // Only what belonged to the source: what is typed elsewhere stays.
    ShowSourceLabel();
    ShowTime(kStartTime, 0);
    ShowTime(kEndTime, 0);
    ShowSegments();
}

void MainDialog::OnSeekReleased() {
    m_sliderPosition = m_sliderSeek.GetPos();
    SeekToSlider(m_sliderPosition);
}
