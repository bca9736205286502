#include "platform/gst/GstMediaFramework.h"

#include <gst/gst.h>

#include "platform/gst/GstPlaybackGraph.h"

namespace platform {

Status GstMediaFramework::Initialize() {
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        std::string reason = "GStreamer does not start";
        if (error != nullptr) {
            if (error->message != nullptr) reason += std::string(": ") + error->message;
            g_error_free(error);
        }
        return Fail(reason);
    }
    return {};
}

// GStreamer stays initialised for the life of the process: gst_deinit may
// be called only once and nothing may use GStreamer after it.
void GstMediaFramework::Uninitialize() {}

Result<std::unique_ptr<PlaybackGraph>> GstMediaFramework::CreateGraph() {
    auto graph = std::make_unique<GstPlaybackGraph>();
    if (graph->Pipeline() == nullptr) return Fail("GStreamer has no playbin element (gst-plugins-base is missing)");
    return std::unique_ptr<PlaybackGraph>(std::move(graph));
}

}  // namespace platform
