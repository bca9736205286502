// Jobs of many ranges: segments joined, each on its own, inverted, and
// splits at given times. Every output's bytes are held to what the
// byte-by-byte walk of the source says its units are, on the sources
// people cut: TV captures whose rate changes at every break, with and
// without damage, with leading bytes in front.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "../unit/CaptureFixtures.h"
#include "engine/ByteSource.h"
#include "engine/OutputWriter.h"
#include "engine/PartNames.h"
#include "engine/SegmentPlanner.h"
#include "engine/Source.h"

namespace {

using engine::PlanError;
using fixtures::Bytes;
using fixtures::Reference;

// Each noise stream's unit is 1536 samples at 48 kHz. The division is done first, so the value is
// exact only when kTicksPerSecond is a whole multiple of 48000.
constexpr std::int64_t kUnit = 1536 * (engine::kTicksPerSecond / 48000);  // 32 ms, every noise stream's unit

// What an output's pieces hold, read from the source's bytes.
std::string BytesOfOutput(const Bytes& source, const engine::PlannedOutput& output) {
    // The pieces are copied in their listed order, each as the source's bytes from piece.begin up
    // to piece.end, so the result is what the output would hold byte for byte.
    std::string bytes;
    for (const engine::Piece& piece : output.pieces) {
        // A piece that is made holds bytes of its own rather than a span of the source, so the
        // copy below could not stand for it; every shown output is expected to be spans only.
        EXPECT_FALSE(piece.IsMade());
        bytes.append(source.begin() + piece.begin, source.begin() + piece.end);
    }
    return bytes;
}

// The fields are filled in the order they are declared. The memory source is built over `bytes`,
// the source is opened from the memory source, and the reference walks the same bytes.
struct Opened {
    Bytes bytes;
    std::unique_ptr<engine::MemorySource> memory;
    std::shared_ptr<const engine::Source> source;
    std::unique_ptr<Reference> ref;
};

// A capture of `format`, with `lead` bytes of junk in front of it.
Opened OpenCapture(const char* capture, const fixtures::CaptureFormat& format, std::size_t lead) {
    // The capture is looked up by name among the fixture cases. An unknown name leaves `bytes`
    // empty, which the non-fatal check below reports while the function goes on.
    Opened opened;
    for (const fixtures::CaptureCase& c : fixtures::CaptureCases())
        if (std::string(c.name) == capture) opened.bytes = fixtures::BuildCapture(c, format);
    EXPECT_FALSE(opened.bytes.empty()) << capture;
    // The junk goes in at offset 0, before the capture is opened, so both the opened source and
    // the reference see the leading bytes and share the same offsets.
    opened.bytes = fixtures::WithInserted(std::move(opened.bytes), 0, fixtures::Junk(lead));
    opened.memory = std::make_unique<engine::MemorySource>(opened.bytes);
    // The path given to the opener ends in the format's extension; the bytes themselves come from
    // the memory source.
    opened.source = engine::OpenSourceFrom(*opened.memory, std::string("/films/capture") + format.extension).source;
    // This check does not stop the test; callers assert on `source` again before they use it.
    EXPECT_TRUE(opened.source);
    // The reference is built over the bytes with the lead in place, so its unit offsets can be
    // used directly against `bytes` in BytesOfOutput and Joined.
    opened.ref = std::make_unique<Reference>(opened.bytes);
    return opened;
}

// A range in units of the noise streams, each end `into` ticks into its unit.
struct Range {
    std::int64_t startUnit;
    std::int64_t endUnit;
    // With the default of 0, both ends fall on unit starts.
    std::int64_t into = 0;
};

struct SegmentCase {
    // Used with the format's name to build the instantiated test's name.
    const char* name;
    const char* capture;
    // The number of junk bytes put in front of the capture.
    std::size_t lead;
    std::vector<Range> ranges;
};

// The segments' units as the reference walk places their times; inverted,
// every unit of the source that none holds, in runs.
std::vector<std::pair<std::size_t, std::size_t>> ExpectedUnits(const Reference& ref,
                                                                const std::vector<engine::Segment>& segments,
                                                                bool invert) {
    std::vector<std::pair<std::size_t, std::size_t>> units;
    // Each segment becomes a half-open run of units [first, last), using the reference's unit for
    // each end tick. Runs keep the segments' listed order and are not merged.
    for (const engine::Segment& s : segments) units.emplace_back(ref.UnitOfTime(s.startTick), ref.UnitOfTime(s.endTick));
    if (!invert) return units;
    // For inversion every unit covered by any run is marked. Overlapping or repeated runs simply
    // mark the same units again.
    std::vector<bool> held(ref.Units(), false);
    for (const auto& [first, last] : units)
        for (std::size_t u = first; u < last; ++u) held[u] = true;
    std::vector<std::pair<std::size_t, std::size_t>> gaps;
    for (std::size_t u = 0; u < ref.Units(); ++u) {
        if (held[u]) continue;
        // An unheld unit that directly follows the last gap extends that gap. Otherwise it opens a
        // new one. With 10 units and [2, 5) held, the gaps are (0, 2) and (5, 10).
        if (!gaps.empty() && gaps.back().second == u)
            gaps.back().second = u + 1;
        else
            gaps.emplace_back(u, u + 1);
    }
    return gaps;
}

// The joined output of unit runs: the leading bytes once in front unless it
// starts at byte 0, then each run's frames.
std::string Joined(const Reference& ref, const Bytes& bytes, const std::vector<std::pair<std::size_t, std::size_t>>& runs) {
    // `runs` must not be empty. Only the first run goes through OutputOf; every later run is a raw
    // byte span.
    std::string out = ref.OutputOf(runs[0].first, runs[0].second);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        // A later run is cut from its first unit's offset to the position after its last unit.
        // This keeps any leading bytes of the source out from between runs, as in the
        // out_of_order_with_lead case.
        const std::int64_t begin = ref.walk().units[runs[i].first].offset;
        out.append(bytes.begin() + begin, bytes.begin() + ref.Position(runs[i].second));
    }
    return out;
}

