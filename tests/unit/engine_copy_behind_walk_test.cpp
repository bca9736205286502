// Outputs copied while the source is walked: the drafts the writer finishes
// hold exactly what the plan made from the whole walk says, whatever the
// drafts held; a walk that fails, is stopped or finds its source changed
// leaves no file at all.
#include <gtest/gtest.h>

#include "StreamFixtures.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/CopyBehindWalk.h"
#include "engine/JobPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/SegmentPlanner.h"
#include "engine/Source.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using engine::StatedBound;
using engine::StatedOutput;
using test::TempFolder;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// `copies` of a file of the test media one after the other, `lead` bytes
// that hold no frame in front: sources of several MiB, so that the walk
// reports its units several times on the way.
std::string MakeSource(const TempFolder& folder, const std::string& media, int copies, std::size_t lead) {
    const Bytes stream = fixtures::ReadMedia(media);
    Bytes bytes(lead, 0);
    for (int i = 0; i < copies; ++i) bytes.insert(bytes.end(), stream.begin(), stream.end());
    const std::string path = folder / ("source" + fs::path(media).extension().string());
    fixtures::WriteFile(path, bytes);
    return path;
}

// The bytes `output` should hold, from the plan's ranges of the source.
Bytes Expected(const Bytes& source, const engine::PlannedOutput& output) {
    Bytes bytes;
    for (const engine::Piece& piece : output.pieces)
        bytes.insert(bytes.end(), source.begin() + piece.begin, source.begin() + piece.end);
    return bytes;
}

// What a job states before the walk, and the plan made after it.
struct Job {
    const char* name;
    const char* media;
    int copies;
    std::size_t lead;
    std::function<std::vector<StatedOutput>(const std::string& folder)> stated;
    std::function<engine::PlanResult(const engine::Source&, const std::string& folder)> plan;
};

constexpr std::int64_t kSecond = engine::kTicksPerSecond;

std::vector<StatedOutput> EqualParts(const std::string& folder, int count) {
    std::vector<StatedOutput> parts;
    for (int k = 0; k < count; ++k)
        parts.push_back({folder + "/part" + std::to_string(k),
                         {{StatedBound::Share(k, count),
                           k + 1 == count ? StatedBound::End() : StatedBound::Share(k + 1, count)}}});
    return parts;
}

// Ranges, listed out of order, the first from the start and the last to
// the end of the source.
const std::vector<std::pair<std::int64_t, std::int64_t>> kRanges = {
    {100 * kSecond + kSecond / 3, 150 * kSecond}, {0, 20 * kSecond}, {40 * kSecond, 41 * kSecond}, {200 * kSecond, std::int64_t{1} << 50}};

std::vector<StatedOutput> StatedRanges(const std::string& folder, bool each) {
    std::vector<StatedOutput> outputs;
    for (std::size_t i = 0; i < kRanges.size(); ++i) {
        const StatedOutput::Range range{StatedBound::Tick(kRanges[i].first),
                                        StatedBound::Tick(kRanges[i].second)};
        if (!each && !outputs.empty())
            outputs.back().ranges.push_back(range);
        else
            outputs.push_back({folder + "/range" + std::to_string(i), {range}});
    }
    return outputs;
}

engine::PlanResult PlanRanges(const engine::Source& source, const std::string& folder, bool each) {
    engine::SegmentJob job;
    for (const auto& [start, end] : kRanges) job.segments.push_back({start, std::min(end, source.durationTicks()), {}});
    job.each = each;
    job.outputPath = folder + "/joined.ac3";
    job.folder = folder;
    return engine::PlanSegments(source, job).planned;
}

