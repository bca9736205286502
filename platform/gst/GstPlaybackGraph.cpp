#include "platform/gst/GstPlaybackGraph.h"

#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>


namespace platform {
namespace {

// Preroll of a local file takes well under a second; past this the file is
// taken as unplayable rather than hanging the program.
constexpr auto kOpenTimeout = std::chrono::seconds(10);
// A seek or state change that has not prerolled by then is left to finish
// on its own.
constexpr GstClockTime kPrerollWait = 2 * GST_SECOND;
// How long a video sink may wait for its window before it goes on without.
constexpr auto kWindowWait = std::chrono::seconds(5);

// The duration of a file as a discoverer run finds it, or -1. Raw
// elementary streams (AC3) give no duration while merely prerolled: their
// parser estimates it only after some frames have streamed, which the
// discoverer lets happen on its own pipeline.
gint64 DiscoverDuration(const gchar* uri) {
    gint64 duration = -1;
    GstDiscoverer* discoverer = gst_discoverer_new(5 * GST_SECOND, nullptr);
    if (discoverer == nullptr) return duration;
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
    if (info != nullptr) {
        if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
            const GstClockTime d = gst_discoverer_info_get_duration(info);
            if (GST_CLOCK_TIME_IS_VALID(d)) duration = static_cast<gint64>(d);
        }
        g_object_unref(info);
    }
    g_object_unref(discoverer);
    return duration;
}

// The sink pictures go to, of the program's choosing rather than whatever
// autovideosink picks (some sinks it may pick, DirectFB's among them, crash
// without a display): X11's where there is a display, for the preview
// window to take (XVideo's where the display has it); where there is none,
// a sink that shows nothing but keeps the picture in time with the sound.
GstElement* MakeVideoSink() {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        for (const char* name : {"xvimagesink", "ximagesink"}) {
            GstElement* sink = gst_element_factory_make(name, nullptr);
            if (sink == nullptr) continue;
            // A sink that cannot reach the display (an X server without
            // XVideo) fails to get ready: the next is tried.
            if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
                gst_element_set_state(sink, GST_STATE_NULL);
                return sink;
            }
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(gst_object_ref_sink(sink));
        }
    }
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink != nullptr) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

}  // namespace

GstPlaybackGraph::GstPlaybackGraph() {
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (playbin_ == nullptr) return;
    gst_object_ref_sink(playbin_);
    if (GstElement* sink = MakeVideoSink()) g_object_set(playbin_, "video-sink", sink, nullptr);
    bus_ = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus_, &GstPlaybackGraph::OnBusMessage, this, nullptr);
}

GstPlaybackGraph::~GstPlaybackGraph() {
    ReleaseWindowWait();
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        notifyWindow_ = nullptr;
        videoWindow_ = nullptr;
        changed_.notify_all();
    }
    // An open still waiting for its preroll gives up at once; one looking
    // for the duration finishes that first (well under a second).
    if (opener_.joinable()) opener_.join();
    if (playbin_ != nullptr) {
        // Stops and joins the streaming threads.
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
        gst_object_unref(bus_);
        gst_object_unref(playbin_);
    }
    if (overlay_ != nullptr) gst_object_unref(overlay_);
}

// --- The bus ---

GstBusSyncReply GstPlaybackGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<GstPlaybackGraph*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
        if (gst_is_video_overlay_prepare_window_handle_message(message))
            self->OnPrepareWindowHandle(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(message)));
        break;
    case GST_MESSAGE_ASYNC_DONE: {
        std::lock_guard lock(self->mutex_);
        self->asyncDone_ = true;
        self->changed_.notify_all();
        break;
    }
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
        if (error != nullptr) g_error_free(error);
        std::lock_guard lock(self->mutex_);
        if (self->firstError_.empty()) self->firstError_ = text;
        self->changed_.notify_all();
        if (self->opened_) self->QueueEvent({GraphEvent::Kind::Error, text});
        break;
    }
    case GST_MESSAGE_EOS: {
        std::lock_guard lock(self->mutex_);
        if (self->opened_) self->QueueEvent({GraphEvent::Kind::EndOfStream, {}});
        break;
    }
    default:
        break;
    }
    // Nobody pops the bus: everything is handled here.
    return GST_BUS_DROP;
}