using SegmentParam = std::tuple<const fixtures::CaptureFormat*, const SegmentCase*>;
class SegmentPlanTest : public ::testing::TestWithParam<SegmentParam> {};

TEST_P(SegmentPlanTest, OutputsHoldTheUnitsOfTheirRanges) {
    const auto [format, c] = GetParam();
    const Opened opened = OpenCapture(c->capture, *format, c->lead);
    ASSERT_TRUE(opened.source);
    const Reference& ref = *opened.ref;
    std::vector<engine::Segment> segments;
    for (const Range& r : c->ranges)
        segments.push_back({ref.Tick(r.startUnit) + r.into,
                            r.endUnit >= static_cast<std::int64_t>(ref.Units()) ? ref.Tick(ref.Units())
                                                                                 : ref.Tick(r.endUnit) + r.into,
                            {}});
    // Every case is planned twice: once as listed, and once inverted to the units no segment
    // holds.
    for (const bool invert : {false, true}) {
        const auto runs = ExpectedUnits(ref, segments, invert);
        {
            SCOPED_TRACE(invert ? "inverted, joined" : "joined");
            const engine::SegmentPlan plan =
                engine::PlanSegments(*opened.source, {segments, invert, false, "/out/joined.ac3", {}});
            ASSERT_EQ(plan.planned.error, PlanError::None);
            ASSERT_EQ(plan.planned.plan.outputs.size(), 1u);
            const engine::PlannedOutput& output = plan.planned.plan.outputs[0];
            EXPECT_EQ(output.path, "/out/joined.ac3");
            // Comparing with == inside EXPECT_TRUE keeps gtest from printing both byte strings
            // when they differ.
            EXPECT_TRUE(BytesOfOutput(opened.bytes, output) == Joined(ref, opened.bytes, runs));
            std::int64_t units = 0, ticks = 0;
            for (const auto& [first, last] : runs) {
                units += static_cast<std::int64_t>(last - first);
                // Ticks are summed run by run from the reference's unit starts, so any gap between
                // runs is left out of the expected length.
                ticks += ref.Tick(last) - ref.Tick(first);
            }
            EXPECT_EQ(output.unitCount, units);
            const engine::ChainIndex& index = opened.source->index();
            // A negative `ticks` means the output gives no length of its own. The length is then
            // read from the source's chain index, as the time between the output's first unit and
            // the unit after its last.
            EXPECT_EQ(output.ticks >= 0 ? output.ticks
                                        : index.UnitTime(output.firstUnit + output.unitCount) -
                                              index.UnitTime(output.firstUnit),
                      ticks);
        }
        {
            SCOPED_TRACE(invert ? "inverted, each" : "each");
            // Here each run gets its own file in the folder "/out", and no joined path is given.
            const engine::SegmentPlan plan = engine::PlanSegments(*opened.source, {segments, invert, true, {}, "/out"});
            ASSERT_EQ(plan.planned.error, PlanError::None);
            ASSERT_EQ(plan.planned.plan.outputs.size(), runs.size());
            // Joins are only reported for joined output, so writing each segment on its own
            // reports none.
            EXPECT_TRUE(plan.joins.empty());
            for (std::size_t k = 0; k < runs.size(); ++k) {
                const engine::PlannedOutput& output = plan.planned.plan.outputs[k];
                EXPECT_TRUE(BytesOfOutput(opened.bytes, output) == ref.OutputOf(runs[k].first, runs[k].second)) << k;
                EXPECT_EQ(output.firstUnit, static_cast<std::int64_t>(runs[k].first));
                EXPECT_EQ(output.unitCount, static_cast<std::int64_t>(runs[k].second - runs[k].first));
            }
        }
    }
}

