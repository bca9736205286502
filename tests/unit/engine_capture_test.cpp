// Opening the sources people cut: TV captures whose rate changes at every
// ad break, recordings joined, and such captures damaged. Every unit the
// index holds, where it starts and when, and every problem the walk meets
// are held to the byte-by-byte walk of the same bytes. Then what is a
// stream at all: a few stray frames in something else are refused, real
// streams with heavy damage open.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <ostream>
#include <tuple>

#include "CaptureFixtures.h"
#include "engine/ByteSource.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"

namespace {

using fixtures::Bytes;
using fixtures::CaptureCase;
using fixtures::CaptureFormat;

std::string KindNames(const std::vector<engine::StreamProblem::Kind>& kinds) {
    std::string names;
    for (const engine::StreamProblem::Kind kind : kinds) names += std::string(engine::ProblemKindName(kind)) + " ";
    return names;
}

std::vector<engine::StreamProblem::Kind> KindsOf(const std::vector<engine::StreamProblem>& problems) {
    std::vector<engine::StreamProblem::Kind> kinds;
    for (const engine::StreamProblem& problem : problems) kinds.push_back(problem.kind);
    return kinds;
}

using CaptureParam = std::tuple<const CaptureFormat*, const CaptureCase*>;

class CaptureIndexTest : public ::testing::TestWithParam<CaptureParam> {};

TEST_P(CaptureIndexTest, EveryUnitIsWhereAndWhenTheWalkFindsIt) {
    const auto [format, capture] = GetParam();
    const Bytes bytes = fixtures::BuildCapture(*capture, *format);
    ASSERT_FALSE(bytes.empty());
    const fixtures::BruteForceWalk walk = fixtures::WalkByBytes(bytes);
    // The damage is what the case meant it to be.
    ASSERT_EQ(walk.units.size(), fixtures::UnitsOf(*capture));

    engine::MemorySource memory(bytes);
    const engine::OpenResult opened = engine::OpenSourceFrom(memory, std::string("capture") + format->extension);
    ASSERT_TRUE(opened.source) << "open error " << static_cast<int>(opened.error);
    const engine::Source& source = *opened.source;
    const engine::ChainIndex& index = source.index();
    const auto units = static_cast<std::int64_t>(walk.units.size());
    EXPECT_EQ(source.unitCount(), units);
    EXPECT_EQ(source.durationTicks(), walk.durationTicks);
    EXPECT_EQ(source.firstFrameOffset(), walk.units.front().offset);
    for (std::int64_t i = 0; i < units; ++i) {
        const fixtures::WalkedUnit& unit = walk.units[static_cast<std::size_t>(i)];
        ASSERT_EQ(index.UnitStart(i), unit.offset) << "unit " << i;
        ASSERT_EQ(index.UnitTime(i), unit.tick) << "unit " << i;
        ASSERT_EQ(index.UnitAtTime(unit.tick), i) << "unit " << i;
        ASSERT_EQ(index.LastUnitAtOrBefore(unit.offset), i) << "unit " << i;
        if (i > 0) {
            ASSERT_EQ(index.UnitAtTime(unit.tick - 1), i - 1) << "unit " << i;
            ASSERT_EQ(index.LastUnitAtOrBefore(unit.offset - 1), i - 1) << "unit " << i;
        }
    }
    EXPECT_EQ(index.UnitTime(units), walk.durationTicks);
    EXPECT_EQ(index.UnitAtTime(walk.durationTicks), units);

    // The walk met the damage and the changes, and the check, which also
    // tests every CRC, finds nothing more: hit frames are no frames.
    EXPECT_EQ(KindNames(KindsOf(source.damage())), KindNames(capture->problems));
    const engine::CheckReport report = engine::CheckStream(source, memory);
    EXPECT_EQ(report.units, units);
    EXPECT_EQ(KindNames(KindsOf(report.problems)), KindNames(capture->problems));
}

std::vector<CaptureParam> AllCaptures() {
    std::vector<CaptureParam> params;
    for (const CaptureFormat& format : fixtures::kCaptureFormats)
        for (const CaptureCase& capture : fixtures::CaptureCases()) params.emplace_back(&format, &capture);
    return params;
}

INSTANTIATE_TEST_SUITE_P(Captures, CaptureIndexTest, ::testing::ValuesIn(AllCaptures()),
                         [](const ::testing::TestParamInfo<CaptureParam>& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
                         });

// ---------------------------------------------------------------------------
// Stray frames are no stream; heavy damage is still one.

TEST(StrayFramesTest, RefusesStrayFramesAndOpensDamagedStreams) {
    fixtures::TempFolder temp;
    for (const fixtures::StrayCase& c : fixtures::StrayCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = temp / (std::string(c.name) + ".ac3");
        fixtures::WriteSparse(path, c);
        bool hasHole = false;
        for (const fixtures::FilePiece& piece : c.pieces) hasHole = hasHole || piece.hole > 0;
        if (hasHole && !fixtures::HasHoles(path)) {
            std::cerr << "the file system of " << temp.Path() << " keeps no holes: " << c.name << " not tried\n";
            continue;
        }
        const engine::OpenResult opened = engine::OpenSource(path);
        if (!c.opens) {
            EXPECT_EQ(opened.error, engine::OpenError::NotAStream);
            EXPECT_FALSE(opened.source);
            continue;
        }
        ASSERT_TRUE(opened.source) << "open error " << static_cast<int>(opened.error);
        const fixtures::BruteForceWalk walk = fixtures::WalkByBytes(fixtures::BytesOf(c));
        EXPECT_EQ(opened.source->unitCount(), static_cast<std::int64_t>(walk.units.size()));
        EXPECT_EQ(opened.source->durationTicks(), walk.durationTicks);
        EXPECT_FALSE(opened.source->damage().empty());
    }
}

}  // namespace
