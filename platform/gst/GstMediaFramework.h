// The media framework on GStreamer.
#pragma once
#include <memory>

#include "platform/MediaGraph.h"

namespace platform {

class GstMediaFramework final : public MediaFramework {
public:
    HRESULT Initialize() override;
    void Uninitialize() override;
    HRESULT CreateGraph(std::unique_ptr<IGraphBuilder>* graph) override;
};

// The graph behind CreateGraph: a playbin.
std::unique_ptr<IGraphBuilder> MakePlaybackGraph();

}  // namespace platform
