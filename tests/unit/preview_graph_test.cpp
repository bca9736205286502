// The playback graph on real GStreamer with media made at test time: what
// it refuses to open, the open in the background and its announcement, the
// duration right after opening, the video with and without video, exact
// seeks, Stop, the end-of-stream and error events, the volume, and that it
// only reads the source.
#include <fcntl.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "DialogHarness.h"
#include "engine/ByteSource.h"
#include "platform/gst/GstMediaFramework.h"
#include "platform/gst/GstPlaybackGraph.h"
#include "platform/scripted/EventLoop.h"
#include "platform/scripted/ScriptedWindows.h"

using namespace platform;

namespace {

std::string MediaPath(const std::string& name) { return std::string(QUORVANE_TEST_MEDIA_DIR) + "/" + name; }

// Counts the graph's notifications that reach the window.
struct NotifyCounter final : PreviewWindowEvents {
    int notified = 0;
    void OnTimer(int) override {}
    void OnGraphNotify() override { ++notified; }
    void OnClose() override {}
    void OnMoveOrSize() override {}
    void OnPaint() override {}
    void OnKeyUp(Key) override {}
    void OnMouse(MouseAction, int, int) override {}
    void OnCommand(int) override {}
};

class PlaybackGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No display: the video goes to a sink that needs none.
        unsetenv("DISPLAY");
        ASSERT_TRUE(media_.Initialize());
    }

    std::unique_ptr<PlaybackGraph> MakeGraph() {
        auto made = media_.CreateGraph();
        EXPECT_TRUE(made) << made.reason();
        return made ? std::move(made.value()) : nullptr;
    }

    // A graph opened on `path`; null when Open failed, with its reason in
    // `reason`.
    std::unique_ptr<PlaybackGraph> OpenGraph(const std::string& path, std::string* reason = nullptr) {
        auto graph = MakeGraph();
        if (!graph) return nullptr;
        const Status opened = graph->Open(path);
        if (reason != nullptr) *reason = opened ? std::string() : opened.reason();
        if (!opened) graph.reset();
        return graph;
    }

    GstMediaFramework media_;
};

// Files the graph cannot play, in a temporary folder.
class UnplayableFiles {
public:
    UnplayableFiles() {
        std::ofstream(temp_ / "empty.ac3").close();
        std::ofstream(temp_ / "notes.txt") << "Track list\n1. Overture\n2. Finale\n";
        std::ofstream noise(temp_ / "noise.ac3", std::ios::binary);
        std::uint32_t x = 2463534242u;  // xorshift: bytes with no structure
        for (int i = 0; i < 20000; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            noise.put(static_cast<char>(x & 0xFF));
        }
        // A whole, valid AC3 stream behind 4 KiB of zeros: GStreamer looks
        // at less than that to tell a file's type, so it finds none.
        std::ifstream tone(MediaPath("tone48.ac3"), std::ios::binary);
        std::ofstream padded(temp_ / "padded.ac3", std::ios::binary);
        padded << std::string(4096, '\0') << tone.rdbuf();
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const char* name : {"missing.ac3", "empty.ac3", "notes.txt", "noise.ac3", "padded.ac3"})
            paths.push_back(temp_ / name);
        return paths;
    }

private:
    test::TempFolder temp_;
};

TEST_F(PlaybackGraphTest, RefusesWhatItCannotPlay) {
    for (const auto& path : UnplayableFiles().Paths()) {
        std::string reason;
        EXPECT_EQ(OpenGraph(path, &reason), nullptr) << path;
        EXPECT_FALSE(reason.empty()) << path << ": a failed open says why";
    }
}

TEST_F(PlaybackGraphTest, AnnouncesTheEndOfAnOpenStartedInTheBackground) {
    scripted::EventLoop loop;
    scripted::ScriptedWindows windows(loop);
    const UnplayableFiles unplayable;
    struct Case {
        std::string path;
        GraphEvent::Kind outcome;
    };
    std::vector<Case> cases = {{MediaPath("tone48.ac3"), GraphEvent::Kind::Ready},
                               {MediaPath("clip.mkv"), GraphEvent::Kind::Ready}};
    for (const auto& path : unplayable.Paths()) cases.push_back({path, GraphEvent::Kind::CannotPlay});

    for (const auto& c : cases) {
        NotifyCounter counter;
        auto window = windows.CreatePreviewWindow(counter, "Video Window", {0, 0, 100, 100});
        auto graph = MakeGraph();
        ASSERT_NE(graph, nullptr);
        graph->SetNotifyWindow(window.get());

        // Started whatever the file: the outcome is announced.
        ASSERT_TRUE(graph->StartOpen(c.path)) << c.path;
        EXPECT_FALSE(graph->StartOpen(c.path)) << c.path << ": one open per graph";
        const auto event = graph->NextEvent(std::chrono::seconds(20));
        ASSERT_TRUE(event.has_value()) << c.path;
        EXPECT_EQ(event->kind, c.outcome) << c.path;
        EXPECT_EQ(event->reason.empty(), c.outcome == GraphEvent::Kind::Ready) << c.path << ": " << event->reason;
        loop.RunPending();
        EXPECT_EQ(counter.notified, 1) << c.path << ": the window heard of it";
        EXPECT_FALSE(graph->NextEvent().has_value()) << c.path << ": announced once";

        // The controls work once the open succeeded, and never after one
        // that failed.
        if (c.outcome == GraphEvent::Kind::Ready) {
            const auto end = graph->Duration();
            ASSERT_TRUE(end) << c.path;
            EXPECT_GT(end->count(), 0) << c.path;
            EXPECT_TRUE(graph->Play()) << c.path;
        } else {
            EXPECT_FALSE(graph->Duration()) << c.path;
            EXPECT_FALSE(graph->Play()) << c.path;
        }
        graph->SetNotifyWindow(nullptr);
    }
}

