// The preview player on the scripted desktop with the real playback graph:
// opening in the background and the controls pressed meanwhile, failures of
// the open, an error while playing, the idle cursor of full screen, and
// the dialog's position display.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "DialogHarness.h"
#include "platform/gst/GstPlaybackGraph.h"
#include "preview/PreviewPlayer.h"
#include "res/ResourceIds.h"

using namespace platform;

namespace {

std::string MediaPath(const std::string& name) { return std::string(QUORVANE_TEST_MEDIA_DIR) + "/" + name; }

class PreviewPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        ASSERT_TRUE(h_.media.Initialize());
    }

    // A player for `path` (empty: the player asks), opened and, unless the
    // graph's notices are held, built: no longer Opening.
    std::unique_ptr<PreviewPlayer> Open(const std::string& path, bool* opened = nullptr) {
        auto player = std::make_unique<PreviewPlayer>(h_.services, &h_.ui, memory_);
        const bool result = player->Open(path);
        if (opened != nullptr) *opened = result;
        if (!h_.windows.GraphNoticesHeld()) AwaitBuilt(*player);
        return player;
    }

    // Runs the event loop until the player's graph has reported. The bound
    // is only there to end a broken build: the graph itself gives up after
    // 10 s.
    void AwaitBuilt(const PreviewPlayer& player) {
        RunUntil([&] { return player.State() != PlayerState::Opening; }, 20000);
    }

    // Runs the event loop until `done` or `ms` have passed.
    template <typename Done>
    void RunUntil(Done done, int ms) {
        for (int waited = 0; waited < ms && !done(); waited += 20) h_.loop.RunFor(20);
    }

    test::DialogHarness h_;
    PreviewMemory memory_;
};

TEST_F(PreviewPlayerTest, AFileItCannotPlayLeavesAClosedPlayer) {
    test::TempFolder temp;
    std::ofstream(temp / "notes.txt") << "not a media file\n";
    // A whole AC3 stream behind 4 KiB of zeros: more than GStreamer looks
    // at to tell the type of a file.
    {
        std::ifstream tone(MediaPath("tone48.ac3"), std::ios::binary);
        std::ofstream padded(temp / "padded.ac3", std::ios::binary);
        padded << std::string(4096, '\0') << tone.rdbuf();
    }
    for (const char* name : {"notes.txt", "padded.ac3", "missing.ac3"}) {
        h_.transcript.str("");
        bool opened = false;
        auto player = Open(temp / name, &opened);
        // The open itself succeeds: the failure comes from the build.
        EXPECT_TRUE(opened) << name;
        EXPECT_EQ(player->State(), PlayerState::Closed) << name;
        EXPECT_EQ(player->Window(), nullptr) << name << ": the window is destroyed";
        EXPECT_EQ(player->Graph(), nullptr) << name << ": the graph is released";
        EXPECT_TRUE(player->Path().empty()) << name;
        EXPECT_EQ(h_.Transcript(),
                  "box ownerless \"Error\" \"Cannot play the file.  The file is either corrupt or\\n"
                  "the player does not support the format you are trying to play.\\n"
                  "If you want more decoders, please visit our website.\" -> OK\n")
            << name << ": said once";
        // The controls of a closed player do nothing, and say nothing.
        player->Play();
        player->Pause();
        player->Stop();
        EXPECT_EQ(player->State(), PlayerState::Closed) << name;
        h_.loop.RunFor(100);
        EXPECT_EQ(h_.Transcript().find("Message"), std::string::npos) << name;
    }
}