void GstPlaybackGraph::QueueEvent(GraphEvent event) {
    events_.push_back(std::move(event));
    changed_.notify_all();
    if (notifyWindow_ != nullptr) notifyWindow_->PostGraphNotify();
}

// On the video sink's streaming thread, while it sets up for the first
// frame. The window the video belongs in is handed to the graph only once
// the open is done; rather than let the sink open a window of its own
// meanwhile, its thread waits here until SetVideoWindow names the window
// (the open counts as done as soon as the sink waits).
void GstPlaybackGraph::OnPrepareWindowHandle(GstVideoOverlay* overlay) {
    std::uintptr_t handle = 0;
    {
        std::unique_lock lock(mutex_);
        if (overlay_ != overlay) {
            if (overlay_ != nullptr) gst_object_unref(overlay_);
            overlay_ = GST_VIDEO_OVERLAY(gst_object_ref(overlay));
        }
        if (videoWindow_ == nullptr && !windowReleased_) {
            awaitingWindow_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, kWindowWait, [this] { return videoWindow_ != nullptr || windowReleased_; });
            awaitingWindow_ = false;
        }
        handle = videoWindowHandle_;
    }
    // Without a window to draw into the sink opens its own, as it would.
    if (handle == 0) return;
    // The sink keeps its own watch on the window (handle-events, on by
    // default): it draws the picture again whenever the display server
    // uncovers the window, after the server cleared it. The window gets its
    // mouse and keys all the same; the server hands every watcher a copy.
    gst_video_overlay_set_window_handle(overlay, static_cast<guintptr>(handle));
    ApplyRenderRectangle();
}

void GstPlaybackGraph::ReleaseWindowWait() {
    std::lock_guard lock(mutex_);
    windowReleased_ = true;
    changed_.notify_all();
}

GstVideoOverlay* GstPlaybackGraph::RunningOverlay() {
    std::lock_guard lock(mutex_);
    if (overlay_ == nullptr || awaitingWindow_) return nullptr;
    return GST_VIDEO_OVERLAY(gst_object_ref(overlay_));
}

// Calls into the sink are made without mutex_ held: the sink may post a
// message (and so enter OnBusMessage) while it holds its own locks.
void GstPlaybackGraph::ApplyRenderRectangle() {
    GstVideoOverlay* overlay = nullptr;
    VideoRect rect;
    {
        std::lock_guard lock(mutex_);
        if (overlay_ == nullptr || !videoRect_) return;
        overlay = GST_VIDEO_OVERLAY(gst_object_ref(overlay_));
        rect = *videoRect_;
    }
    // Sinks that cannot place the picture (ximagesink) draw it centred.
    gst_video_overlay_set_render_rectangle(overlay, rect.left, rect.top, rect.width, rect.height);
    gst_video_overlay_expose(overlay);
    gst_object_unref(overlay);
}

// --- Opening ---

Status GstPlaybackGraph::Open(const std::string& path) {
    if (Status started = BeginOpen(path, false); !started) return started;
    opener_.join();
    std::lock_guard lock(mutex_);
    return *openOutcome_;
}

Status GstPlaybackGraph::StartOpen(const std::string& path) { return BeginOpen(path, true); }

void GstPlaybackGraph::PlaySoundOnly() {
    if (playbin_ == nullptr || openStarted_) return;
    // playbin's GstPlayFlags: video 1, audio 2, text 4.
    constexpr guint kVideo = 1, kText = 4;
    guint flags = 0;
    g_object_get(playbin_, "flags", &flags, nullptr);
    g_object_set(playbin_, "flags", flags & ~(kVideo | kText), nullptr);
    soundOnly_ = true;
}

Status GstPlaybackGraph::BeginOpen(const std::string& path, bool announce) {
    if (playbin_ == nullptr) return Fail("GStreamer has no playbin element");
    if (openStarted_) return Fail("the graph has opened a file already");
    openStarted_ = true;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    GstStateChangeReturn change = GST_STATE_CHANGE_FAILURE;
    if (uri != nullptr) {
        g_object_set(playbin_, "uri", uri, nullptr);
        // Returns at once for a file: reading, typing and decoding it up to
        // its first frame go on in the streaming threads, and the bus tells
        // when they are done. A file that cannot be opened fails here, with
        // its error on the bus.
        change = gst_element_set_state(playbin_, GST_STATE_PAUSED);
    }
    opener_ = std::thread([this, uri, change, announce] { FinishOpen(uri, change, announce); });
    return {};
}