TEST_F(PlaybackGraphTest, GoesAwayWhileItsOpenIsUnderWay) {
    // Destroyed at once after the start, as when the user opens another
    // source straight away: the open gives up and announces nothing.
    scripted::EventLoop loop;
    scripted::ScriptedWindows windows(loop);
    NotifyCounter counter;
    auto window = windows.CreatePreviewWindow(counter, "Video Window", {0, 0, 100, 100});
    for (const char* name : {"tone48.ac3", "clip.mkv", "clip.ogv"}) {
        auto graph = MakeGraph();
        ASSERT_NE(graph, nullptr);
        graph->SetNotifyWindow(window.get());
        ASSERT_TRUE(graph->StartOpen(MediaPath(name))) << name;
        graph.reset();
    }
    loop.RunPending();
    // Any notice already posted by then reaches the window; none comes after.
    const int notified = counter.notified;
    loop.RunFor(300);
    EXPECT_EQ(counter.notified, notified);
}

TEST_F(PlaybackGraphTest, KnowsTheDurationAsSoonAsOpened) {
    // Raw AC3 has no duration while merely prerolled: the graph finds it
    // while opening.
    struct Case {
        const char* name;
        MediaTime duration;
    } cases[] = {{"tone48.ac3", std::chrono::milliseconds(32'000)},
                 {"tone32.ac3", std::chrono::milliseconds(48'000)},
                 {"clip.ogv", std::chrono::milliseconds(4'000)}};
    for (const auto& c : cases) {
        auto graph = OpenGraph(MediaPath(c.name));
        ASSERT_NE(graph, nullptr) << c.name;
        const auto duration = graph->Duration();
        ASSERT_TRUE(duration) << c.name;
        EXPECT_EQ(*duration, c.duration) << c.name;
        const auto position = graph->Position();
        ASSERT_TRUE(position) << c.name;
        EXPECT_EQ(*position, MediaTime(0)) << c.name;
    }
}

TEST_F(PlaybackGraphTest, TheVideoAnswersOnlyForVideo) {
    auto audio = OpenGraph(MediaPath("tone48.ac3"));
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->HasVideo());
    EXPECT_FALSE(audio->PlaceVideo({0, 0, 10, 10}));
    EXPECT_FALSE(audio->NativeVideoSize());
    EXPECT_FALSE(audio->VideoRectangle());

    auto clip = OpenGraph(MediaPath("clip.ogv"));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->HasVideo());
    const auto size = clip->NativeVideoSize();
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (VideoSize{160, 120}));
    // Until placed, the video covers its own size.
    auto rect = clip->VideoRectangle();
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (VideoRect{0, 0, 160, 120}));
    EXPECT_TRUE(clip->PlaceVideo({0, 32, 1280, 960}));
    rect = clip->VideoRectangle();
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (VideoRect{0, 32, 1280, 960}));
}

// Pictures go to a sink the program chooses, never one autovideosink picks
// (DirectFB's, which it may pick on a desktop, crashes without a display):
// with no display, one that shows nothing. Told to play sound only, the
// graph has no picture even for a file with one, and an AC3 stream whose
// first bytes are no frame plays as sound, with no picture.
TEST_F(PlaybackGraphTest, PicturesGoWhereTheProgramSaysOrNowhere) {
    auto clip = MakeGraph();
    ASSERT_NE(clip, nullptr);
    GstElement* sink = nullptr;
    g_object_get(dynamic_cast<platform::GstPlaybackGraph&>(*clip).Pipeline(), "video-sink", &sink, nullptr);
    ASSERT_NE(sink, nullptr);
    EXPECT_STREQ(GST_OBJECT_NAME(gst_element_get_factory(sink)), "fakesink");
    gst_object_unref(sink);

    clip->PlaySoundOnly();
    ASSERT_TRUE(clip->Open(MediaPath("clip.mkv")));
    EXPECT_FALSE(clip->HasVideo());
    EXPECT_FALSE(clip->NativeVideoSize());
    EXPECT_TRUE(clip->Play());

    test::TempFolder folder;
    const std::string junkFirst = folder / "junk-first.ac3";
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::ifstream in(MediaPath("noise48.ac3"), std::ios::binary);
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ofstream(junkFirst, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    auto source = MakeGraph();
    ASSERT_NE(source, nullptr);
    source->PlaySoundOnly();
    const platform::Status opened = source->Open(junkFirst);
    ASSERT_TRUE(opened) << opened.reason();
    EXPECT_FALSE(source->HasVideo());
    EXPECT_TRUE(source->Play());
}

TEST_F(PlaybackGraphTest, SeeksExactlyAndStopsCuedAtTheStart) {
    auto graph = OpenGraph(MediaPath("tone48.ac3"));
    ASSERT_NE(graph, nullptr);

    // Not on a frame boundary (32 ms each): an accurate seek lands there
    // all the same.
    for (MediaTime target : {MediaTime(123'456'789), MediaTime(1), MediaTime(319'000'000)}) {
        ASSERT_TRUE(graph->Seek(target));
        const auto position = graph->Position();
        ASSERT_TRUE(position);
        EXPECT_EQ(*position, target);
    }

    ASSERT_TRUE(graph->Seek(std::chrono::seconds(16)));
    ASSERT_TRUE(graph->Play());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto position = graph->Position();
    ASSERT_TRUE(position);
    EXPECT_GT(*position, std::chrono::seconds(16)) << "playing moves the position on";
    ASSERT_TRUE(graph->Stop());
    position = graph->Position();
    ASSERT_TRUE(position);
    EXPECT_EQ(*position, MediaTime(0));
    EXPECT_TRUE(graph->SetRate(1.0));
    EXPECT_FALSE(graph->SetRate(0.0));
}

TEST_F(PlaybackGraphTest, PostsTheEndOfStreamAndErrorsToItsWindow) {
    scripted::EventLoop loop;
    scripted::ScriptedWindows windows(loop);
    NotifyCounter counter;
    auto window = windows.CreatePreviewWindow(counter, "Video Window", {0, 0, 100, 100});

    auto graph = OpenGraph(MediaPath("tone48.ac3"));
    ASSERT_NE(graph, nullptr);
    graph->SetNotifyWindow(window.get());
    EXPECT_FALSE(graph->NextEvent().has_value()) << "nothing waits yet";

    // The last 0.2 s of the source.
    ASSERT_TRUE(graph->Seek(std::chrono::milliseconds(31'800)));
    ASSERT_TRUE(graph->Play());
    auto event = graph->NextEvent(std::chrono::seconds(5));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, GraphEvent::Kind::EndOfStream);
    loop.RunPending();
    EXPECT_EQ(counter.notified, 1);

    // An error from anywhere in the pipeline.
    auto* gst = dynamic_cast<GstPlaybackGraph*>(graph.get());
    ASSERT_NE(gst, nullptr);
    GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "the decoder gave up");
    gst_element_post_message(gst->Pipeline(),
                             gst_message_new_error(GST_OBJECT(gst->Pipeline()), error, "posted by the test"));
    g_error_free(error);
    event = graph->NextEvent(std::chrono::seconds(1));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, GraphEvent::Kind::Error);
    EXPECT_EQ(event->reason, "the decoder gave up");
    loop.RunPending();
    EXPECT_EQ(counter.notified, 2);

    // Once the window is let go, events wait without a notice.
    graph->SetNotifyWindow(nullptr);
    gst_element_post_message(gst->Pipeline(), gst_message_new_eos(GST_OBJECT(gst->Pipeline())));
    loop.RunPending();
    EXPECT_EQ(counter.notified, 2);
    event = graph->NextEvent(std::chrono::seconds(1));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, GraphEvent::Kind::EndOfStream);
}

TEST_F(PlaybackGraphTest, VolumeIsLinearFromSilenceToFull) {
    auto graph = OpenGraph(MediaPath("tone48.ac3"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Volume(), 1.0) << "full volume";
    for (double v : {0.1, 0.5, 0.0, 1.0}) {
        ASSERT_TRUE(graph->SetVolume(v));
        // playbin keeps its volume in single precision.
        EXPECT_NEAR(graph->Volume(), v, 1e-6);
    }
    EXPECT_FALSE(graph->SetVolume(1.5));
    EXPECT_FALSE(graph->SetVolume(-0.1));
}

TEST_F(PlaybackGraphTest, OnlyReadsTheSource) {
    const std::string path = MediaPath("tone48.ac3");
    auto graph = OpenGraph(path);
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->Play());
    // Every descriptor the process holds on the source is read-only.
    int held = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) != std::filesystem::canonical(path)) continue;
        ++held;
        const int fd = std::stoi(entry.path().filename().string());
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
    }
    EXPECT_GE(held, 1) << "the graph reads the file itself";

    // A split job can read it meanwhile.
    engine::FileSource file(path);
    ASSERT_EQ(file.status(), engine::FileSource::Status::Ok);
    std::uint8_t head[2] = {};
    EXPECT_EQ(file.ReadAt(0, head, 2), 2);
    EXPECT_EQ(head[0], 0x0B);
}

}  // namespace