// Ranges are in units of the capture. Each case runs against every capture format.
const SegmentCase kSegmentCases[] = {
    // Adverts out: the programme before the break and after it, the times
    // inside their units.
    {"adverts_out", "tv_one_break", 0, {{0, 620}, {970, 1590, 0}}},
    {"times_inside_units", "tv_one_break", 0, {{10, 600, kUnit / 2}, {1000, 1500, kUnit - 1}}},
    // Listed out of order: joined as listed; the one from the start comes
    // second, without the leading bytes between.
    {"out_of_order_with_lead", "tv_three_breaks", 100, {{900, 1000}, {0, 50}, {1200, 1300}}},
    {"to_the_end_with_lead", "tv_three_breaks", 100, {{50, 60}, {1900, 2004}}},
    // Ranges that meet are one run of the source.
    {"ranges_that_meet", "three_files_joined", 0, {{100, 300}, {300, 400}, {700, 1200}}},
    {"one_unit", "three_files_joined", 37, {{599, 600}}},
    {"damaged", "bytes_lost_and_regained", 0, {{90, 110}, {990, 1010}, {1500, 1589}}},
    {"frames_missing", "frames_missing", 50, {{195, 205}, {690, 710}}},
};

std::vector<SegmentParam> AllSegmentCases() {
    // Every format is paired with every case. Pointers into the static arrays keep the parameters
    // small and stable.
    std::vector<SegmentParam> params;
    for (const fixtures::CaptureFormat& format : fixtures::kCaptureFormats)
        for (const SegmentCase& c : kSegmentCases) params.emplace_back(&format, &c);
    return params;
}

INSTANTIATE_TEST_SUITE_P(Captures, SegmentPlanTest, ::testing::ValuesIn(AllSegmentCases()),
                         [](const ::testing::TestParamInfo<SegmentParam>& info) {
                             // Test names read as "<format>_<case>".
                             return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
                         });

// ---------------------------------------------------------------------------