TEST_F(PreviewPlayerTest, ControlsPressedWhileOpeningTakeEffectOnceCued) {
    // The graph's notices are held: the player stays Opening, with its
    // window up and hidden, however long the build itself takes.
    struct Case {
        std::vector<void (PreviewPlayer::*)()> presses;
        PlayerState state;  // once the graph has reported
    } cases[] = {
        {{}, PlayerState::Stopped},
        {{&PreviewPlayer::Play}, PlayerState::Playing},
        {{&PreviewPlayer::Play, &PreviewPlayer::Play}, PlayerState::Playing},
        {{&PreviewPlayer::Play, &PreviewPlayer::Pause}, PlayerState::Stopped},
        {{&PreviewPlayer::Play, &PreviewPlayer::Stop}, PlayerState::Stopped},
        {{&PreviewPlayer::Stop, &PreviewPlayer::Play}, PlayerState::Playing},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index++);
        h_.windows.HoldGraphNotices(true);
        bool opened = false;
        auto player = Open(MediaPath("tone48.ac3"), &opened);
        ASSERT_TRUE(opened);
        for (auto press : c.presses) (player.get()->*press)();
        h_.loop.RunFor(200);
        EXPECT_EQ(player->State(), PlayerState::Opening);
        ASSERT_NE(player->Window(), nullptr);
        EXPECT_FALSE(player->Window()->IsShown());
        EXPECT_EQ(player->Window()->GetTitle(), "tone48.ac3  ");

        h_.windows.HoldGraphNotices(false);
        AwaitBuilt(*player);
        EXPECT_EQ(player->State(), c.state);
        player->PollPosition();
        EXPECT_EQ(player->End(), std::chrono::seconds(32));
        player->Close();
    }
    EXPECT_EQ(h_.Transcript(), "") << "nothing to say";
}

TEST_F(PreviewPlayerTest, ClosingWhileOpeningLeavesNothingBehind) {
    // As when the dialog opens another source before the preview of the
    // last one is ready: the build is dropped, and its late notice with it.
    h_.windows.HoldGraphNotices(true);
    for (const char* name : {"tone48.ac3", "clip.mkv"}) {
        auto player = Open(MediaPath(name));
        ASSERT_EQ(player->State(), PlayerState::Opening) << name;
        player->Close();
        EXPECT_EQ(player->State(), PlayerState::Closed) << name;
        EXPECT_EQ(player->Window(), nullptr) << name;
        EXPECT_EQ(player->Graph(), nullptr) << name;
    }
    h_.windows.HoldGraphNotices(false);
    h_.loop.RunFor(300);
    EXPECT_EQ(h_.Transcript(), "");
}

TEST_F(PreviewPlayerTest, AnErrorWhilePlayingStopsThePlayerCleanly) {
    auto player = Open(MediaPath("tone48.ac3"));
    ASSERT_EQ(player->State(), PlayerState::Stopped);
    auto* graph = dynamic_cast<GstPlaybackGraph*>(player->Graph());
    ASSERT_NE(graph, nullptr);
    auto postError = [graph] {
        GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "the disk went away");
        gst_element_post_message(graph->Pipeline(),
                                 gst_message_new_error(GST_OBJECT(graph->Pipeline()), error, nullptr));
        g_error_free(error);
    };

    player->Play();
    ASSERT_EQ(player->State(), PlayerState::Playing);
    h_.loop.RunFor(300);
    postError();
    RunUntil([&] { return player->State() != PlayerState::Playing; }, 3000);
    EXPECT_EQ(player->State(), PlayerState::Stopped);
    EXPECT_EQ(player->Window()->GetTitle(), "tone48.ac3  ");
    player->PollPosition();
    EXPECT_EQ(player->Position(), platform::MediaTime(0)) << "cued at the start";
    EXPECT_EQ(h_.Transcript(),
              "box ownerless \"Message\" \"The file stopped playing: the disk went away.\" -> OK\n");

    // Stopped already: a further error has nothing to stop and says nothing.
    h_.transcript.str("");
    postError();
    h_.loop.RunFor(300);
    EXPECT_EQ(player->State(), PlayerState::Stopped);
    EXPECT_EQ(h_.Transcript(), "");

    // The player plays on afterwards.
    player->Play();
    EXPECT_EQ(player->State(), PlayerState::Playing);
    player->Close();
    EXPECT_EQ(player->State(), PlayerState::Closed);
}

