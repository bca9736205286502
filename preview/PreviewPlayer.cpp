// The preview player's graph: opening a file, building the graph in the
// background and taking it when it is cued, releasing it, the play
// controls, seeking, the position poll and the graph's events.
#include "preview/PreviewPlayer.h"

#include <algorithm>

#include "platform/DialogHandler.h"

using namespace platform;

namespace {

const char kCannotPlay[] =
    "Cannot play the file.  The file is either corrupt or\n"
    "the player does not support the format you are trying to play.\n"
    "If you want more decoders, please visit our website.";

}  // namespace

PreviewPlayer::PreviewPlayer(Services& services, UiServices* dialog, PreviewMemory& memory)
    : services_(services), dialog_(dialog), memory_(memory) {}

// The owner closes the player first. Should it not have, the graph still
// goes before the window it draws into and notifies.
PreviewPlayer::~PreviewPlayer() { ReleaseGraph(); }

void PreviewPlayer::ShowMessage(const std::string& text) {
    services_.ui.MessageBox({BoxKind::Ownerless, "Message", text, BoxButtons::Ok, BoxIcon::None});
}

bool PreviewPlayer::Open(const std::string& path, bool soundOnly) {
    path_ = path;
    soundOnly_ = soundOnly;
    state_ = PlayerState::Opening;
    playWhenReady_ = false;
    CreatePreviewWindow();
    RefreshTitle();
    if (!BuildGraph(path_)) {
        Close();
        return false;
    }
    return true;
}

bool PreviewPlayer::BuildGraph(const std::string& path) {
    auto made = services_.media.CreateGraph();
    if (!made) {
        ShowMessage("The preview cannot be made: " + made.reason() + ".");
        return false;
    }
    graph_ = std::move(made.value());
    // The events first: they tell when the build is done.
    graph_->SetNotifyWindow(window_.get());
    if (soundOnly_) graph_->PlaySoundOnly();
    // The dialog goes on meanwhile; the graph's Ready or CannotPlay brings
    // the outcome to FinishOpen.
    if (!graph_->StartOpen(path)) {
        services_.ui.MessageBox({BoxKind::Ownerless, "Error", kCannotPlay, BoxButtons::Ok, BoxIcon::None});
        return false;
    }
    return true;
}

bool PreviewPlayer::FinishOpen(const Status& built) {
    if (!built) {
        // The source stays open in the dialog: it can still be cut and
        // split. Closed first, so that nothing of the player is touched
        // while the message box lets the dialog run.
        Close();
        services_.ui.MessageBox({BoxKind::Ownerless, "Error", kCannotPlay, BoxButtons::Ok, BoxIcon::None});
        return false;
    }

    graphReady_ = true;
    hasVideo_ = graph_->HasVideo();
    if (hasVideo_) {
        // The picture is drawn straight into the preview window's client
        // area.
        graph_->SetVideoWindow(window_.get());
        if (Status fitted = FitWindowToVideo(1, 1); !fitted) {
            Close();
            ShowMessage("The video cannot be shown: " + fitted.reason() + ".");
            return false;
        }
    }

    state_ = PlayerState::Stopped;
    videoShown_ = hasVideo_;
    window_->Show(hasVideo_);
    // For a hidden window too; the main dialog does not take the focus back.
    window_->Activate();
    RefreshTitle();
    window_->SetTimer(kPollTimer, 1000);
    if (playWhenReady_) {
        playWhenReady_ = false;
        Play();
    }
    return true;
}

void PreviewPlayer::Play() {
    // Pressed before the graph is cued: it plays as soon as it is, as the
    // user asked.
    if (state_ == PlayerState::Opening) {
        playWhenReady_ = true;
        return;
    }
    if (!graphReady_) return;
    if (state_ == PlayerState::Stopped || state_ == PlayerState::Paused) {
        if (graph_->Play()) state_ = PlayerState::Playing;
    }
    if (graph_->SetRate(1.0)) RefreshTitle();
}

void PreviewPlayer::Pause() {
    // Before the graph is cued: it will not start playing after all.
    if (state_ == PlayerState::Opening) {
        playWhenReady_ = false;
        return;
    }
    if (!graphReady_) return;
    if (state_ == PlayerState::Playing) {
        if (graph_->Pause()) state_ = PlayerState::Paused;
    }
    RefreshTitle();
}

void PreviewPlayer::Stop() {
    if (state_ == PlayerState::Opening) {
        playWhenReady_ = false;
        return;
    }
    if (!graphReady_) return;
    if (state_ == PlayerState::Paused || state_ == PlayerState::Playing) {
        if (window_) window_->KillTimer(kIdleCursorTimer);
        // The graph ends paused on position 0, the first frame cued, while
        // the state says Stopped.
        static_cast<void>(graph_->Stop());
        state_ = PlayerState::Stopped;
        static_cast<void>(graph_->Seek(MediaTime(0)));
        static_cast<void>(graph_->Pause());
    }
    RefreshTitle();
}

void PreviewPlayer::SeekTo(MediaTime position) {
    if (!graphReady_) return;
    static_cast<void>(graph_->Seek(std::max(position, MediaTime(0))));
}

void PreviewPlayer::PollPosition() {
    if (!graphReady_) return;
    const auto end = knownDuration_ ? Result<MediaTime>(*knownDuration_) : graph_->Duration();
    if (!end) return;
    const auto position = graph_->Position();
    if (!position) return;
    ShowPosition(*position, *end);
}

void PreviewPlayer::ShowPosition(MediaTime position, MediaTime end) {
    position_ = position;
    end_ = end;
    if (dialog_ != nullptr) dialog_->PostMessage(DialogMessage::PositionPolled, 0);
}

void PreviewPlayer::ProcessGraphEvents() {
    if (!graph_) return;
    while (auto event = graph_->NextEvent()) {
        switch (event->kind) {
        case GraphEvent::Kind::Ready:
        case GraphEvent::Kind::CannotPlay:
            // Closed (the file cannot be played): the graph is gone.
            if (!FinishOpen(event->kind == GraphEvent::Kind::Ready ? Status() : Status(Fail(event->reason))))
                return;
            break;
        case GraphEvent::Kind::Error: {
            // The graph stopped on an error: stop cleanly and say why, rather
            // than leave the player Playing on a graph that no longer plays.
            if (state_ != PlayerState::Playing && state_ != PlayerState::Paused) break;
            Stop();
            // Last: the message box lets other events run meanwhile.
            ShowMessage("The file stopped playing: " + event->reason + ".");
            return;
        }
        case GraphEvent::Kind::EndOfStream:
            Stop();
            break;
        }
    }
}

void PreviewPlayer::Close() {
    if (graphReady_) static_cast<void>(graph_->Stop());
    state_ = PlayerState::Stopped;
    playWhenReady_ = false;
    hasVideo_ = false;
    DestroyPreviewWindow();
    ReleaseGraph();
    path_.clear();
    state_ = PlayerState::Closed;
    // The main dialog repaints, and its paint refreshes the time display.
    if (dialog_ != nullptr) dialog_->InvalidateDialog();
}

void PreviewPlayer::ReleaseGraph() {
    if (!graph_) return;
    graph_->SetVideoWindow(nullptr);
    graph_->SetNotifyWindow(nullptr);
    graphReady_ = false;
    graph_.reset();
}
