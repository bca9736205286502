// The playback graph on GStreamer: one `playbin`.
//
// No GLib main loop is needed: a bus sync handler, run on whichever thread
// posts a message, keeps what the graph must know (preroll done, the first
// error), queues end of stream and errors as graph events and tells the
// notify window through PreviewWindow::PostGraphNotify, which is safe from
// any thread. Every bus message is handled there and dropped, so the bus
// never fills up.
//
// Opening a file does not hold up its caller: StartOpen sets the pipeline
// going towards PAUSED and returns, and a thread of the graph's own waits
// for what the bus reports, looks up what the pipeline holds (its streams,
// its duration, the video's size) and queues Ready or CannotPlay. Open is
// the same, waited for.
#pragma once
#include <gst/gst.h>
#include <gst/video/videooverlay.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/MediaGraph.h"
#include "platform/PreviewWindow.h"

namespace platform {

class GstPlaybackGraph final : public PlaybackGraph {
public:
    GstPlaybackGraph();
    ~GstPlaybackGraph() override;
    GstPlaybackGraph(const GstPlaybackGraph&) = delete;
    GstPlaybackGraph& operator=(const GstPlaybackGraph&) = delete;

    // Sets the file's URI and prerolls to PAUSED. The open fails on the
    // first error the pipeline reports, when no audio or video stream can be
    // played, or when prerolling takes longer than 10 s.
    Status Open(const std::string& path) override;
    Status StartOpen(const std::string& path) override;
    void PlaySoundOnly() override;

    void SetNotifyWindow(PreviewWindow* window) override;
    std::optional<GraphEvent> NextEvent(std::chrono::milliseconds wait) override;

    // PLAYING, PAUSED; Stop is PAUSED plus a flushing seek to 0, the first
    // frame cued.
    Status Play() override;
    Status Pause() override;
    Status Stop() override;

    Result<MediaTime> Duration() override;
    Result<MediaTime> Position() override;
    Status Seek(MediaTime position) override;
    Status SetRate(double rate) override;

    bool HasVideo() const override { return Opened() && hasVideo_; }
    Result<VideoSize> NativeVideoSize() override;
    void SetVideoWindow(PreviewWindow* window) override;
    Status PlaceVideo(const VideoRect& rect) override;
    Result<VideoRect> VideoRectangle() override;
    void RepaintVideo() override;

    // playbin's own volume: linear, 1 is full.
    Status SetVolume(double volume) override;
    double Volume() const override;

    // The playbin (null when GStreamer has none), for tests that post
    // messages on its bus.
    GstElement* Pipeline() const { return playbin_; }

private:
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    // Sets the pipeline going and starts the thread that finishes the open;
    // `announce` queues Ready or CannotPlay at its end.
    Status BeginOpen(const std::string& path, bool announce);
    // On the open's own thread: waits for the preroll, looks up the
    // streams, the duration and the video size, and publishes the result.
    void FinishOpen(gchar* uri, GstStateChangeReturn change, bool announce);
    // True once the open succeeded; what it found is then safe to read on
    // any thread.
    bool Opened() const { return opened_.load(); }
    // The failure of a control used before the open succeeded.
    static Failure NotOpen() { return Fail("the media is not open"); }
    void OnPrepareWindowHandle(GstVideoOverlay* overlay);
    // With mutex_ held.
    void QueueEvent(GraphEvent event);
    // Lets a video sink that waits for its window go on without one; every
    // state change and seek calls it first, so that none can wait on a
    // streaming thread held here.
    void ReleaseWindowWait();
    // Waits until a state change or flushing seek has prerolled.
    void WaitForPreroll();
    Status SetState(GstState state);
    Status SeekNs(gint64 positionNs, double rate);
    bool ReadVideoSize();
    void ApplyRenderRectangle();
    // The video sink's overlay, referenced, when it has its window; null
    // before the sink asked for one and while it waits.
    GstVideoOverlay* RunningOverlay();

    GstElement* playbin_ = nullptr;
    GstBus* bus_ = nullptr;

    std::mutex mutex_;
    std::condition_variable changed_;
    // Preroll and errors, as the bus reported them.
    bool asyncDone_ = false;
    std::string firstError_;
    // The open's outcome once it has ended (unset before), and whether the
    // graph is being destroyed (an open under way gives up).
    std::optional<Status> openOutcome_;
    bool closing_ = false;
    // The video sink's overlay once it asked for a window, and whether it
    // is waiting for one.
    GstVideoOverlay* overlay_ = nullptr;
    bool awaitingWindow_ = false;
    bool windowReleased_ = false;
    PreviewWindow* videoWindow_ = nullptr;
    std::uintptr_t videoWindowHandle_ = 0;  // its native handle, taken on the UI thread
    // Events waiting for NextEvent, and where to say so.
    std::deque<GraphEvent> events_;
    PreviewWindow* notifyWindow_ = nullptr;

    // Set once the open succeeded, after everything below that it fills in.
    std::atomic<bool> opened_{false};
    // The thread that finishes an open, and whether one was started.
    std::thread opener_;
    bool openStarted_ = false;

    // Written by the open before it is published, then kept on the
    // user-interface thread only.
    bool soundOnly_ = false;  // told to leave the pictures out
    bool hasVideo_ = false;
    VideoSize videoSize_;
    std::optional<VideoRect> videoRect_;  // under mutex_
    // The duration found while opening, in ns, until the pipeline reports
    // its own; -1 when unknown.
    gint64 durationNs_ = -1;
    gint64 lastPositionNs_ = 0;
    double rate_ = 1.0;
};

}  // namespace platform
