// Faults the fuzz targets (tests/fuzz) found, each on the smallest stream
// or file that shows it. The frames are made with the fuzz targets' own
// frame maker, which shares nothing with the engine.
#include <gtest/gtest.h>

#include <set>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/FrameChain.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"
#include "platform/posix/IniProfileStore.h"
#include "tests/fuzz/FuzzFrames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using fuzzframes::Ac3Fields;
using fuzzframes::Eac3Fields;

Bytes Times(const Bytes& frame, int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

Bytes Ac3(int fscod, int frmsizecod) { return fuzzframes::MakeAc3(Ac3Fields{fscod, frmsizecod, 8, 0, 2, 0}, 1, true); }

// A source opened on bytes in memory, with a reader of its own.
struct Opened {
    explicit Opened(Bytes bytes) : bytes(bytes), memory(std::move(bytes)), window(memory), reader(window) {
        const engine::OpenResult result = engine::OpenSourceFrom(memory, "regression.ac3");
        EXPECT_EQ(result.error, engine::OpenError::None);
        source = result.source;
    }
    Bytes bytes;
    engine::MemorySource memory;
    std::shared_ptr<const engine::Source> source;
    engine::SourceWindow window;
    engine::FrameReader reader;
};

// Where the units start, by the walk of the stream read byte by byte:
// damaged frames that hold their time among them.
std::vector<std::int64_t> WalkedUnitStarts(Opened& opened) {
    std::vector<std::int64_t> starts;
    for (const fixtures::WalkedUnit& unit : fixtures::WalkByBytes(opened.bytes).units) starts.push_back(unit.offset);
    return starts;
}

void ExpectIndexFollowsTheWalk(Opened& opened) {
    ASSERT_TRUE(opened.source);
    const std::vector<std::int64_t> walked = WalkedUnitStarts(opened);
    ASSERT_EQ(opened.source->unitCount(), static_cast<std::int64_t>(walked.size()));
    for (std::size_t unit = 0; unit < walked.size(); ++unit)
        ASSERT_EQ(opened.source->index().UnitStart(static_cast<std::int64_t>(unit)), walked[unit])
            << "unit " << unit;
}

TEST(FuzzRegressionTest, FrameSearchFindsAFrameAtTheLastPositionOfItsRange) {
    // The search looked at a stretch's last position only when it had
    // scanned its way there, never when the stretch began there.
    const Bytes frame = Ac3(0, 0);
    engine::MemorySource memory(Times(frame, 3));
    engine::SourceWindow window(memory);
    engine::FrameReader reader(window);
    for (std::int64_t at : {std::int64_t{0}, static_cast<std::int64_t>(frame.size()), 2 * static_cast<std::int64_t>(frame.size())}) {
        const std::optional<engine::Frame> found = reader.FindRealFrame(at, at + 1);
        ASSERT_TRUE(found) << "frame at " << at;
        EXPECT_EQ(found->offset, at);
        EXPECT_FALSE(reader.FindRealFrame(at + 1, at + 2));
    }
}

TEST(FuzzRegressionTest, IndexFollowsFramesOfOneSizeAt44kHz) {
    // An encoder alternates the two sizes of a 44.1 kHz bit rate; frames
    // of one size only drift from the nominal rate a fraction of a byte a
    // frame, and an index that followed the rate put units a whole frame
    // off. A run of one step size must hold them as exactly as one of two.
    struct Case {
        int frmsizecod;
        int count;
    };
    for (const Case c : {Case{15, 1800}, Case{14, 1800}, Case{29, 1500}, Case{1, 3000}}) {
        SCOPED_TRACE("frame-size code " + std::to_string(c.frmsizecod));
        Opened opened(Times(Ac3(1, c.frmsizecod), c.count));
        ExpectIndexFollowsTheWalk(opened);
    }
}

TEST(FuzzRegressionTest, IndexSeesUnitsShrinkWhenADependentSubstreamEnds) {
    // Units of 448 bytes (192 + 2 x 128), then of 192: every third unit of
    // the old size starts where one of the new does, so an index that looked
    // at unit starts only here and there took the stretch for regular. The
    // new size starts a run of its own.
    Eac3Fields main;
    main.frmsiz = 95;
    Eac3Fields dependent = main;
    dependent.strmtyp = 1;
    dependent.frmsiz = 63;
    const Bytes independentFrame = fuzzframes::MakeEac3(main, 1, true);
    const Bytes dependentFrame = fuzzframes::MakeEac3(dependent, 2, true);
    Bytes unit = independentFrame;
    unit.insert(unit.end(), dependentFrame.begin(), dependentFrame.end());
    unit.insert(unit.end(), dependentFrame.begin(), dependentFrame.end());
    for (int before : {100, 90, 37}) {
        SCOPED_TRACE(std::to_string(before) + " units with the dependent substream");
        Bytes bytes = Times(unit, before);
        const Bytes after = Times(independentFrame, 300);
        bytes.insert(bytes.end(), after.begin(), after.end());
        Opened opened(std::move(bytes));
        ExpectIndexFollowsTheWalk(opened);
    }
}

TEST(FuzzRegressionTest, BoundariesFallOnUnitsAroundDamageThatKeepsTheGrid) {
    // Damage that leaves the units after it where they were: a syncword
    // overwritten, and two bytes gained and two lost ten units on. An index
    // that looked at unit starts only here and there counted those units
    // as if whole, and a boundary there fell in the damage, not on a frame.
    // The walk sees it; the index and every boundary follow the walk: each
    // falls on a frame that starts a unit, or on a damaged unit that holds
    // its time (the overwritten syncword's frame, the frame that lost two
    // bytes), where the check says.
    const Bytes frame = Ac3(0, 0);
    const auto size = frame.size();
    Bytes overwritten = Times(frame, 200);
    overwritten[100 * size] = 0;  // a syncword
    // Deep inside a long run of equal steps.
    Bytes shifted = Times(frame, 2000);
    shifted.erase(shifted.begin() + static_cast<std::ptrdiff_t>(1110 * size + 40),
                  shifted.begin() + static_cast<std::ptrdiff_t>(1110 * size + 42));
    shifted.insert(shifted.begin() + static_cast<std::ptrdiff_t>(1100 * size + 40), {0x33, 0x33});
    const struct {
        const Bytes& bytes;
        std::size_t damagedUnits;
    } cases[] = {{overwritten, 1}, {shifted, 1}};
    for (const auto& c : cases) {
        Opened opened(c.bytes);
        ASSERT_TRUE(opened.source);
        ExpectIndexFollowsTheWalk(opened);
        const engine::Boundaries at(*opened.source);
        const engine::CheckReport report = engine::CheckStream(*opened.source, opened.memory);
        std::set<std::int64_t> damagedUnits;
        for (const engine::StreamProblem& problem : report.problems)
            if (problem.kind == engine::StreamProblem::Kind::Damaged || problem.kind == engine::StreamProblem::Kind::Short)
                damagedUnits.insert(problem.offset);
        std::int64_t previous = 0;
        for (std::int64_t unit = 0; unit <= opened.source->unitCount(); ++unit) {
            const std::int64_t position = at.OfUnit(unit);
            EXPECT_GE(position, previous) << "unit " << unit;
            previous = position;
            if (position == 0 || position == opened.source->size() || damagedUnits.count(position)) continue;
            const std::optional<engine::Frame> frame = opened.reader.RealFrameAt(position);
            EXPECT_TRUE(frame && frame->header.StartsUnit()) << "unit " << unit << " at " << position;
        }
        EXPECT_EQ(damagedUnits.size(), c.damagedUnits);
    }
}

TEST(FuzzRegressionTest, ChangeAtATruncatedEndStaysInsideTheFile) {
    // The change was reported as long as the last frame's header said,
    // past the end of the file.
    Bytes bytes = Times(Ac3(0, 20), 10);
    const Bytes last = Ac3(0, 28);
    bytes.insert(bytes.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(last.size() / 2));
    Opened opened(bytes);
    ASSERT_TRUE(opened.source);
    const engine::CheckReport report = engine::CheckStream(*opened.source, opened.memory);
    ASSERT_EQ(report.problems.size(), 2u);
    const auto lastOffset = static_cast<std::int64_t>(bytes.size() - last.size() / 2);
    for (const engine::StreamProblem& problem : report.problems) {
        EXPECT_EQ(problem.offset, lastOffset);
        EXPECT_EQ(problem.offset + problem.length, static_cast<std::int64_t>(bytes.size()));
    }
    EXPECT_EQ(report.problems[0].kind, engine::StreamProblem::Kind::Change);
    EXPECT_EQ(report.problems[1].kind, engine::StreamProblem::Kind::Truncated);
}

TEST(FuzzRegressionTest, SettingsNamesWithANulHaveNoValue) {
    // GLib reads a name only up to a NUL: "parts\0x" found the value of
    // "parts", a value no write could ever have put under that name.
    std::string folder = (std::filesystem::temp_directory_path() / "quorvane-fuzz-regression-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    {
        platform::IniProfileStore store(folder, "Quorvane");
        store.SetRegistryKey("Maker");
        std::filesystem::create_directories(folder + "/Maker");
        std::ofstream(store.FilePath()) << "[Settings]\nparts=4\n";
        EXPECT_EQ(store.GetProfileString("Settings", "parts", "none"), "4");
        EXPECT_EQ(store.GetProfileString("Settings", std::string("parts\0x", 7), "none"), "none");
        EXPECT_EQ(store.GetProfileString(std::string("Settings\0x", 10), "parts", "none"), "none");
        EXPECT_EQ(store.GetProfileInt("Settings", std::string("parts\0", 6), 9), 9u);
        EXPECT_FALSE(store.WriteProfileString("Settings", std::string("parts\0x", 7), "5"));
    }
    std::filesystem::remove_all(folder);
}

TEST(FuzzRegressionTest, SettingsValuesNeverEndInACarriageReturn) {
    // "folder=C:\Music\r\r\n" read as "C:\Music\r": written back, the CR
    // became part of the line ending and the value read back shorter.
    std::string folder = (std::filesystem::temp_directory_path() / "quorvane-fuzz-regression-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    {
        platform::IniProfileStore store(folder, "Quorvane");
        store.SetRegistryKey("Maker");
        std::filesystem::create_directories(folder + "/Maker");
        std::ofstream(store.FilePath(), std::ios::binary) << "[Settings]\r\r\nfolder=C:\\Music\r\r\nparts=3\r\n";
        EXPECT_EQ(store.GetProfileString("Settings", "folder", "none"), "C:\\Music");
        EXPECT_EQ(store.GetProfileString("Settings", "parts", "none"), "3");
        EXPECT_TRUE(store.WriteProfileString("Settings", "folder", "C:\\Music"));
        EXPECT_EQ(store.GetProfileString("Settings", "folder", "none"), "C:\\Music");
        EXPECT_FALSE(store.WriteProfileString("Settings", "folder", "D:\\Music\r"));
        EXPECT_TRUE(store.WriteProfileString("Settings", "folder", "D:\rE"));
        EXPECT_EQ(store.GetProfileString("Settings", "folder", "none"), "D:\rE");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
