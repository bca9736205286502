// The level strip without a toolkit: the view's zoom, columns, ruler,
// marker grips and unit snapping on real sources (48 kHz units of 32 ms,
// 44.1 kHz units of 34.83 ms, which no millisecond holds); the levels as
// chunks add up; and the cache of levels on real files: kept and found,
// ignored when stale or corrupt and then rewritten, never written over
// something that is not a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "StreamFixtures.h"
#include "application/LevelsCache.h"
#include "application/StripLevels.h"
#include "application/StripView.h"
#include "engine/Source.h"
#include "engine/TimeUnits.h"

namespace {

using application::StripMarker;
using application::StripView;

class StripTest : public ::testing::Test {
protected:
    // The first `units` frames of test medium `media` as a source.
    std::shared_ptr<const engine::Source> Open(const std::string& media, std::size_t units) {
        const fixtures::Bytes all = fixtures::ReadMedia(media);
        const std::vector<fixtures::FrameSpan> frames = fixtures::FramesOf(all);
        EXPECT_GE(frames.size(), units);
        const std::size_t end = frames.at(units - 1).offset + frames.at(units - 1).size;
        const std::string path = temp_ / media;
        fixtures::WriteFile(path, fixtures::Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(end)));
        engine::OpenResult opened = engine::OpenSource(path);
        EXPECT_TRUE(opened.source);
        return opened.source;
    }
    fixtures::TempFolder temp_;
};

TEST_F(StripTest, ZoomKeepsTheTimeUnderTheMouseAndStopsAtUnitsAndTheWholeSource) {
    const auto source = Open("tone48.ac3", 1000);  // 32 s of 32 ms units
    ASSERT_TRUE(source);
    StripView view;
    view.SetSource(source);
    view.SetColumns(600);
    const std::int64_t duration = source->durationTicks();
    EXPECT_EQ(view.From(), 0);
    EXPECT_EQ(view.To(), duration);

    // Zooming in around 20 s keeps 20 s in its column.
    const std::int64_t around = 20 * engine::kTicksPerSecond;
    const int column = view.ColumnOfTime(around);
    view.ZoomIn(around);
    EXPECT_EQ(view.Span(), duration / 2);
    EXPECT_NEAR(view.ColumnOfTime(around), column, 1);

    // Down to single units: a unit 24 columns wide, and no further.
    for (int i = 0; i < 40; ++i) view.ZoomIn(around);
    EXPECT_EQ(view.Span(), view.MinSpan());
    EXPECT_EQ(view.Span(), source->unitTicks() * 600 / StripView::kMinUnitColumns);
    EXPECT_LE(view.From(), around);
    EXPECT_GT(view.To(), around);
    const std::int64_t unit = source->index().UnitAtTime(view.From()) + 1;
    EXPECT_EQ(view.ColumnOfTime(source->index().UnitTime(unit + 1)) - view.ColumnOfTime(source->index().UnitTime(unit)),
              StripView::kMinUnitColumns);

    // Out again near the end: never past either end of the source.
    view.ZoomOut(duration - 1);
    EXPECT_LE(view.To(), duration);
    for (int i = 0; i < 40; ++i) view.ZoomOut(duration - 1);
    EXPECT_EQ(view.From(), 0);
    EXPECT_EQ(view.To(), duration);

    // Each column's time and the column of a time agree.
    view.ZoomIn(around);
    view.ZoomIn(around);
    for (const int c : {0, 1, 299, 599}) EXPECT_EQ(view.ColumnOfTime(view.TimeAtColumn(c)), c) << c;
    EXPECT_LT(view.ColumnOfTime(view.From() - 1), 0);
    EXPECT_GE(view.ColumnOfTime(view.To()), 600);

    // A play position off the span brings the span to it.
    view.Follow(duration - 1);
    EXPECT_LE(view.From(), duration - 1);
    EXPECT_EQ(view.To(), duration);
}

