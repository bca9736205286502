// The dialog's benchmarks measure opening, walking and writing: the preview
// is left out, so that no media framework's start-up counts.
#pragma once
#include <memory>

#include "platform/MediaGraph.h"

class NoMediaFramework final : public platform::MediaFramework {
public:
    platform::Status Initialize() override { return {}; }
    void Uninitialize() override {}
    platform::Result<std::unique_ptr<platform::PlaybackGraph>> CreateGraph() override {
        return platform::Fail("the benchmark plays nothing");
    }
};
