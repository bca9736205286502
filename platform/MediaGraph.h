// The media graph the preview player and the open command use: one
// playback pipeline for a file, built in the background or waited for,
// played, paused, stopped and seeked, telling its window when it has
// events, and drawing its video into that window.
//
// Times are MediaTime: 64-bit counts of 100 ns, the unit the dialog's
// position display and slider work in.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ratio>
#include <string>

#include "platform/Result.h"

namespace platform {

class PreviewWindow;

using MediaTime = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

struct VideoSize {
    int width = 0, height = 0;
    bool operator==(const VideoSize&) const = default;
};

// Where the video is drawn inside its window, in pixels.
struct VideoRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const VideoRect&) const = default;
};

// What the graph has to tell its player, in the order it happened.
struct GraphEvent {
    enum class Kind {
        Ready,        // the open StartOpen began is done: the graph is cued at the start
        CannotPlay,   // the open StartOpen began failed: `reason` says why
        EndOfStream,  // playing reached the end of the media
        Error,        // the pipeline stopped on an error: `reason` says what
    };
    Kind kind;
    std::string reason;
};

class PlaybackGraph {
public:
    virtual ~PlaybackGraph() = default;

    // Builds the pipeline for the file and cues it (paused at the start),
    // waiting until it is done. Fails when the file cannot be read or holds
    // no stream that can be decoded.
    virtual Status Open(const std::string& path) = 0;
    // Starts the same open without waiting for it: the caller goes on at
    // once, and a Ready or CannotPlay event tells how it ended. Until then
    // the controls and the positions fail. Fails only when an open was
    // started already or the graph cannot start one at all.
    virtual Status StartOpen(const std::string& path) = 0;
    // Before an open: the file's sound only, none of its pictures or
    // subtitles. For an AC3 source, which a player may take for video when
    // its first bytes are no frame.
    virtual void PlaySoundOnly() = 0;

    // From now on, whenever events are waiting, the graph tells `window`
    // (PreviewWindow::PostGraphNotify, from whichever thread the event came
    // on). Null stops it.
    virtual void SetNotifyWindow(PreviewWindow* window) = 0;
    // Takes the next waiting event, waiting up to `wait` for one.
    virtual std::optional<GraphEvent> NextEvent(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) = 0;

    virtual Status Play() = 0;
    virtual Status Pause() = 0;
    // Paused, cued at the start.
    virtual Status Stop() = 0;

    // The length of the media, and where playing stands.
    virtual Result<MediaTime> Duration() = 0;
    virtual Result<MediaTime> Position() = 0;
    // Moves the position exactly, not to a key unit.
    virtual Status Seek(MediaTime position) = 0;
    virtual Status SetRate(double rate) = 0;

    // Whether the media has video; known once the open is done.
    virtual bool HasVideo() const = 0;
    // The video's own size; fails for media without video.
    virtual Result<VideoSize> NativeVideoSize() = 0;
    // The window the video is drawn into; null lets go of it.
    virtual void SetVideoWindow(PreviewWindow* window) = 0;
    // The video's rectangle inside its window (its own size until placed);
    // both fail for media without video.
    virtual Status PlaceVideo(const VideoRect& rect) = 0;
    virtual Result<VideoRect> VideoRectangle() = 0;
    // The window was uncovered: the video draws its picture again.
    virtual void RepaintVideo() = 0;

    // The volume as a linear factor, 0 (silence) to 1 (full).
    virtual Status SetVolume(double volume) = 0;
    virtual double Volume() const = 0;
};

class MediaFramework {
public:
    virtual ~MediaFramework() = default;
    // Starts the framework; every graph is made between Initialize and
    // Uninitialize.
    virtual Status Initialize() = 0;
    virtual void Uninitialize() = 0;
    // A new, empty graph.
    virtual Result<std::unique_ptr<PlaybackGraph>> CreateGraph() = 0;
};

}  // namespace platform