TEST_F(StripTest, RulerLabelsAreFarEnoughApartAndOnRoundTimes) {
    const auto source = Open("tone48.ac3", 1000);
    ASSERT_TRUE(source);
    StripView view;
    view.SetSource(source);
    view.SetColumns(600);
    // The whole 32 s, then about 75 ms: whole seconds, then milliseconds.
    for (int zoom = 0; zoom < 9; zoom += 8) {
        for (int i = 0; i < zoom; ++i) view.ZoomIn(engine::kTicksPerSecond * 10);
        std::vector<application::RulerTick> labelled;
        for (const auto& tick : view.Ruler())
            if (!tick.label.empty()) labelled.push_back(tick);
        ASSERT_GE(labelled.size(), 2u) << zoom;
        for (std::size_t i = 1; i < labelled.size(); ++i)
            EXPECT_GE(labelled[i].column - labelled[i - 1].column, 99) << zoom;
        for (const auto& tick : labelled) {
            EXPECT_GE(tick.column, 0);
            EXPECT_LT(tick.column, 600);
        }
        if (zoom == 0) {
            EXPECT_EQ(labelled[0].label, "00:00:00");
            EXPECT_EQ(labelled[1].label, "00:00:10");  // 5 s would be 94 columns
        } else {
            EXPECT_EQ(labelled[0].label.size(), std::string("00:00:09.950").size()) << labelled[0].label;
        }
    }
}

TEST_F(StripTest, MarkersAreGrabbedNearTheirColumnAndSnapToUnitStarts) {
    const auto source = Open("tone44.ac3", 500);  // 1536 / 44100 s units
    ASSERT_TRUE(source);
    StripView view;
    view.SetSource(source);
    view.SetColumns(500);
    const std::int64_t unit = source->unitTicks();
    const std::int64_t start = 100 * unit, end = 300 * unit;
    const int startColumn = view.ColumnOfTime(start), endColumn = view.ColumnOfTime(end);
    struct Case {
        int column;
        StripMarker expected;
    };
    for (const Case& c : {Case{startColumn, StripMarker::Start}, Case{startColumn - 4, StripMarker::Start},
                          Case{startColumn + 4, StripMarker::Start}, Case{startColumn + 5, StripMarker::None},
                          Case{endColumn - 3, StripMarker::End}, Case{(startColumn + endColumn) / 2, StripMarker::None}})
        EXPECT_EQ(view.HitTest(c.column, start, end), c.expected) << c.column;
    // Markers together: the end from the right, the start from the left.
    EXPECT_EQ(view.HitTest(startColumn + 1, start, start), StripMarker::End);
    EXPECT_EQ(view.HitTest(startColumn - 1, start, start), StripMarker::Start);

    // Snapping: the nearer unit start; the ends of the source.
    EXPECT_EQ(view.SnapToUnit(start + unit / 3), start);
    EXPECT_EQ(view.SnapToUnit(start + 2 * unit / 3), start + unit);
    EXPECT_EQ(view.SnapToUnit(-5), 0);
    EXPECT_EQ(view.SnapToUnit(source->durationTicks() + 5), source->durationTicks());
    EXPECT_EQ(view.PreviousUnitStart(start), start - unit);
    EXPECT_EQ(view.PreviousUnitStart(start + 1), start);
    EXPECT_EQ(view.NextUnitStart(start), start + unit);

    // A unit start in the time fields: rounded up to the millisecond, it
    // reads back as a time in that unit, not in the one before.
    for (std::int64_t u = 1; u < 500; ++u) {
        const std::int64_t tick = u * unit;
        const std::int64_t back = engine::TicksFromMilliseconds(application::FieldMillisecondsOf(tick));
        ASSERT_EQ(source->index().UnitAtTime(back), u) << u;
    }
}

