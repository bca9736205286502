// Damaged frames keep their time. A recording in AC3 at 48 kHz (5.1), AC3
// at 44.1 kHz and E-AC3 (5.1), damaged as recordings are: a frame whose
// header was hit, a frame zeroed from its start, a frame cut short, a CRC
// error and 300 bytes of junk put in. The source keeps the undamaged
// recording's timeline: as many units, each problem at the time it was
// recorded at, and a cut after the damage starts at the unit of that time
// in the undamaged recording. The units and problems are also held against
// the stream's rules read the slow way (the fuzz targets' model), not
// against what the engine gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "../fuzz/ChainModel.h"
#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"

namespace {

using fixtures::Bytes;
using Kind = engine::StreamProblem::Kind;

using fixtures::kCrc;
using fixtures::kCutShort;
using fixtures::kHeaderHit;
using fixtures::kJunkBefore;
using fixtures::kZeroed;
constexpr std::size_t kCutFrom = 300;

class DamagedTimeline : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedTimeline, EveryUnitKeepsTheTimeItWasRecordedAt) {
    const fixtures::EveryDamage damaged = fixtures::WithEveryDamage(fixtures::ReadMedia(GetParam()));
    const fixtures::BruteForceWalk& recording = damaged.recording;
    engine::MemorySource memory(damaged.bytes);
    const engine::OpenResult opened = engine::OpenSourceFrom(memory, "damaged");
    ASSERT_TRUE(opened.source);
    const engine::Source& source = *opened.source;
    const engine::CheckReport report = engine::CheckStream(source, memory);
    ASSERT_EQ(report.status, engine::CheckReport::Status::Done);

    // As many units as were recorded, as long; the junk put in adds none.
    EXPECT_EQ(source.unitCount(), static_cast<std::int64_t>(recording.units.size()));
    EXPECT_EQ(report.units, source.unitCount());
    EXPECT_EQ(source.durationTicks(), recording.durationTicks);

    // Each problem at the time its unit was recorded at.
    const struct {
        Kind kind;
        std::size_t unit;
    } want[] = {{Kind::Damaged, kHeaderHit}, {Kind::Damaged, kZeroed}, {Kind::Short, kCutShort},
                {Kind::Crc, kCrc},           {Kind::Junk, kJunkBefore}};
    ASSERT_EQ(report.problems.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE("problem " + std::to_string(i));
        EXPECT_STREQ(engine::ProblemKindName(report.problems[i].kind), engine::ProblemKindName(want[i].kind));
        EXPECT_EQ(report.problems[i].tick, recording.units[want[i].unit].tick);
    }
    const std::int64_t unitTicks = recording.units[1].tick;
    EXPECT_EQ(report.problems[0].length, recording.units[kHeaderHit + 1].offset - recording.units[kHeaderHit].offset);
    EXPECT_EQ(report.problems[4].length, 300);

    // The same units, times and problems as the rules give, read the slow way.
    const fuzzframes::Model model(damaged.bytes);
    const fuzzframes::ModelStream rules = fuzzframes::ReadStream(model, model.Walk(0), false, true);
    ASSERT_EQ(static_cast<std::int64_t>(rules.units.size()), source.unitCount());
    for (std::size_t u = 0; u < rules.units.size(); ++u) {
        const auto unit = static_cast<std::int64_t>(u);
        ASSERT_EQ(source.index().UnitStart(unit), rules.units[u].offset) << "unit " << u;
        ASSERT_EQ(source.index().UnitTime(unit), rules.units[u].tick) << "unit " << u;
    }
    ASSERT_EQ(report.problems.size(), rules.problems.size());
    for (std::size_t i = 0; i < rules.problems.size(); ++i) {
        EXPECT_EQ(report.problems[i].kind, rules.problems[i].kind) << "problem " << i;
        EXPECT_EQ(report.problems[i].offset, rules.problems[i].offset) << "problem " << i;
        EXPECT_EQ(report.problems[i].length, rules.problems[i].length) << "problem " << i;
        EXPECT_EQ(report.problems[i].tick, rules.problems[i].tick) << "problem " << i;
    }