const Job kJobs[] = {
    {"three parts of AC3", "noise48.ac3", 20, 0, [](const std::string& f) { return EqualParts(f, 3); },
     [](const engine::Source& s, const std::string& f) { return engine::PlanEqualParts(s, 3, f); }},
    {"five parts of E-AC3 5.1 after leading bytes", "noise51-448.ec3", 6, 777,
     [](const std::string& f) { return EqualParts(f, 5); },
     [](const engine::Source& s, const std::string& f) { return engine::PlanEqualParts(s, 5, f); }},
    {"ranges joined, leading bytes once", "noise51-448.ac3", 6, 1000,
     [](const std::string& f) { return StatedRanges(f, false); },
     [](const engine::Source& s, const std::string& f) { return PlanRanges(s, f, false); }},
    {"ranges each on its own", "noise20-384.ac3", 20, 0, [](const std::string& f) { return StatedRanges(f, true); },
     [](const engine::Source& s, const std::string& f) { return PlanRanges(s, f, true); }},
};

class CopyBehindWalkJob : public testing::TestWithParam<Job> {};

TEST_P(CopyBehindWalkJob, OutputsAreThoseOfThePlan) {
    const Job& job = GetParam();
    TempFolder work;
    const std::string path = MakeSource(work, job.media, job.copies, job.lead);
    const std::string out = work / "out";
    fs::create_directory(out);

    engine::CopyBehindWalk copying(path, job.stated(out));
    const engine::OpenResult opened = engine::OpenSource(path, &copying);
    ASSERT_TRUE(opened.source) << static_cast<int>(opened.error);
    engine::OutputDrafts drafts = copying.TakeDrafts(opened.source->identity());
    const engine::PlanResult planned = job.plan(*opened.source, out);
    ASSERT_EQ(planned.error, engine::PlanError::None);
    // The walk made every output but the last final, and the drafts were
    // finished before they were taken: the writer has only the last to add to.
    ASSERT_EQ(drafts.size(), planned.plan.outputs.size());
    for (std::size_t i = 0; i + 1 < drafts.size(); ++i) {
        ASSERT_TRUE(drafts[i]) << i;
        std::int64_t bytes = 0;
        for (const engine::Piece& piece : planned.plan.outputs[i].pieces) bytes += piece.end - piece.begin;
        EXPECT_EQ(drafts[i]->Size(), bytes) << i;
    }

    const engine::WriteResult result =
        engine::WritePlan(path, opened.source->identity(), planned.plan, nullptr, nullptr, &drafts);
    ASSERT_EQ(result.error, engine::WriteError::None);
    drafts.clear();
    const Bytes source = ReadAll(path);
    std::vector<std::string> names;
    for (const engine::PlannedOutput& output : planned.plan.outputs) {
        EXPECT_TRUE(ReadAll(output.path) == Expected(source, output)) << output.path;
        names.push_back(fs::path(output.path).filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(out), names);  // no draft left beside them
}

INSTANTIATE_TEST_SUITE_P(Jobs, CopyBehindWalkJob, testing::ValuesIn(kJobs),
                         [](const testing::TestParamInfo<Job>& info) {
                             std::string name = info.param.name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// Told of the walk after the drafts are: does `act` once, at the first
// report past `after` bytes.
class ActDuringWalk : public engine::WalkProgress {
public:
    ActDuringWalk(std::int64_t after, std::function<void()> act) : after_(after), act_(std::move(act)) {}
    void OnWalked(std::int64_t done, std::int64_t /*total*/) override {
        if (done < after_ || !act_) return;
        act_();
        act_ = nullptr;
    }

private:
    std::int64_t after_;
    std::function<void()> act_;
};

TEST(CopyBehindWalk, AWalkThatFailsOrIsStoppedLeavesNoFile) {
    std::atomic<bool> cancel{false};
    const struct {
        const char* name;
        std::function<void(const std::string& source)> act;
        engine::OpenError error;
    } cases[] = {
        {"stopped", [&](const std::string&) { cancel = true; }, engine::OpenError::Cancelled},
        {"the source cut short under it", [](const std::string& source) { ASSERT_EQ(::truncate(source.c_str(), 9 << 20), 0); },
         engine::OpenError::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cancel = false;
        TempFolder work;
        const std::string path = MakeSource(work, "noise48.ac3", 40, 0);  // 24 MiB
        const std::string out = work / "out";
        fs::create_directory(out);
        // The first two parts are final, and copied, long before the end.
        ActDuringWalk act(20 << 20, [&] {
            c.act(path);
        });
        {
            engine::CopyBehindWalk copying(path, EqualParts(out, 6), &act);
            const engine::OpenResult opened = engine::OpenSource(path, &copying, &cancel);
            EXPECT_EQ(opened.error, c.error);
            EXPECT_FALSE(opened.source);
        }
        EXPECT_TRUE(Names(out).empty());
    }
}

TEST(CopyBehindWalk, ASourceChangedAfterPartsWereCopiedGivesNoDraftAndNoOutput) {
    TempFolder work;
    const std::string path = MakeSource(work, "noise48.ac3", 40, 0);
    const std::string out = work / "out";
    fs::create_directory(out);
    engine::CopyBehindWalk copying(path, EqualParts(out, 3));
    const engine::OpenResult opened = engine::OpenSource(path, &copying);
    ASSERT_TRUE(opened.source);
    // Rewritten in place once walked: the same size, a later time.
    {
        std::fstream rewrite(path, std::ios::binary | std::ios::in | std::ios::out);
        rewrite.seekp(100);
        rewrite.put('\x55');
    }
    struct timespec later[2] = {{0, UTIME_OMIT}, {opened.source->identity().modifiedNs / 1'000'000'000 + 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);

    engine::OutputDrafts drafts = copying.TakeDrafts(opened.source->identity());
    EXPECT_TRUE(drafts.empty());
    const engine::PlanResult planned = engine::PlanEqualParts(*opened.source, 3, out);
    const engine::WriteResult result =
        engine::WritePlan(path, opened.source->identity(), planned.plan, nullptr, nullptr, &drafts);
    EXPECT_EQ(result.error, engine::WriteError::SourceChanged);
    EXPECT_EQ(result.outputsFinished, 0u);
    EXPECT_TRUE(Names(out).empty());
}

// Drafts made by hand: the writer keeps of each only what the output
// begins with, and writes the rest, whatever the draft held.
TEST(OutputDraft, TheWriterKeepsOnlyWhatTheOutputBeginsWith) {
    using Range = engine::OutputDraft::Range;
    // The output: leading bytes, then two ranges.
    const std::vector<engine::Piece> pieces = {engine::Piece::FromSource(0, 100), engine::Piece::FromSource(5000, 9000),
                                               engine::Piece::FromSource(20000, 30000)};
    const struct {
        const char* name;
        std::vector<Range> draft;
    } cases[] = {
        {"nothing", {}},
        {"a start", {{0, 100}, {5000, 6000}}},
        {"all of it", {{0, 100}, {5000, 9000}, {20000, 30000}}},
        {"more than all of it", {{0, 100}, {5000, 9000}, {20000, 31000}}},
        {"a wrong range after a right one", {{0, 100}, {5000, 8000}, {20000, 25000}}},
        {"another start", {{100, 5000}}},
    };
    TempFolder work;
    Bytes source(40000);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const std::string sourcePath = work / "source.ac3";
    fixtures::WriteFile(sourcePath, source);
    const engine::FileIdentity identity = *engine::IdentityOf(sourcePath);
    const int in = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = work / "out.ac3";
        engine::OutputDrafts drafts;
        drafts.push_back(engine::OutputDraft::Begin(out, identity));
        ASSERT_TRUE(drafts[0]);
        for (const Range& range : c.draft) ASSERT_TRUE(drafts[0]->Append(in, range.begin, range.end));
        engine::JobPlan plan;
        plan.outputs.push_back({out, pieces, 0, 0, -1});
        const engine::WriteResult result = engine::WritePlan(sourcePath, identity, plan, nullptr, nullptr, &drafts);
        ASSERT_EQ(result.error, engine::WriteError::None);
        EXPECT_TRUE(ReadAll(out) == Expected(source, plan.outputs[0]));
        drafts.clear();
        EXPECT_EQ(Names(work.Path()), (std::vector<std::string>{"out.ac3", "source.ac3"}));
        fs::remove(out);
    }
    ::close(in);
}

}  // namespace