TEST(StripLevelsTest, ChunksAddUpAndAColumnIsFilledOnlyWhenAllItsSlicesAre) {
    application::StripLevels levels;
    levels.Reset(10, 100, false);
    EXPECT_EQ(levels.FilledSlices(), 0);
    EXPECT_FALSE(levels.Summary(0, 1000).filled);
    // Slices 0 to 4 from one chunk, the half of slice 5 from it and the
    // other half from the next.
    levels.Add(0, {{0.5f, 0.25 * 10, 10, -20.0f}, {0.5f, 0.25 * 10, 10, -20.0f}, {}, {}, {}, {0.1f, 0.01 * 5, 5, -30.0f}},
               0, 550);
    EXPECT_EQ(levels.FilledSlices(), 6);
    EXPECT_TRUE(levels.Summary(0, 200).filled);
    EXPECT_FALSE(levels.Summary(500, 700).filled);
    levels.Add(5, {{1.0f, 1.0 * 5, 5, -10.0f}, {}, {}, {}, {}}, 550, 1000);
    EXPECT_TRUE(levels.Complete());
    // Slice 5: peak 1.0 (0 dB), mean square (0.05 + 5) / 10.
    const application::LevelSummary slice5 = levels.Summary(500, 600);
    EXPECT_FLOAT_EQ(slice5.peakDb, 0.0f);
    EXPECT_NEAR(slice5.rmsDb, 10 * std::log10(5.05 / 10), 1e-4);
    EXPECT_FLOAT_EQ(slice5.loudnessLufs, -10.0f);
    // A run over slices 0 and 1: RMS 0.5 (-6 dB); silent slices alone give the floor.
    EXPECT_NEAR(levels.Summary(0, 200).rmsDb, -6.0206, 1e-3);
    EXPECT_EQ(levels.Summary(200, 400).peakDb, application::kSilenceDb);
    // A run inside one slice takes that slice.
    EXPECT_FLOAT_EQ(levels.Summary(510, 520).peakDb, 0.0f);
}

class LevelsCacheTest : public StripTest {
protected:
    application::CachedLevels Levels(std::size_t count) {
        application::CachedLevels levels;
        levels.sliceTicks = 451584;
        levels.loudness = true;
        for (std::size_t i = 0; i < count; ++i)
            levels.sums.push_back({static_cast<float>(i) / count, 0.5 * i, static_cast<std::int64_t>(i) * 3072,
                                   -static_cast<float>(i)});
        return levels;
    }
    std::string folder_ = temp_ / "cache/quorvane/levels";
};

TEST_F(LevelsCacheTest, KeptLevelsAreFoundForTheSameFileOnly) {
    EXPECT_EQ(application::LevelsCacheFolder(temp_ / "cache"), folder_);
    EXPECT_EQ(application::LevelsCacheFolder(""), "");
    const auto source = Open("tone48.ac3", 100);
    ASSERT_TRUE(source);
    const std::string& path = source->path();
    const engine::FileIdentity identity = source->identity();
    EXPECT_FALSE(application::LoadLevels(folder_, path, identity, 451584));  // nothing kept yet

    ASSERT_TRUE(application::SaveLevels(folder_, path, identity, Levels(100)));
    const auto loaded = application::LoadLevels(folder_, path, identity, 451584);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->loudness);
    ASSERT_EQ(loaded->sums.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(loaded->sums[i].peak, Levels(100).sums[i].peak);
        EXPECT_EQ(loaded->sums[i].squares, 0.5 * i);
        EXPECT_EQ(loaded->sums[i].samples, static_cast<std::int64_t>(i) * 3072);
        EXPECT_EQ(loaded->sums[i].loudnessLufs, -static_cast<float>(i));
    }
    // Only the folder and the one file; no temporary left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);

    // Another file, the same file changed, another path, another slice:
    // nothing.
    struct Case {
        const char* what;
        std::string path;
        engine::FileIdentity identity;
        std::int64_t sliceTicks;
    };
    engine::FileIdentity touched = identity;
    touched.modifiedNs += 1;
    engine::FileIdentity grown = identity;
    grown.size += 1;
    engine::FileIdentity other = identity;
    other.inode += 1;
    for (const Case& c : {Case{"modified", path, touched, 451584}, Case{"grown", path, grown, 451584},
                          Case{"another inode", path, other, 451584}, Case{"another path", path + "x", identity, 451584},
                          Case{"another slice", path, identity, 1000}})
        EXPECT_FALSE(application::LoadLevels(folder_, c.path, c.identity, c.sliceTicks)) << c.what;
}

