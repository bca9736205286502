// Descriptions of the preview player for the scenario driver, and waiting
// for a preview that is still being built.
#pragma once
#include <string>

namespace platform::scripted {
class EventLoop;
class ScriptedUi;
class ScriptedWindows;
}  // namespace platform::scripted

// The dialog's player: "preview state=S window=visible|hidden title="T"
// current=N stop=N" (positions in 100 ns), or "preview none" when there is
// no player. S is Opening while the graph is
// being built, then Stopped, Paused or Running, and Closed once the player
// gave up on a file it cannot play.
std::string DescribePreview(platform::scripted::ScriptedUi& ui);

// The video inside the preview window:
// "video L,T,W,H native=WxH fullscreen=0|1", or "video none" when there is
// no player or its media has no video.
std::string DescribePreviewVideo(platform::scripted::ScriptedUi& ui);

// Runs the scripted desktop until the player is no longer Opening, so that
// a scenario sees each open complete before its next line. Returns at once
// while the graph's notices are held: the player then stays Opening until
// they are let go.
void AwaitPreview(platform::scripted::ScriptedUi& ui, platform::scripted::EventLoop& loop,
                  const platform::scripted::ScriptedWindows& windows);
