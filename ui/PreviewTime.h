// The preview player counts time in 100-ns steps, the engine in ticks of
// its own: the two conversions the dialog makes between them.
#pragma once
#include <cstdint>

#include "engine/TimeUnits.h"
#include "platform/MediaGraph.h"

namespace ui {

// Where the player stands for the engine's time `ticks`: rounded up to its
// next step, so that it stands inside the unit that starts there.
inline platform::MediaTime PreviewTimeAt(std::int64_t ticks) {
    constexpr std::int64_t kStepsPerSecond = platform::MediaTime::period::den;
    const std::int64_t seconds = ticks / engine::kTicksPerSecond, rest = ticks % engine::kTicksPerSecond;
    return platform::MediaTime(seconds * kStepsPerSecond +
                               (rest * kStepsPerSecond + engine::kTicksPerSecond - 1) / engine::kTicksPerSecond);
}

// The engine's time at the player's `time`, truncated to a tick.
inline std::int64_t TicksAtPreviewTime(platform::MediaTime time) {
    constexpr std::int64_t kStepsPerSecond = platform::MediaTime::period::den;
    const std::int64_t steps = time.count();
    return steps / kStepsPerSecond * engine::kTicksPerSecond +
           steps % kStepsPerSecond * engine::kTicksPerSecond / kStepsPerSecond;
}

}  // namespace ui
