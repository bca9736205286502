/*
 * Turns the main dialog's preview player into one-line text for the scenario transcripts, and
 * waits for a preview that is still being built. Each function first finds the player through the
 * UI's handler. When the handler is no MainDialog or has no preview, the descriptions print their
 * "none" line and the wait returns at once. AwaitPreview advances the scripted event loop in 10 ms
 * steps, settling the UI after each one.
 */
#include "PreviewState.h"

#include <sstream>

#include "platform/scripted/EventLoop.h"
#include "platform/scripted/ScriptedUi.h"
#include "platform/scripted/ScriptedWindows.h"
#include "preview/PreviewPlayer.h"
#include "ui/MainDialog.h"

namespace {

// The dialog's preview player, or null.
const PreviewPlayer* PlayerOf(platform::scripted::ScriptedUi& ui) {
    // dynamic_cast yields null when the handler is some other kind, which makes every caller treat
    // it as "no player".
    const auto* dialog = dynamic_cast<const MainDialog*>(ui.Handler());
    return dialog != nullptr ? dialog->Preview() : nullptr;
}

// The names the transcripts have always used.
const char* StateName(PlayerState state) {
    // Playing prints as "Running". Closed leaves the switch and, like any unlisted value, falls
    // through to "Closed".
    switch (state) {
    case PlayerState::Stopped: return "Stopped";
    case PlayerState::Paused: return "Paused";
    case PlayerState::Playing: return "Running";
    case PlayerState::Opening: return "Opening";
    case PlayerState::Closed: break;
    }
    return "Closed";
}

}  // namespace

std::string DescribePreview(platform::scripted::ScriptedUi& ui) {
    const PreviewPlayer* player = PlayerOf(ui);
    if (player == nullptr) return "preview none";
    std::ostringstream out;
    const platform::PreviewWindow* window = player->Window();
    // A player without a window reads as hidden, with an empty title.
    const bool shown = window != nullptr && window->IsShown();
    // Positions in 100-ns units.
    out << "preview state=" << StateName(player->State()) << " window=" << (shown ? "visible" : "hidden")
        << " title=" << platform::scripted::Quote(window != nullptr ? window->GetTitle() : std::string())
        << " current=" << player->Position().count() << " stop=" << player->End().count();
    return out.str();
}

std::string DescribePreviewVideo(platform::scripted::ScriptedUi& ui) {
    const PreviewPlayer* player = PlayerOf(ui);
    platform::PlaybackGraph* graph = player != nullptr ? player->Graph() : nullptr;
    if (graph == nullptr) return "video none";
    const auto native = graph->NativeVideoSize();
    const auto rect = graph->VideoRectangle();
    // Missing either the native size or the rectangle, for example with audio-only media, counts
    // as no video.
    if (!native || !rect) return "video none";
    std::ostringstream out;
    out << "video " << rect->left << ',' << rect->top << ',' << rect->width << ',' << rect->height
        << " native=" << native->width << 'x' << native->height << " fullscreen=" << (player->FullScreen() ? 1 : 0);
    return out.str();
}

void AwaitPreview(platform::scripted::ScriptedUi& ui, platform::scripted::EventLoop& loop,
                  const platform::scripted::ScriptedWindows& windows) {
    // The graph always reports: its preroll gives up after 10 s. The bound
    // only keeps a broken build from hanging the driver; the transcript then
    // shows the player still Opening.
    constexpr int kStepMs = 10, kBoundMs = 60000;
    // At most 6000 steps of 10 ms.
    for (int waited = 0; waited < kBoundMs; waited += kStepMs) {
        const PreviewPlayer* player = PlayerOf(ui);
        if (player == nullptr || player->State() != PlayerState::Opening) return;
        // While notices are held, Opening cannot end, so waiting would only burn the bound. Once
        // the dialog has ended, no further line will run.
        if (windows.GraphNoticesHeld() || ui.DialogEnded()) return;
        loop.RunFor(kStepMs);
        // Settling after each step runs the events the graph's notices caused before the state is
        // checked again.
        ui.Settle();
    }
}
