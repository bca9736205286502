// The repair: a stream damaged in each way the check reports, in AC3 and
// E-AC3 and in units with a dependent substream, repaired into a copy the
// check finds clean but for the changes of stream it keeps. The copy has
// the undamaged stream's timeline: every unit the damage did not touch is
// there byte for byte at its time, and each damaged unit (a frame whose CRC
// fails, a frame cut short, a frame whose header was hit or zeroed) is one
// silent unit of its own kind. So the copy lasts exactly as long as the
// undamaged stream, as does the damaged source. Then what the repair
// refuses.
//
// The streams are white noise: no two frames alike, so a unit in the wrong
// place cannot pass for the right one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>

#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/OutputWriter.h"
#include "engine/PartNames.h"
#include "engine/RepairPlanner.h"
#include "engine/SilentFrames.h"
#include "engine/Source.h"
#include "engine/SourceAccess.h"
#include "engine/StreamCheck.h"

namespace {

using engine::PlanError;
using engine::Repair;
using fixtures::Bytes;
using fixtures::FailingSource;
using fixtures::TempFolder;
using Kind = engine::StreamProblem::Kind;
using Action = Repair::Action;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::shared_ptr<const engine::Source> Open(const std::string& path) {
    const engine::OpenResult opened = engine::OpenSource(path);
    EXPECT_TRUE(opened.source) << path << ": open error " << static_cast<int>(opened.error);
    return opened.source;
}

engine::CheckReport Check(const engine::Source& source) {
    const engine::CheckReport report = engine::CheckSourceFile(source);
    EXPECT_EQ(report.status, engine::CheckReport::Status::Done);
    return report;
}

std::string Describe(const std::vector<engine::StreamProblem>& problems) {
    std::string text;
    for (const engine::StreamProblem& p : problems)
        text += std::string(engine::ProblemKindName(p.kind)) + " at " + std::to_string(p.offset) + "; ";
    return text;
}

// A clean stream's units: where each starts and ends, its frames, and its
// time.
struct CleanUnit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t tick = 0;
    std::vector<fixtures::FrameSpan> frames;
};