void GstPlaybackGraph::FinishOpen(gchar* uri, GstStateChangeReturn change, bool announce) {
    std::optional<std::string> failure;
    auto failedWith = [this](const char* otherwise) {
        return firstError_.empty() ? std::string(otherwise) : firstError_;
    };
    if (uri == nullptr) {
        failure = "the path is not a local file name";
    } else {
        std::unique_lock lock(mutex_);
        const bool settled = change != GST_STATE_CHANGE_ASYNC ||
                             changed_.wait_for(lock, kOpenTimeout, [this] {
                                 return asyncDone_ || awaitingWindow_ || !firstError_.empty() || closing_;
                             });
        if (closing_)
            failure = "the graph went away";
        else if (change == GST_STATE_CHANGE_FAILURE || !firstError_.empty())
            failure = failedWith("the pipeline cannot start");
        else if (!settled)
            failure = "the file took too long to start";
    }

    if (!failure) {
        gint audio = 0, video = 0;
        g_object_get(playbin_, "n-audio", &audio, "n-video", &video, nullptr);
        if (audio + video == 0) failure = "the file holds no stream that can be played";
        // playbin counts the pictures it was told to leave out too.
        hasVideo_ = video > 0 && !soundOnly_;
    }
    if (!failure) {
        gint64 duration = -1;
        if (!gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) || duration < 0)
            duration = DiscoverDuration(uri);
        durationNs_ = duration;
        if (hasVideo_) ReadVideoSize();
        // Under the lock: an error from here on is queued as an event, one
        // that came before fails the open.
        std::lock_guard lock(mutex_);
        if (closing_)
            failure = "the graph went away";
        else if (!firstError_.empty())
            failure = firstError_;
        else
            opened_ = true;
    }
    if (failure) {
        ReleaseWindowWait();
        gst_element_set_state(playbin_, GST_STATE_NULL);
    }
    g_free(uri);

    std::lock_guard lock(mutex_);
    openOutcome_ = failure ? Status(Fail(*failure)) : Status();
    if (announce && !closing_)
        QueueEvent(failure ? GraphEvent{GraphEvent::Kind::CannotPlay, *failure}
                           : GraphEvent{GraphEvent::Kind::Ready, {}});
}

// --- Events ---

void GstPlaybackGraph::SetNotifyWindow(PreviewWindow* window) {
    std::lock_guard lock(mutex_);
    notifyWindow_ = window;
    // Events queued before the window was named are announced now.
    if (notifyWindow_ != nullptr && !events_.empty()) notifyWindow_->PostGraphNotify();
}

std::optional<GraphEvent> GstPlaybackGraph::NextEvent(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (events_.empty() && wait.count() > 0) changed_.wait_for(lock, wait, [this] { return !events_.empty(); });
    if (events_.empty()) return std::nullopt;
    GraphEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

// --- The controls ---

void GstPlaybackGraph::WaitForPreroll() { gst_element_get_state(playbin_, nullptr, nullptr, kPrerollWait); }

Status GstPlaybackGraph::SetState(GstState state) {
    if (!Opened()) return NotOpen();
    ReleaseWindowWait();
    if (gst_element_set_state(playbin_, state) == GST_STATE_CHANGE_FAILURE)
        return Fail(std::string("the pipeline does not go to ") + gst_element_state_get_name(state));
    return {};
}

Status GstPlaybackGraph::Play() { return SetState(GST_STATE_PLAYING); }

Status GstPlaybackGraph::Pause() { return SetState(GST_STATE_PAUSED); }

Status GstPlaybackGraph::Stop() {
    if (Status paused = SetState(GST_STATE_PAUSED); !paused) return paused;
    WaitForPreroll();
    return SeekNs(0, rate_);
}

// --- Positions ---

Result<MediaTime> GstPlaybackGraph::Duration() {
    if (!Opened()) return NotOpen();
    gint64 duration = -1;
    if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration >= 0) durationNs_ = duration;
    if (durationNs_ < 0) return Fail("the length of the media is not known");
    return MediaTime(durationNs_ / 100);
}

Result<MediaTime> GstPlaybackGraph::Position() {
    if (!Opened()) return NotOpen();
    gint64 position = -1;
    // While a seek prerolls the pipeline may not answer: the last position
    // known stands.
    if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position >= 0)
        lastPositionNs_ = position;
    return MediaTime(lastPositionNs_ / 100);
}