TEST_F(PreviewPlayerTest, TheCursorHidesOnlyAfterAnIdleSpellInFullScreen) {
    auto player = Open(MediaPath("clip.ogv"));
    ASSERT_TRUE(player->HasVideo());
    auto tick = [&] { player->OnTimer(kIdleCursorTimer); };

    // Outside full screen the cursor stays, however long it rests.
    h_.windows.AdvanceTicks(500000);
    tick();
    EXPECT_TRUE(h_.windows.CursorVisible());

    player->OnCommand(res::ID_PREVIEW_FULL_SCREEN);
    ASSERT_TRUE(player->FullScreen());
    h_.windows.AdvanceTicks(100000);
    tick();
    EXPECT_TRUE(h_.windows.CursorVisible()) << "100,000 ms is not yet more than 100,000 ms";
    h_.windows.AdvanceTicks(1);
    tick();
    EXPECT_FALSE(h_.windows.CursorVisible());
    tick();
    EXPECT_FALSE(h_.windows.CursorVisible());

    // The mouse brings it back and starts the idle spell anew.
    player->OnMouse(MouseAction::Move, 0, 0);
    EXPECT_TRUE(h_.windows.CursorVisible());
    h_.windows.AdvanceTicks(60000);
    tick();
    EXPECT_TRUE(h_.windows.CursorVisible());

    // Leaving full screen shows it as well.
    h_.windows.AdvanceTicks(60000);
    tick();
    ASSERT_FALSE(h_.windows.CursorVisible());
    player->OnKeyUp(Key::Escape);
    EXPECT_FALSE(player->FullScreen());
    EXPECT_TRUE(h_.windows.CursorVisible());
    player->Close();
}

TEST_F(PreviewPlayerTest, ThePositionDisplayFollowsThePolledPosition) {
    h_.Run([&](MainDialog& dialog) {
        // A player still opening, shown polled positions; no source is
        // open, so the text has no length after the position.
        h_.windows.HoldGraphNotices(true);
        ASSERT_TRUE(dialog.CreatePreview(MediaPath("tone48.ac3")));
        PreviewPlayer* player = dialog.Preview();
        ASSERT_NE(player, nullptr);
        struct Case {
            std::int64_t position, end;  // in 100 ns
            const char* text;
            int slider;
        } cases[] = {
            {37'239'000'000, 72'000'000'000, "01:02:03.900", 310},  // 1 h 2 min 3.9 s of 2 h
            {3'600'000'000'000, 7'200'000'000'000, "100:00:00.000", 300},
            {50'000'000, 0, "00:00:05.000", 0},  // no poll yet: the end is not known
            {320'000'000, 320'000'000, "00:00:32.000", 600},
        };
        for (const auto& c : cases) {
            player->ShowPosition(MediaTime(c.position), MediaTime(c.end));
            dialog.RefreshPosition();
            EXPECT_EQ(h_.ui.GetControlText(res::IDC_POSITION), c.text);
            EXPECT_EQ(h_.ui.GetSliderPos(res::IDC_SEEK_SLIDER), c.slider) << c.text;
        }

        // While the slider is held, neither moves.
        dialog.m_sliderSeek.OnButtonDown();
        player->ShowPosition(MediaTime(0), MediaTime(320'000'000));
        dialog.RefreshPosition();
        EXPECT_EQ(h_.ui.GetControlText(res::IDC_POSITION), "00:00:32.000");
        dialog.m_sliderSeek.OnButtonUp();

        // With the end unknown, letting go of the slider seeks nowhere.
        player->ShowPosition(MediaTime(0), MediaTime(0));
        EXPECT_FALSE(dialog.SeekToSlider(300));

        dialog.DestroyPreview();
        EXPECT_EQ(dialog.Preview(), nullptr);
        dialog.RefreshPosition();
        EXPECT_EQ(h_.ui.GetControlText(res::IDC_POSITION), "00:00:00.000");
        h_.windows.HoldGraphNotices(false);
    });
}

}  // namespace