TEST(SegmentPlanTest, RefusesWhatWouldWriteNothingOrTheSameTimeTwice) {
    const Opened opened = OpenCapture("tv_one_break", fixtures::kCaptureFormats[0], 0);
    ASSERT_TRUE(opened.source);
    // This is the source's last tick. A segment may end here but may not start here or end after
    // it.
    const std::int64_t end = opened.source->durationTicks();
    const std::int64_t s = engine::kTicksPerSecond;
    const struct {
        const char* name;
        std::vector<engine::Segment> segments;
        bool invert;
        PlanError error;
        // `segment` is the index of the segment the error is reported on, and `other` the earlier
        // segment it collides with. In every case shown, `other` is 0.
        std::size_t segment;
        std::size_t other;
    } cases[] = {
        {"no segments", {}, false, PlanError::NoSegments, 0, 0},
        {"reversed", {{0, s, {}}, {5 * s, 4 * s, {}}}, false, PlanError::SegmentReversed, 1, 0},
        {"no length", {{3 * s, 3 * s, {}}}, false, PlanError::SegmentEmpty, 0, 0},
        // Both ends in one unit: no unit starts in the range.
        {"inside one unit", {{0, s, {}}, {100 * kUnit + 1, 100 * kUnit + kUnit / 2, {}}}, false, PlanError::SegmentEmpty,
         1, 0},
        {"ends past the end", {{s, end + 1, {}}}, false, PlanError::SegmentPastEnd, 0, 0},
        {"starts at the end", {{end, end + s, {}}}, false, PlanError::SegmentPastEnd, 0, 0},
        {"overlap", {{0, 10 * s, {}}, {20 * s, 30 * s, {}}, {9 * s, 15 * s, {}}}, false, PlanError::SegmentsOverlap, 2,
         0},
        {"overlap listed first", {{20 * s, 30 * s, {}}, {25 * s, 26 * s, {}}}, false, PlanError::SegmentsOverlap, 1,
         0},
        {"inverted, nothing left", {{0, 20 * s, {}}, {20 * s, end, {}}}, true, PlanError::NothingOutside, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Joined and each-on-its-own modes must refuse the same input with the same error and
        // indices.
        for (const bool each : {false, true}) {
            const engine::SegmentPlan plan =
                engine::PlanSegments(*opened.source, {c.segments, c.invert, each, "/out/x.ac3", "/out"});
            EXPECT_EQ(plan.planned.error, c.error);
            EXPECT_EQ(plan.segment, c.segment);
            EXPECT_EQ(plan.other, c.other);
            // On any refusal no output is planned, so nothing partial can be written.
            EXPECT_TRUE(plan.planned.plan.outputs.empty());
        }
    }
    // Ranges that touch are fine, and so is one that ends at the end.
    EXPECT_EQ(engine::PlanSegments(*opened.source, {{{0, 10 * s, {}}, {10 * s, end, {}}}, false, false, "/x", {}})
                  .planned.error,
              PlanError::None);
}

TEST(SegmentPlanTest, SaysWhereJoinedUnitsChangeTheStream) {
    // The break is units 620 to 969, in 2.0 at 192k; the programme 5.1.
    const Opened opened = OpenCapture("tv_one_break", fixtures::kCaptureFormats[0], 0);
    ASSERT_TRUE(opened.source);
    const Reference& ref = *opened.ref;
    // Gives the tick at which the reference places the start of a unit.
    const auto at = [&](std::size_t unit) { return ref.Tick(unit); };
    // Programme, part of the break, programme: two joins change.
    engine::SegmentPlan plan = engine::PlanSegments(
        *opened.source, {{{at(0), at(100), {}}, {at(700), at(710), {}}, {at(1000), at(1010), {}}}, false, false, "/x", {}});
    ASSERT_EQ(plan.planned.error, PlanError::None);
    ASSERT_EQ(plan.joins.size(), 2u);
    // A join names the last unit kept before the seam (99, the end of [0, 100)) and the first unit
    // after it (700).
    EXPECT_EQ(plan.joins[0].unitBefore, 99);
    EXPECT_EQ(plan.joins[0].unitAfter, 700);
    // The join's tick is its place in the output, not in the source: 100 units have been written
    // before it.
    EXPECT_EQ(plan.joins[0].tick, 100 * kUnit);
    // acmod 7 is the 3/2 channel mode of the 5.1 programme, and 2 is the 2/0 mode of the break.
    EXPECT_EQ(plan.joins[0].before.acmod, 7);
    EXPECT_EQ(plan.joins[0].after.acmod, 2);
    EXPECT_EQ(plan.joins[1].unitBefore, 709);
    EXPECT_EQ(plan.joins[1].unitAfter, 1000);
    // The second seam comes after 100 + 10 units of output, that is 110 units.
    EXPECT_EQ(plan.joins[1].tick, 110 * kUnit);
    // Adverts out: the programme joins the programme.
    plan = engine::PlanSegments(*opened.source, {{{at(0), at(620), {}}, {at(970), at(1590), {}}}, false, false, "/x", {}});
    EXPECT_TRUE(plan.joins.empty());
    // Inverted: the break and a little around it out, the programme joins
    // the programme; less than the break out, the programme meets the break.
    plan = engine::PlanSegments(*opened.source, {{{at(600), at(1000), {}}}, true, false, "/x", {}});
    EXPECT_TRUE(plan.joins.empty());
    plan = engine::PlanSegments(*opened.source, {{{at(10), at(900), {}}}, true, false, "/x", {}});
    // Keeping [0, 10) and [900, end) puts a seam from programme into the break at 9 → 900. The
    // break's end at 969 → 970 lies inside one kept run, so it is not a join.
    ASSERT_EQ(plan.joins.size(), 1u);
    EXPECT_EQ(plan.joins[0].unitBefore, 9);
    EXPECT_EQ(plan.joins[0].unitAfter, 900);
}

TEST(SegmentPlanTest, NamesEachOutputAfterItsSegmentOrItsNumber) {
    // The file names take "capture" from the source path and ".ec3" from this format.
    const Opened opened = OpenCapture("tv_one_break", fixtures::kCaptureFormats[1], 0);  // E-AC3, .ec3
    ASSERT_TRUE(opened.source);
    const std::int64_t s = engine::kTicksPerSecond;
    std::vector<engine::Segment> ten;
    // These are ten one-second segments, one every two seconds, so the numbers need two digits.
    for (int i = 0; i < 10; ++i) ten.push_back({i * 2 * s, i * 2 * s + s, {}});
    const struct {
        const char* name;
        std::vector<engine::Segment> segments;
        std::vector<std::string> files;
    } cases[] = {
        {"numbered", {{0, s, {}}, {2 * s, 3 * s, {}}}, {"capture_1.ec3", "capture_2.ec3"}},
        {"ten", ten,
         {"capture_01.ec3", "capture_02.ec3", "capture_03.ec3", "capture_04.ec3", "capture_05.ec3", "capture_06.ec3",
          "capture_07.ec3", "capture_08.ec3", "capture_09.ec3", "capture_10.ec3"}},
        // A name keeps the segment's place in the list in front of it.
        {"named", {{0, s, "Intro"}, {2 * s, 3 * s, {}}, {4 * s, 5 * s, "Act 1: the call / answer?"}},
         {"1 Intro.ec3", "capture_2.ec3", "3 Act 1_ the call _ answer_.ec3"}},
        {"ten named", [&] {
             // The ten segments are copied, and only the first and last are named.
             std::vector<engine::Segment> named = ten;
             named[0].name = "Intro";
             named[9].name = "End";
             return named;
         }(),
         {"01 Intro.ec3", "capture_02.ec3", "capture_03.ec3", "capture_04.ec3", "capture_05.ec3", "capture_06.ec3",
          "capture_07.ec3", "capture_08.ec3", "capture_09.ec3", "10 End.ec3"}},
        // The same name twice stays apart by its number; a name of nothing
        // fit to be a name is numbered.
        {"same names", {{0, s, "Scene"}, {2 * s, 3 * s, "Scene"}, {4 * s, 5 * s, " .. "}, {6 * s, 7 * s, "Scene"}},
         {"1 Scene.ec3", "2 Scene.ec3", "capture_3.ec3", "4 Scene.ec3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder ends in '/'. The substr(5) below expects paths of exactly "/out/" + name, so
        // the slash is not doubled.
        const engine::SegmentPlan plan = engine::PlanSegments(*opened.source, {c.segments, false, true, {}, "/out/"});
        ASSERT_EQ(plan.planned.error, PlanError::None);
        std::vector<std::string> files;
        for (const engine::PlannedOutput& output : plan.planned.plan.outputs) files.push_back(output.path.substr(5));
        EXPECT_EQ(files, c.files);
    }
}

TEST(SafeFileNameTest, KeepsWhatAFileNameMayHold) {
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"Intro", "Intro.ac3"},
        {"Chapter 01", "Chapter 01.ac3"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.ac3"},
        {"tab\there\nnewline", "tab_here_newline.ac3"},
        {"  .hidden. ", "hidden.ac3"},
        {"..", ""},
        {"", ""},
        {"Ünïcödé ☺", "Ünïcödé ☺.ac3"},
        {std::string(300, 'x'), std::string(251, 'x') + ".ac3"},
        // Cut before a sequence that would not fit whole: 125 of "é" (2
        // bytes each) and one byte fit 251.
        {"a" + [] { std::string s; for (int i = 0; i < 200; ++i) s += "é"; return s; }(),
         "a" + [] { std::string s; for (int i = 0; i < 125; ++i) s += "é"; return s; }() + ".ac3"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::SafeFileName(c.name, ".ac3"), c.safe) << c.name;
}

// Names that would not fit the file system (255 bytes) are cut short before
// anything is written, never their number, their extension or a UTF-8
// sequence, and stay apart.
TEST(SafeFileNameTest, LongNamesFitWithTheirNumberAndExtension) {
    const auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    const struct {
        const char* what;
        std::string name;
        std::string expected;
    } cases[] = {
        {"short", engine::NumberedFileName("Part two", 2, 12, ".ac3"), "02 Part two.ac3"},
        {"no width to pad", engine::NumberedFileName("Intro", 1, 9, ".ec3"), "1 Intro.ec3"},
        {"nothing fit to be a name", engine::NumberedFileName(" .. ", 1, 2, ".ac3"), ""},
        {"fits exactly", engine::NumberedFileName(std::string(249, 'x'), 1, 2, ".ac3"),
         "1 " + std::string(249, 'x') + ".ac3"},
        {"cut", engine::NumberedFileName(std::string(300, 'x'), 1, 2, ".ac3"), "1 " + std::string(249, 'x') + ".ac3"},
        {"cut behind a wider number", engine::NumberedFileName(std::string(300, 'x'), 7, 100, ".eac3"),
         "007 " + std::string(246, 'x') + ".eac3"},
        // 249 bytes of room hold 124 of "é" (2 bytes each), not half of one.
        {"cut before a sequence", engine::NumberedFileName(repeat("é", 200), 2, 2, ".ac3"),
         "2 " + repeat("é", 124) + ".ac3"},
        // Cut right after a space: the space goes, as at any end.
        {"cut at a space", engine::NumberedFileName(std::string(248, 'x') + " tail", 1, 2, ".ac3"),
         "1 " + std::string(248, 'x') + ".ac3"},
        {"part of a long source", engine::PartFileName("/m/" + std::string(251, 'a') + ".ac3", 0, 3, ".ac3"),
         std::string(249, 'a') + "_0.ac3"},
        {"part of a long UTF-8 source", engine::PartFileName("/m/" + repeat("€", 90) + ".ec3", 11, 12, ".ec3"),
         repeat("€", 82) + "_11.ec3"},
        {"part of a short source", engine::PartFileName("/m/film.ac3", 7, 10, ".ac3"), "film_07.ac3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.name, c.expected);
        // Every result, cut or not, must fit kFileNameMax.
        EXPECT_LE(c.name.size(), engine::kFileNameMax);
    }
}

TEST(SegmentPlanTest, LongNamesOfEachSegmentFitAndStayApart) {
    const Opened opened = OpenCapture("tv_one_break", fixtures::kCaptureFormats[0], 0);
    ASSERT_TRUE(opened.source);
    const std::int64_t s = engine::kTicksPerSecond;
    // All three names are cut to 249 bytes. The "!" on the third falls past the cut, so all three
    // end the same and only their numbers keep them apart.
    const std::string longName(251, 'n');
    const engine::SegmentPlan plan = engine::PlanSegments(
        *opened.source, {{{0, s, longName}, {2 * s, 3 * s, longName}, {4 * s, 5 * s, longName + "!"}}, false, true, {},
                         "/out"});
    ASSERT_EQ(plan.planned.error, PlanError::None);
    const std::vector<std::string> expected = {"1 " + std::string(249, 'n') + ".ac3",
                                               "2 " + std::string(249, 'n') + ".ac3",
                                               "3 " + std::string(249, 'n') + ".ac3"};
    std::vector<std::string> files;
    for (const engine::PlannedOutput& output : plan.planned.plan.outputs) files.push_back(output.path.substr(5));
    EXPECT_EQ(files, expected);
}

// ---------------------------------------------------------------------------
// Splits at given times.

TEST(SplitAtTest, PartsBetweenTheTimesJoinIntoTheSource) {
    // The split is tried against every format, with 64 junk bytes in front.
    for (const fixtures::CaptureFormat& format : fixtures::kCaptureFormats) {
        SCOPED_TRACE(format.name);
        const Opened opened = OpenCapture("tv_three_breaks", format, 64);
        ASSERT_TRUE(opened.source);
        const Reference& ref = *opened.ref;
        // These are unit boundaries from the source's start to its end. The pair 610, 611 gives a
        // one-unit part.
        const std::vector<std::size_t> units = {0, 400, 610, 611, 1997, ref.Units()};
        std::vector<engine::SplitPoint> points;
        // Only the inner boundaries become split times, each a third of a unit past the start. The
        // split still falls at that unit's start, as the expected part bytes show.
        for (std::size_t k = 1; k + 1 < units.size(); ++k) points.push_back({ref.Tick(units[k]) + kUnit / 3, {}});
        const engine::SegmentPlan plan = engine::PlanSplitAt(*opened.source, points, "/out");
        ASSERT_EQ(plan.planned.error, PlanError::None);
        const auto& outputs = plan.planned.plan.outputs;
        ASSERT_EQ(outputs.size(), units.size() - 1);
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            // Unnamed parts are named "capture_" + their 0-based index. With five parts no padding
            // is needed.
            EXPECT_EQ(outputs[k].path, "/out/capture_" + std::to_string(k) + format.extension);
            EXPECT_TRUE(BytesOfOutput(opened.bytes, outputs[k]) == ref.OutputOf(units[k], units[k + 1])) << k;
        }
    }
}

TEST(SplitAtTest, NamedPartsAndRefusals) {
    const Opened opened = OpenCapture("tv_one_break", fixtures::kCaptureFormats[0], 0);
    ASSERT_TRUE(opened.source);
    const std::int64_t s = engine::kTicksPerSecond;
    const std::int64_t end = opened.source->durationTicks();
    engine::SegmentPlan plan =
        engine::PlanSplitAt(*opened.source, {{10 * s, "Chapter 2"}, {20 * s, {}}}, "/out", "Opening");
    ASSERT_EQ(plan.planned.error, PlanError::None);
    ASSERT_EQ(plan.planned.plan.outputs.size(), 3u);
    EXPECT_EQ(plan.planned.plan.outputs[0].path, "/out/1 Opening.ac3");
    EXPECT_EQ(plan.planned.plan.outputs[1].path, "/out/2 Chapter 2.ac3");
    // The unnamed third part takes its 0-based index 2, while named parts are numbered from 1.
    EXPECT_EQ(plan.planned.plan.outputs[2].path, "/out/capture_2.ac3");
    // No time at all: the whole source in one part.
    plan = engine::PlanSplitAt(*opened.source, {}, "/out");
    ASSERT_EQ(plan.planned.error, PlanError::None);
    EXPECT_EQ(plan.planned.plan.outputs.size(), 1u);

    const struct {
        const char* name;
        std::vector<std::int64_t> ticks;
        PlanError error;
        // This is the index of the offending split time.
        std::size_t segment;
    } cases[] = {
        {"at the start", {0, 10 * s}, PlanError::SplitPointOutside, 0},
        {"at the end", {10 * s, end}, PlanError::SplitPointOutside, 1},
        {"past the end", {10 * s, end + s}, PlanError::SplitPointOutside, 1},
        {"the same twice", {10 * s, 20 * s, 20 * s}, PlanError::SplitPointsNotIncreasing, 2},
        {"going back", {10 * s, 5 * s}, PlanError::SplitPointsNotIncreasing, 1},
        // Two times in one unit leave the part between them empty.
        {"in one unit", {10 * s, 10 * s + 1}, PlanError::EmptyRange, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::SplitPoint> points;
        for (const std::int64_t tick : c.ticks) points.push_back({tick, {}});
        plan = engine::PlanSplitAt(*opened.source, points, "/out");
        EXPECT_EQ(plan.planned.error, c.error);
        EXPECT_EQ(plan.segment, c.segment);
        // As with segments, a refused split plans no output.
        EXPECT_TRUE(plan.planned.plan.outputs.empty());
    }
}

}  // namespace