Status GstPlaybackGraph::SeekNs(gint64 positionNs, double rate) {
    ReleaseWindowWait();
    // ACCURATE: the playback starts at the asked time, not at a key unit.
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(playbin_, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, positionNs,
                          GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
        return Fail("the pipeline refused the seek");
    WaitForPreroll();
    lastPositionNs_ = positionNs;
    rate_ = rate;
    return {};
}

Status GstPlaybackGraph::Seek(MediaTime position) {
    if (!Opened()) return NotOpen();
    return SeekNs(std::max<std::int64_t>(position.count(), 0) * 100, rate_);
}

Status GstPlaybackGraph::SetRate(double rate) {
    if (!Opened()) return NotOpen();
    if (rate <= 0) return Fail("the rate must be above 0");
    if (rate == rate_) return {};
    gint64 position = 0;
    if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &position)) position = lastPositionNs_;
    return SeekNs(position, rate);
}

// --- The video ---

namespace {

Failure NoVideo() { return Fail("the media has no video"); }

}  // namespace

void GstPlaybackGraph::SetVideoWindow(PreviewWindow* window) {
    if (!HasVideo()) return;
    // Asked here, on the user-interface thread: a toolkit's window is not
    // to be touched from a streaming thread.
    const std::uintptr_t handle = window != nullptr ? window->NativeHandle() : 0;
    GstVideoOverlay* running = RunningOverlay();
    {
        // A sink waiting for its window takes this one and goes on.
        std::lock_guard lock(mutex_);
        videoWindow_ = window;
        videoWindowHandle_ = handle;
        windowReleased_ = true;
        changed_.notify_all();
    }
    if (running != nullptr) {
        // The sink already runs: move it to the new window, or away from a
        // window about to be destroyed.
        gst_video_overlay_set_window_handle(running, handle);
        gst_object_unref(running);
        if (window != nullptr) ApplyRenderRectangle();
    }
}

Status GstPlaybackGraph::PlaceVideo(const VideoRect& rect) {
    if (!HasVideo()) return NoVideo();
    {
        std::lock_guard lock(mutex_);
        videoRect_ = rect;
    }
    if (GstVideoOverlay* running = RunningOverlay()) {
        gst_object_unref(running);
        ApplyRenderRectangle();
    }
    return {};
}

Result<VideoRect> GstPlaybackGraph::VideoRectangle() {
    if (!HasVideo()) return NoVideo();
    std::lock_guard lock(mutex_);
    if (videoRect_) return *videoRect_;
    return VideoRect{0, 0, videoSize_.width, videoSize_.height};
}

void GstPlaybackGraph::RepaintVideo() {
    if (!HasVideo()) return;
    if (GstVideoOverlay* running = RunningOverlay()) {
        gst_video_overlay_expose(running);
        gst_object_unref(running);
    }
}

bool GstPlaybackGraph::ReadVideoSize() {
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin_, "get-video-pad", 0, &pad);
    if (pad == nullptr) return false;
    bool found = false;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        int w = 0, h = 0;
        if (s != nullptr && gst_structure_get_int(s, "width", &w) && gst_structure_get_int(s, "height", &h)) {
            videoSize_ = {w, h};
            found = true;
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    return found;
}

Result<VideoSize> GstPlaybackGraph::NativeVideoSize() {
    if (!HasVideo()) return NoVideo();
    if (videoSize_.width == 0 && !ReadVideoSize()) {
        // Caps not there yet: let the preroll finish and look again.
        WaitForPreroll();
        if (!ReadVideoSize()) return Fail("the video's size is not known yet");
    }
    return videoSize_;
}

// --- The volume ---

Status GstPlaybackGraph::SetVolume(double volume) {
    if (playbin_ == nullptr) return Fail("GStreamer has no playbin element");
    if (!(volume >= 0.0 && volume <= 1.0)) return Fail("the volume must lie between 0 and 1");
    g_object_set(playbin_, "volume", volume, nullptr);
    return {};
}

double GstPlaybackGraph::Volume() const {
    if (playbin_ == nullptr) return 0.0;
    double volume = 1.0;
    g_object_get(playbin_, "volume", &volume, nullptr);
    return volume;
}

}  // namespace platform
