// The media framework on GStreamer.
#pragma once
#include <memory>

#include "platform/MediaGraph.h"

namespace platform {

class GstMediaFramework final : public MediaFramework {
public:
    Status Initialize() override;
    void Uninitialize() override;
    Result<std::unique_ptr<PlaybackGraph>> CreateGraph() override;
};

}  // namespace platform