TEST_F(LevelsCacheTest, ACorruptFileIsIgnoredAndRewritten) {
    const auto source = Open("tone48.ac3", 100);
    ASSERT_TRUE(source);
    const std::string& path = source->path();
    const std::string file = application::LevelsCacheFile(folder_, path, source->identity());
    ASSERT_TRUE(application::SaveLevels(folder_, path, source->identity(), Levels(100)));
    const fixtures::Bytes good = test::ReadBytes(file);
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
    };
    fixtures::Bytes wrongMagic = good;
    wrongMagic[0] ^= 1;
    // The slice count is the 64-bit number at byte 48 of the header.
    const auto withSlices = [](fixtures::Bytes bytes, std::uint64_t slices) {
        std::memcpy(bytes.data() + 48, &slices, sizeof slices);
        return bytes;
    };
    // 2^61 slices of 24 bytes wrap to 0 in 64 bits: the size seems to match.
    const std::uint64_t wrapping = (std::uint64_t{1} << 61) + 100;
    // More slices than the source has bytes, every one of them there.
    const auto sourceBytes = static_cast<std::uint64_t>(source->identity().size);
    const fixtures::Bytes tooMany =
        fixtures::Concatenated(withSlices(good, sourceBytes + 1), fixtures::Bytes((sourceBytes + 1 - 100) * 24, 0));
    for (const Case& c : {Case{"cut short", fixtures::Bytes(good.begin(), good.end() - 5)},
                          Case{"longer", fixtures::Concatenated(good, fixtures::Bytes(24, 0))},
                          Case{"not a cache file", wrongMagic}, Case{"empty", {}},
                          Case{"slice count wrapping to the file's size", withSlices(good, wrapping)},
                          Case{"negative slice count", withSlices(good, ~std::uint64_t{0})},
                          Case{"more slices than the source has bytes", tooMany}}) {
        fixtures::WriteFile(file, c.bytes);
        EXPECT_FALSE(application::LoadLevels(folder_, path, source->identity(), 451584)) << c.what;
        ASSERT_TRUE(application::SaveLevels(folder_, path, source->identity(), Levels(100))) << c.what;
        EXPECT_TRUE(application::LoadLevels(folder_, path, source->identity(), 451584)) << c.what;
    }
}

TEST_F(LevelsCacheTest, WhatIsNotARegularFileIsNeverReplaced) {
    const auto source = Open("tone48.ac3", 100);
    ASSERT_TRUE(source);
    const std::string& path = source->path();
    const std::string file = application::LevelsCacheFile(folder_, path, source->identity());
    std::filesystem::create_directories(folder_);
    const std::string target = temp_ / "elsewhere";
    fixtures::WriteFile(target, {1, 2, 3});
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    for (const Case& c : {Case{"folder", [&] { std::filesystem::create_directory(file); }},
                          Case{"symbolic link", [&] { std::filesystem::create_symlink(target, file); }},
                          Case{"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }}}) {
        c.make();
        EXPECT_FALSE(application::SaveLevels(folder_, path, source->identity(), Levels(10))) << c.what;
        EXPECT_FALSE(application::LoadLevels(folder_, path, source->identity(), 451584)) << c.what;
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << c.what;
        // Nothing left beside it either.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1)
            << c.what;
        std::filesystem::remove(file);
    }
    EXPECT_EQ(test::ReadBytes(target), (fixtures::Bytes{1, 2, 3}));
    // A cache folder that cannot be made: false, nothing written.
    fixtures::WriteFile(temp_ / "file", {0});
    EXPECT_FALSE(application::SaveLevels(temp_ / "file/levels", path, source->identity(), Levels(10)));
}

}  // namespace
