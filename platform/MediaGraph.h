// The media graph the preview player and the open command use, in the
// roles the program relies on: building a graph for a file, running it,
// its events, seeking, the video window and the volume. One graph object
// plays every role; the player holds a pointer per role, as it would hold
// one interface per role of a filter graph.
//
// Positions are 64-bit counts of 100-ns units.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Result.h"

namespace platform {

class PreviewWindow;

inline constexpr long EC_COMPLETE = 0x01;    // end of stream
inline constexpr long EC_USERABORT = 0x02;
inline constexpr long EC_ERRORABORT = 0x03;  // the graph stopped on an error: param1 is its
                                            // HRESULT, param2 a const char* describing it,
                                            // valid until FreeEventParams
// The build StartRender began has finished: param1 is its HRESULT, S_OK
// when the graph is built and cued, VFW_E_CANNOT_RENDER when the file
// cannot be played. The graph's controls work from then on.
inline constexpr long EC_RENDER_DONE = 0x8001;

enum class TimeFormat { MediaTime, Frame, Byte };

class IMediaControl {
public:
    virtual ~IMediaControl() = default;
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
};

class IMediaEventEx {
public:
    virtual ~IMediaEventEx() = default;
    // From now on, whenever events are waiting, the graph tells `window`
    // (PreviewWindow::PostGraphNotify, from whichever thread queued the
    // event). Null stops it.
    virtual HRESULT SetNotifyWindow(PreviewWindow* window) = 0;
    // Takes the next waiting event; fails when there is none.
    virtual HRESULT GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2, long timeoutMs) = 0;
    virtual HRESULT FreeEventParams(long code, std::intptr_t param1, std::intptr_t param2) = 0;
};

class IMediaSeeking {
public:
    virtual ~IMediaSeeking() = default;
    virtual HRESULT IsFormatSupported(TimeFormat format) = 0;
    virtual HRESULT GetTimeFormat(TimeFormat* format) = 0;
    virtual HRESULT SetTimeFormat(TimeFormat format) = 0;
    virtual HRESULT GetStopPosition(std::int64_t* stop) = 0;
    virtual HRESULT GetCurrentPosition(std::int64_t* current) = 0;
    // Moves the current position (exactly, not to a key unit); the stop is
    // never moved by the program.
    virtual HRESULT SetPositions(std::int64_t current) = 0;
    virtual HRESULT SetRate(double rate) = 0;
};

class IVideoWindow {
public:
    virtual ~IVideoWindow() = default;
    // E_NOINTERFACE for media without video.
    virtual HRESULT get_Visible(bool* visible) = 0;
    virtual HRESULT put_Visible(bool visible) = 0;
    // The window the video is drawn into (its native handle); null detaches.
    virtual HRESULT put_Owner(PreviewWindow* owner) = 0;
    // Mouse and key messages over the video go to this window.
    virtual HRESULT put_MessageDrain(PreviewWindow* drain) = 0;
    // The video's rectangle inside the owner window, in pixels.
    virtual HRESULT SetWindowPosition(int left, int top, int width, int height) = 0;
    virtual HRESULT GetWindowPosition(int* left, int* top, int* width, int* height) = 0;
    // The owner window was uncovered or must be drawn again: the video
    // draws its current picture again.
    virtual HRESULT RepaintVideo() = 0;
};

class IBasicVideo {
public:
    virtual ~IBasicVideo() = default;
    // The native size of the video; E_NOINTERFACE for media without video.
    virtual HRESULT GetVideoSize(int* width, int* height) = 0;
};

class IBasicAudio {
public:
    virtual ~IBasicAudio() = default;
    // Volume in hundredths of a decibel, 0 (full) down to -10000 (silence).
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long* volume) = 0;
};

class IGraphBuilder {
public:
    virtual ~IGraphBuilder() = default;
    // Builds the graph for the file and cues it (paused at the start),
    // waiting until it is done. Fails when the file cannot be read or holds
    // no stream that can be decoded.
    virtual HRESULT RenderFile(const std::string& path) = 0;
    // Starts the same build without waiting for it: the caller's thread goes
    // on at once, and EC_RENDER_DONE tells how it ended (to the notify
    // window, when one is set). Until then the controls and the seeking
    // answer E_UNEXPECTED. Fails only when a build was started already or
    // the graph cannot start one at all.
    virtual HRESULT StartRender(const std::string& path) = 0;

    // The graph's other roles; E_NOINTERFACE where the graph has none. The
    // pointers stay owned by the graph and live as long as it does.
    virtual HRESULT QueryMediaControl(IMediaControl** out) = 0;
    virtual HRESULT QueryMediaEvent(IMediaEventEx** out) = 0;
    virtual HRESULT QueryMediaSeeking(IMediaSeeking** out) = 0;
    virtual HRESULT QueryVideoWindow(IVideoWindow** out) = 0;
    virtual HRESULT QueryBasicVideo(IBasicVideo** out) = 0;
    virtual HRESULT QueryBasicAudio(IBasicAudio** out) = 0;
};

class MediaFramework {
public:
    virtual ~MediaFramework() = default;
    // Initialises the framework for this thread; every graph is made between
    // Initialize and Uninitialize.
    virtual HRESULT Initialize() = 0;
    virtual void Uninitialize() = 0;
    // A new, empty graph.
    virtual HRESULT CreateGraph(std::unique_ptr<IGraphBuilder>* graph) = 0;
};

}  // namespace platform