    // A cut after the damage starts with the recording's unit of its time,
    // byte for byte, and holds the units up to its end.
    const std::int64_t from = recording.units[kCutFrom].tick + unitTicks / 2;
    const std::int64_t to = recording.units[kCutFrom + 20].tick;
    const engine::PlanResult cut = engine::PlanCut(source, from, to, "cut");
    ASSERT_EQ(cut.error, engine::PlanError::None);
    const engine::PlannedOutput& out = cut.plan.outputs.at(0);
    EXPECT_EQ(out.firstUnit, static_cast<std::int64_t>(kCutFrom));
    EXPECT_EQ(out.unitCount, 20);
    const std::size_t cutBegin = static_cast<std::size_t>(out.pieces.back().begin);
    const std::size_t cutEnd = static_cast<std::size_t>(out.pieces.back().end);
    const std::size_t recordedBegin = static_cast<std::size_t>(recording.units[kCutFrom].offset);
    const std::size_t recordedEnd = static_cast<std::size_t>(recording.units[kCutFrom + 20].offset);
    ASSERT_EQ(cutEnd - cutBegin, recordedEnd - recordedBegin);
    EXPECT_TRUE(std::equal(damaged.bytes.begin() + static_cast<std::ptrdiff_t>(cutBegin),
                           damaged.bytes.begin() + static_cast<std::ptrdiff_t>(cutEnd),
                           damaged.original.begin() + static_cast<std::ptrdiff_t>(recordedBegin)));
}

INSTANTIATE_TEST_SUITE_P(Recordings, DamagedTimeline, ::testing::ValuesIn(fixtures::kDamagedRecordings),
                         fixtures::TestNameOf);

// Junk holds time only where it stands for whole units of the stream on
// both sides: not between two streams, not of another length.
TEST(DamagedUnits, JunkOfOtherLengthsOrBetweenStreamsHoldsNoTime) {
    const Bytes ac3 = fixtures::ReadMedia("noise48.ac3");  // frames of 1536 bytes
    const fixtures::BruteForceWalk walk = fixtures::WalkByBytes(ac3);
    const auto at = [&](std::size_t unit) { return static_cast<std::size_t>(walk.units.at(unit).offset); };
    const Bytes other = fixtures::ReadMedia("noise20-192.ac3");  // another layout and rate
    const struct {
        const char* name;
        Bytes bytes;
        std::int64_t units;  // what the walk counts
        std::vector<Kind> problems;
    } cases[] = {
        {"two frames' length", fixtures::WithInserted(ac3, at(50), fixtures::Junk(2 * 1536)), 402, {Kind::Damaged, Kind::Damaged}},
        {"a frame's length and a byte", fixtures::WithInserted(ac3, at(50), fixtures::Junk(1537)), 400, {Kind::Junk}},
        {"half a frame", fixtures::WithInserted(ac3, at(50), fixtures::Junk(768)), 400, {Kind::Junk}},
        {"a frame's length between two streams",
         fixtures::Concatenated(fixtures::WithInserted(ac3, ac3.size(), fixtures::Junk(1536)), other), 1100,
         {Kind::Junk, Kind::Change}},
        {"a frame's length at the end", fixtures::WithInserted(ac3, ac3.size(), fixtures::Junk(1536)), 400, {Kind::Junk}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemorySource memory(c.bytes);
        const engine::OpenResult opened = engine::OpenSourceFrom(memory, "source");
        ASSERT_TRUE(opened.source);
        const engine::CheckReport report = engine::CheckStream(*opened.source, memory);
        EXPECT_EQ(opened.source->unitCount(), c.units);
        ASSERT_EQ(report.problems.size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_STREQ(engine::ProblemKindName(report.problems[i].kind), engine::ProblemKindName(c.problems[i]));
    }
}

// A frame whose CRCs fail and whose damaged header reads as another layout
// is a CRC error, and no change of stream either way.
TEST(DamagedUnits, AFrameWhoseCrcFailsChangesNothing) {
    Bytes ac3 = fixtures::ReadMedia("noise48.ac3");
    const fixtures::BruteForceWalk walk = fixtures::WalkByBytes(ac3);
    const auto frame = static_cast<std::size_t>(walk.units.at(100).offset);
    // acmod, the top three bits of byte 6: 2/0 (2) read as 3/2 (7).
    ac3[frame + 6] = static_cast<std::uint8_t>((ac3[frame + 6] & 0x1F) | (7 << 5));
    engine::MemorySource memory(ac3);
    const engine::OpenResult opened = engine::OpenSourceFrom(memory, "source");
    ASSERT_TRUE(opened.source);
    EXPECT_TRUE(opened.source->damage().empty());
    const engine::CheckReport report = engine::CheckStream(*opened.source, memory);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].kind, Kind::Crc);
    EXPECT_EQ(report.problems[0].offset, static_cast<std::int64_t>(frame));
}

}  // namespace