std::vector<CleanUnit> UnitsOf(const Bytes& stream) {
    const fixtures::BruteForceWalk walk = fixtures::WalkByBytes(stream);
    std::vector<CleanUnit> units;
    for (std::size_t u = 0; u < walk.units.size(); ++u) {
        CleanUnit unit;
        unit.begin = static_cast<std::size_t>(walk.units[u].offset);
        unit.end = u + 1 < walk.units.size() ? static_cast<std::size_t>(walk.units[u + 1].offset) : stream.size();
        unit.tick = walk.units[u].tick;
        for (const fixtures::FrameSpan& frame : walk.frames)
            if (frame.offset >= unit.begin && frame.offset < unit.end) unit.frames.push_back(frame);
        units.push_back(std::move(unit));
    }
    return units;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// The silent unit a damaged unit becomes: like the clean unit's frames, at
// their sizes. Units of one stream share their stream information, so this
// is the silent unit whichever whole unit of the kind it was made like.
//
// A run of damaged units at 44.1 kHz holds frames of the two sizes in the
// order the junk's length gives them, which need not be the source's: the
// sizes are those of `got`, the unit in the copy.
Bytes SilentLike(const Bytes& clean, const CleanUnit& unit, const CleanUnit& got) {
    std::vector<Bytes> models;
    std::vector<int> sizes;
    for (std::size_t i = 0; i < unit.frames.size(); ++i) {
        const fixtures::FrameSpan& frame = unit.frames[i];
        models.push_back(Slice(clean, frame.offset, frame.offset + frame.size));
        sizes.push_back(static_cast<int>(i < got.frames.size() ? got.frames[i].size : frame.size));
    }
    const engine::SilentUnit silent = engine::MakeSilentUnit(models, sizes);
    EXPECT_EQ(silent.error, engine::SilenceError::None);
    return silent.bytes;
}

// The streams.
Bytes Media(const char* name) { return fixtures::ReadMedia(name); }
// 5.1 with a stereo dependent substream: units of 1536 + 384 bytes.
Bytes Dependent() { return fixtures::WithDependentSubstream(Media("noise51.ec3"), Media("noise48-96k.ec3")); }

// Where the damage goes: a frame's bytes in the clean stream.
std::size_t FrameAt(const std::vector<CleanUnit>& units, std::size_t unit, std::size_t frame = 0) {
    return units.at(unit).frames.at(frame).offset;
}
std::size_t FrameSize(const std::vector<CleanUnit>& units, std::size_t unit, std::size_t frame = 0) {
    return units.at(unit).frames.at(frame).size;
}

// What the repair says it did: the clean unit whose time it has.
struct Expected {
    Kind kind;
    Action action;
    std::size_t unit;
};

struct RepairCase {
    std::string name;
    std::function<Bytes()> clean;
    // The damaged copy, from the clean stream and its units.
    std::function<Bytes(const Bytes&, const std::vector<CleanUnit>&)> damage;
    std::vector<std::size_t> replaced;  // clean units that become silent units
    std::vector<Expected> repairs;
    std::size_t changes = 0;  // changes of stream, kept
    Bytes lead = {};          // leading bytes put in front of the damaged stream
};

std::vector<RepairCase> Cases() {
    std::vector<RepairCase> cases;
    using Units = std::vector<CleanUnit>;
    // Each way the check reports, in every single-substream stream.
    for (const char* name : {"noise48.ac3", "noise44.ac3", "noise48.ec3", "noise44.ec3"}) {
        const std::string n = name;
        const auto clean = [name] { return Media(name); };
        cases.push_back({n + ": crc", clean,
                         [](const Bytes& b, const Units& u) {
                             return fixtures::WithByteFlipped(b, FrameAt(u, 100) + FrameSize(u, 100) / 2);
                         },
                         {100}, {{Kind::Crc, Action::Replaced, 100}}});
        cases.push_back({n + ": short", clean,
                         [](const Bytes& b, const Units& u) {
                             return fixtures::WithoutBytes(b, FrameAt(u, 200) + FrameSize(u, 200) / 3, 100);
                         },
                         {200}, {{Kind::Short, Action::Replaced, 200}}});
        cases.push_back({n + ": junk", clean,
                         [](const Bytes& b, const Units& u) {
                             return fixtures::WithInserted(b, FrameAt(u, 150), fixtures::Junk(300));
                         },
                         {}, {{Kind::Junk, Action::Dropped, 150}}});
        // Damage to a header leaves junk as long as the frame: a damaged
        // unit, which keeps its time.
        cases.push_back({n + ": header hit", clean,
                         [](const Bytes& b, const Units& u) { return fixtures::WithByteFlipped(b, FrameAt(u, 120) + 1); },
                         {120}, {{Kind::Damaged, Action::Replaced, 120}}});
        cases.push_back({n + ": two headers hit in a row", clean,
                         [](const Bytes& b, const Units& u) {
                             return fixtures::WithByteFlipped(fixtures::WithByteFlipped(b, FrameAt(u, 121)), FrameAt(u, 122));
                         },
                         {121, 122},
                         {{Kind::Damaged, Action::Replaced, 121}, {Kind::Damaged, Action::Replaced, 122}}});
        cases.push_back({n + ": zeroed from its start", clean,
                         [](const Bytes& b, const Units& u) {
                             Bytes d = b;
                             std::fill_n(d.begin() + static_cast<std::ptrdiff_t>(FrameAt(u, 300)), 64, 0);
                             return d;
                         },
                         {300}, {{Kind::Damaged, Action::Replaced, 300}}});
        cases.push_back({n + ": truncated", clean,
                         [](const Bytes& b, const Units&) { return fixtures::TruncatedTo(b, b.size() - 100); },
                         {399}, {{Kind::Truncated, Action::Replaced, 399}}});
    }
    // A unit is an independent frame with its dependent frame: damage in
    // either replaces both.
    cases.push_back({"dependent: crc in the independent frame", Dependent,
                     [](const Bytes& b, const Units& u) { return fixtures::WithByteFlipped(b, FrameAt(u, 100) + 700); },
                     {100}, {{Kind::Crc, Action::Replaced, 100}}});
    cases.push_back({"dependent: crc in the dependent frame", Dependent,
                     [](const Bytes& b, const Units& u) { return fixtures::WithByteFlipped(b, FrameAt(u, 100, 1) + 200); },
                     {100}, {{Kind::Crc, Action::Replaced, 100}}});
    cases.push_back({"dependent: crc in the first unit", Dependent,
                     [](const Bytes& b, const Units& u) { return fixtures::WithByteFlipped(b, FrameAt(u, 0) + 700); },
                     {0}, {{Kind::Crc, Action::Replaced, 0}}});
    cases.push_back({"dependent: independent frame cut short", Dependent,
                     [](const Bytes& b, const Units& u) { return fixtures::WithoutBytes(b, FrameAt(u, 200) + 600, 100); },
                     {200}, {{Kind::Short, Action::Replaced, 200}}});
    // A dependent frame holds no time of its own: its unit keeps its time.
    cases.push_back({"dependent: dependent frame cut short", Dependent,
                     [](const Bytes& b, const Units& u) { return fixtures::WithoutBytes(b, FrameAt(u, 200, 1) + 150, 100); },
                     {200}, {{Kind::Short, Action::Replaced, 200}}});
    // Junk takes the time of the unit after it.
    cases.push_back({"dependent: junk between a unit's frames", Dependent,
                     [](const Bytes& b, const Units& u) {
                         return fixtures::WithInserted(b, FrameAt(u, 150, 1), fixtures::Junk(300));
                     },
                     {}, {{Kind::Junk, Action::Dropped, 151}}});
    cases.push_back({"dependent: a dependent frame lost to junk", Dependent,
                     [](const Bytes& b, const Units& u) {
                         Bytes damaged = b;
                         const Bytes junk = fixtures::Junk(FrameSize(u, 250, 1));
                         std::copy(junk.begin(), junk.end(), damaged.begin() + static_cast<std::ptrdiff_t>(FrameAt(u, 250, 1)));
                         return damaged;
                     },
                     {250}, {{Kind::Junk, Action::Replaced, 250}, {Kind::Junk, Action::Dropped, 251}}});
    cases.push_back({"dependent: dependent frame truncated", Dependent,
                     [](const Bytes& b, const Units&) { return fixtures::TruncatedTo(b, b.size() - 100); },
                     {399}, {{Kind::Truncated, Action::Replaced, 399}}});
    // Changes of rate and of layout stay where they are, and a damaged unit
    // just after one becomes a silent unit of the new stream's kind.
    cases.push_back({"change of rate, crc in the first unit after it",
                     [] { return fixtures::Concatenated(Media("noise48.ac3"), Media("noise44.ac3")); },
                     [](const Bytes& b, const Units& u) { return fixtures::WithByteFlipped(b, FrameAt(u, 400) + 500); },
                     {400}, {{Kind::Crc, Action::Replaced, 400}}, 1});
    cases.push_back({"change of layout, first unit after it cut short",
                     [] { return fixtures::Concatenated(Media("noise48.ec3"), Media("noise51.ec3")); },
                     [](const Bytes& b, const Units& u) { return fixtures::WithoutBytes(b, FrameAt(u, 400) + 900, 300); },
                     {400}, {{Kind::Short, Action::Replaced, 400}}, 1});
    cases.push_back({"change into a dependent substream, crc in the unit before it",
                     [] { return fixtures::Concatenated(Media("noise51.ec3"), Dependent()); },
                     [](const Bytes& b, const Units& u) { return fixtures::WithByteFlipped(b, FrameAt(u, 399) + 900); },
                     {399}, {{Kind::Crc, Action::Replaced, 399}}, 1});
    // Every kind at once, behind leading bytes, which stay in front.
    cases.push_back({"all at once behind leading bytes", [] { return Media("noise48.ac3"); },
                     [](const Bytes& b, const Units& u) {
                         Bytes d = fixtures::TruncatedTo(b, b.size() - 700);
                         d = fixtures::WithoutBytes(d, FrameAt(u, 60) + 1000, 36);
                         d = fixtures::WithInserted(d, FrameAt(u, 50), fixtures::Junk(77));
                         d = fixtures::WithInserted(d, FrameAt(u, 20), fixtures::Junk(5000));
                         return fixtures::WithByteFlipped(d, FrameAt(u, 10) + 300);
                     },
                     {10, 60, 399},
                     {{Kind::Crc, Action::Replaced, 10},
                      {Kind::Junk, Action::Dropped, 20},
                      {Kind::Junk, Action::Dropped, 50},
                      {Kind::Short, Action::Replaced, 60},
                      {Kind::Truncated, Action::Replaced, 399}},
                     0, fixtures::Junk(100)});
    return cases;
}

TEST(RepairTest, RepairedCopiesHaveTheUndamagedTimelineAndPassTheCheck) {
    for (const RepairCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const Bytes clean = c.clean();
        const std::vector<CleanUnit> units = UnitsOf(clean);
        ASSERT_FALSE(units.empty());
        const std::string damagedPath = folder / "damaged";
        fixtures::WriteFile(damagedPath, fixtures::Concatenated(c.lead, c.damage(clean, units)));
        const auto source = Open(damagedPath);
        ASSERT_TRUE(source);
        const engine::CheckReport report = Check(*source);
        ASSERT_TRUE(engine::NeedsRepair(report)) << Describe(report.problems);

        const std::string out = folder / "repaired";
        engine::SourceAccess access(*source);
        const engine::RepairPlan plan = engine::PlanRepair(*source, access.reader(), report, out);
        ASSERT_EQ(plan.planned.error, PlanError::None);
        const engine::WriteResult written =
            engine::WritePlan(source->path(), source->identity(), plan.planned.plan);
        ASSERT_EQ(written.error, engine::WriteError::None);
        const Bytes repaired = ReadFile(out);

        // What the repair says it did.
        ASSERT_EQ(plan.repairs.size(), c.repairs.size());
        for (std::size_t i = 0; i < c.repairs.size(); ++i) {
            SCOPED_TRACE("repair " + std::to_string(i));
            EXPECT_STREQ(engine::ProblemKindName(plan.repairs[i].kind), engine::ProblemKindName(c.repairs[i].kind));
            EXPECT_EQ(plan.repairs[i].action, c.repairs[i].action);
            EXPECT_EQ(plan.repairs[i].tick, units.at(c.repairs[i].unit).tick);
        }
        // Each problem the check found lies in what the repair left out.
        for (const engine::StreamProblem& problem : report.problems) {
            if (problem.kind == Kind::Change) continue;
            const bool covered = std::any_of(plan.repairs.begin(), plan.repairs.end(), [&](const Repair& r) {
                return r.offset <= problem.offset && problem.offset < r.offset + r.length;
            });
            EXPECT_TRUE(covered) << engine::ProblemKindName(problem.kind) << " at " << problem.offset;
        }

        // The copy passes the check but for the changes it keeps.
        const auto copy = Open(out);
        ASSERT_TRUE(copy);
        const engine::CheckReport again = Check(*copy);
        EXPECT_EQ(again.problems.size(), c.changes) << Describe(again.problems);
        for (const engine::StreamProblem& problem : again.problems) EXPECT_EQ(problem.kind, Kind::Change);
        EXPECT_EQ(plan.keptChanges, static_cast<std::int64_t>(c.changes));

        // Its duration and units: the damaged source's, which are the
        // undamaged stream's.
        const fixtures::BruteForceWalk cleanWalk = fixtures::WalkByBytes(clean);
        EXPECT_EQ(source->durationTicks(), cleanWalk.durationTicks);
        EXPECT_EQ(source->unitCount(), static_cast<std::int64_t>(units.size()));
        EXPECT_EQ(plan.durationTicks, cleanWalk.durationTicks);
        EXPECT_EQ(copy->durationTicks(), cleanWalk.durationTicks);
        EXPECT_EQ(copy->unitCount(), source->unitCount());
        EXPECT_EQ(plan.units, static_cast<std::int64_t>(units.size()));

        // The leading bytes, then every unit at its time: the undamaged ones
        // byte for byte, the damaged ones silent units of their own kind.
        ASSERT_GE(repaired.size(), c.lead.size());
        EXPECT_TRUE(Slice(repaired, 0, c.lead.size()) == c.lead);
        const Bytes frames = Slice(repaired, c.lead.size(), repaired.size());
        const std::vector<CleanUnit> got = UnitsOf(frames);
        ASSERT_EQ(got.size(), units.size());
        for (std::size_t k = 0; k < units.size(); ++k) {
            EXPECT_EQ(got[k].tick, units[k].tick) << "unit " << k;
            const Bytes unit = Slice(frames, got[k].begin, got[k].end);
            const bool silent = std::find(c.replaced.begin(), c.replaced.end(), k) != c.replaced.end();
            const Bytes want = silent ? SilentLike(clean, units[k], got[k]) : Slice(clean, units[k].begin, units[k].end);
            EXPECT_TRUE(unit == want) << "unit " << k << (silent ? " is not its silent unit" : " differs");
        }
        // Silent units take the damaged units' sizes: the copy is the
        // undamaged stream's size.
        EXPECT_EQ(frames.size(), clean.size());
    }
}

TEST(RepairTest, NothingToRepairInACleanSourceOrOneThatOnlyChanges) {
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t changes;
    } cases[] = {
        {"clean AC3", Media("noise48.ac3"), 0},
        {"clean with a dependent substream", Dependent(), 0},
        {"a change of rate", fixtures::Concatenated(Media("noise48.ac3"), Media("noise44.ac3")), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fixtures::WriteFile(folder / "source", c.bytes);
        const auto source = Open(folder / "source");
        ASSERT_TRUE(source);
        const engine::CheckReport report = Check(*source);
        EXPECT_EQ(report.problems.size(), c.changes);
        EXPECT_FALSE(engine::NeedsRepair(report));
    }
}

// ---------------------------------------------------------------------------
// Refusals: each leaves the output folder as it was.

TEST(RepairTest, RefusesOutputsThatAreNoNewFileAndReportsThatAreNotTheSources) {
    TempFolder folder;
    const Bytes damaged = fixtures::WithByteFlipped(Media("noise48.ac3"), 100 * 1536 + 600);
    const std::string path = folder / "damaged.ac3";
    fixtures::WriteFile(path, damaged);
    std::filesystem::create_symlink(path, folder / "link.ac3");
    std::filesystem::create_directory(folder / "folder.ac3");
    ASSERT_EQ(mkfifo((folder / "pipe.ac3").c_str(), 0600), 0);
    const auto source = Open(path);
    ASSERT_TRUE(source);
    const engine::CheckReport report = Check(*source);

    engine::CheckReport incomplete = report;
    incomplete.status = engine::CheckReport::Status::Cancelled;
    engine::CheckReport moved = report;  // a crc where no frame starts
    moved.problems.at(0).offset += 1;
    engine::CheckReport whole = report;  // a crc failure in a frame whose CRCs hold
    whole.problems.insert(whole.problems.begin(), {Kind::Crc, 5 * 1536, 1536, 0});
    engine::CheckReport fewer = report;
    fewer.units -= 1;

    const struct {
        const char* name;
        std::string out;
        const engine::CheckReport& report;
        PlanError error;
    } cases[] = {
        {"the source", path, report, PlanError::OutputIsSource},
        {"a link to the source", folder / "link.ac3", report, PlanError::OutputIsSource},
        {"a folder", folder / "folder.ac3", report, PlanError::OutputNotRegular},
        {"a FIFO", folder / "pipe.ac3", report, PlanError::OutputNotRegular},
        {"an incomplete check", folder / "out.ac3", incomplete, PlanError::CheckDiffers},
        {"a problem where no frame starts", folder / "out.ac3", moved, PlanError::CheckDiffers},
        {"a crc failure in a whole frame", folder / "out.ac3", whole, PlanError::CheckDiffers},
        {"another count of units", folder / "out.ac3", fewer, PlanError::CheckDiffers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SourceAccess access(*source);
        const engine::RepairPlan plan = engine::PlanRepair(*source, access.reader(), c.report, c.out);
        EXPECT_EQ(plan.planned.error, c.error);
        EXPECT_TRUE(plan.planned.plan.outputs.empty());
        EXPECT_TRUE(plan.repairs.empty());
    }
    EXPECT_TRUE(ReadFile(path) == damaged);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.ac3"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "folder.ac3"));
}

class RecordedProgress : public engine::RepairProgress {
public:
    void OnPlanned(std::int64_t done, std::int64_t total) override {
        calls.emplace_back(done, total);
        if (cancel != nullptr && calls.size() == cancelAt) cancel->store(true);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    std::atomic<bool>* cancel = nullptr;
    std::size_t cancelAt = 0;
};

// 20 copies of the noise, 12 MB, damaged near its start.
TEST(RepairTest, ReportsProgressStopsWhenCancelledAndFailsOnAReadError) {
    Bytes stream;
    for (int i = 0; i < 20; ++i) stream = fixtures::Concatenated(std::move(stream), Media("noise48.ac3"));
    stream = fixtures::WithByteFlipped(stream, 3 * 1536 + 600);
    engine::MemorySource memory(stream);
    const engine::OpenResult opened = engine::OpenSourceFrom(memory, "long");
    ASSERT_TRUE(opened.source);
    const engine::Source& source = *opened.source;
    const engine::CheckReport report = engine::CheckStream(source, memory);
    ASSERT_EQ(report.problems.size(), 1u);
    TempFolder folder;
    {
        SCOPED_TRACE("to the end");
        engine::SourceAccess access(source, memory);
        RecordedProgress progress;
        const engine::RepairPlan plan = engine::PlanRepair(source, access.reader(), report, folder / "out", &progress);
        EXPECT_EQ(plan.planned.error, PlanError::None);
        ASSERT_GE(progress.calls.size(), 3u);
        EXPECT_EQ(progress.calls.back(), std::make_pair(memory.Size(), memory.Size()));
        for (std::size_t i = 1; i < progress.calls.size(); ++i) EXPECT_GT(progress.calls[i].first, progress.calls[i - 1].first);
    }
    {
        SCOPED_TRACE("cancelled at the second report");
        engine::SourceAccess access(source, memory);
        std::atomic<bool> cancel{false};
        RecordedProgress progress;
        progress.cancel = &cancel;
        progress.cancelAt = 2;
        const engine::RepairPlan plan =
            engine::PlanRepair(source, access.reader(), report, folder / "out", &progress, &cancel);
        EXPECT_EQ(plan.planned.error, PlanError::Cancelled);
        EXPECT_LT(progress.calls.back().first, memory.Size());
        EXPECT_TRUE(plan.planned.plan.outputs.empty());
    }
    {
        SCOPED_TRACE("a read error half way");
        FailingSource failing(stream, 6 << 20);
        engine::SourceAccess access(source, failing);
        const engine::RepairPlan plan = engine::PlanRepair(source, access.reader(), report, folder / "out");
        EXPECT_EQ(plan.planned.error, PlanError::SourceReadFailed);
        EXPECT_TRUE(plan.planned.plan.outputs.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The bytes a plan's output holds, made in memory.
Bytes Assemble(const Bytes& source, const engine::PlannedOutput& output) {
    Bytes bytes;
    for (const engine::Piece& piece : output.pieces) {
        if (piece.IsRepeated()) {
            for (std::int64_t i = 0; i < piece.repeat; ++i)
                bytes.insert(bytes.end(), piece.pattern->begin(), piece.pattern->end());
        } else if (piece.IsMade()) {
            bytes.insert(bytes.end(), piece.made.begin(), piece.made.end());
        } else {
            const Bytes range = Slice(source, static_cast<std::size_t>(piece.begin), static_cast<std::size_t>(piece.end));
            bytes.insert(bytes.end(), range.begin(), range.end());
        }
    }
    return bytes;
}

// Damage of every kind at random places, several at a time, in streams of
// every kind and in streams joined: each repaired copy passes the check but
// for changes, and lasts the source's duration and the time given back.
TEST(RepairTest, RandomDamageIsRepairedIntoACopyThatPassesTheCheck) {
    const std::vector<Bytes> streams = {Media("noise48.ac3"), Media("noise44.ac3"), Media("noise48.ec3"),
                                        Media("noise44.ec3"), Media("noise51.ec3"), Dependent()};
    std::mt19937 random(20240611);
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    TempFolder folder;
    int repaired = 0;
    for (int round = 0; round < 150; ++round) {
        Bytes bytes = streams[below(streams.size())];
        if (below(3) == 0) bytes = fixtures::Concatenated(std::move(bytes), streams[below(streams.size())]);
        std::string damage;
        for (std::size_t d = 0, count = 1 + below(6); d < count; ++d) {
            const std::size_t at = 2000 + below(bytes.size() - 4000);
            switch (below(5)) {
            case 0: bytes = fixtures::WithByteFlipped(bytes, at); damage += "flip "; break;
            case 1: bytes = fixtures::WithoutBytes(bytes, at, 1 + below(1500)); damage += "cut "; break;
            case 2: {
                Bytes junk(1 + below(3000));
                for (std::uint8_t& b : junk) b = static_cast<std::uint8_t>(random());
                bytes = fixtures::WithInserted(bytes, at, junk);
                damage += "junk ";
                break;
            }
            case 3: bytes = fixtures::TruncatedTo(bytes, bytes.size() - 1 - below(1000)); damage += "end "; break;
            default:
                for (std::size_t k = 0, n = 1 + below(500); k < n; ++k) bytes[at + k] = static_cast<std::uint8_t>(random());
                damage += "overwrite ";
            }
        }
        SCOPED_TRACE("round " + std::to_string(round) + ": " + damage);
        engine::MemorySource memory(bytes);
        const engine::OpenResult opened = engine::OpenSourceFrom(memory, "damaged");
        if (!opened.source) continue;
        const engine::CheckReport report = engine::CheckStream(*opened.source, memory);
        ASSERT_EQ(report.status, engine::CheckReport::Status::Done);
        if (!engine::NeedsRepair(report)) continue;
        engine::SourceAccess access(*opened.source, memory);
        const engine::RepairPlan plan = engine::PlanRepair(*opened.source, access.reader(), report, folder / "out");
        ASSERT_EQ(plan.planned.error, PlanError::None);
        ++repaired;

        engine::MemorySource copyBytes(Assemble(bytes, plan.planned.plan.outputs.at(0)));
        const engine::OpenResult copy = engine::OpenSourceFrom(copyBytes, "repaired");
        ASSERT_TRUE(copy.source);
        const engine::CheckReport again = engine::CheckStream(*copy.source, copyBytes);
        for (const engine::StreamProblem& problem : again.problems)
            EXPECT_EQ(problem.kind, Kind::Change) << engine::ProblemKindName(problem.kind) << " at " << problem.offset;
        EXPECT_EQ(again.units, plan.units);
        EXPECT_EQ(again.units, opened.source->unitCount());
        EXPECT_EQ(copy.source->durationTicks(), opened.source->durationTicks());
        EXPECT_EQ(copy.source->durationTicks(), plan.durationTicks);
    }
    // Most rounds leave something to repair.
    EXPECT_GT(repaired, 100);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Many damaged units, one silent unit in memory.
TEST(RepairTest, SilentUnitsAlikeAreHeldOnce) {
    Bytes stream = Media("noise48.ac3");
    for (std::size_t unit = 10; unit < 400; unit += 3) stream = fixtures::WithByteFlipped(stream, unit * 1536 + 800);
    TempFolder folder;
    fixtures::WriteFile(folder / "damaged", stream);
    const auto source = Open(folder / "damaged");
    ASSERT_TRUE(source);
    engine::SourceAccess access(*source);
    const engine::RepairPlan plan = engine::PlanRepair(*source, access.reader(), Check(*source), folder / "out");
    ASSERT_EQ(plan.planned.error, PlanError::None);
    EXPECT_EQ(plan.repairs.size(), 130u);
    std::set<const Bytes*> patterns;
    for (const engine::Piece& piece : plan.planned.plan.outputs.at(0).pieces)
        if (piece.IsMade()) patterns.insert(piece.pattern.get());
    EXPECT_EQ(patterns.size(), 1u);
    EXPECT_EQ(plan.planned.plan.outputs.at(0).Size(), static_cast<std::int64_t>(stream.size()));
}

TEST(RepairTest, TheRepairedCopyIsOfferedUnderTheSourcesNameAndExtension) {
    const struct {
        engine::Syntax syntax;
        const char* source;
        const char* name;
    } cases[] = {
        {engine::Syntax::Ac3, "/music/film.ac3", "film_repaired.ac3"},
        {engine::Syntax::Eac3, "/music/film.EC3", "film_repaired.EC3"},
        {engine::Syntax::Eac3, "film.eac3", "film_repaired.eac3"},
        {engine::Syntax::Ac3, "/a.b/capture", "capture_repaired.ac3"},
        {engine::Syntax::Eac3, "capture", "capture_repaired.ec3"},
        {engine::Syntax::Ac3, "/music/film.2024.ac3", "film.2024_repaired.ac3"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::RepairedFileName(c.syntax, c.source), c.name) << c.source;
}

}  // namespace
