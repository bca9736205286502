// Joins of whole files: planned and written, held byte for byte to the
// files joined; the parts of a split join into their source; sources that
// differ or end in a frame cut off are refused unless forced; the writer
// keeps every rule for the other files it reads: never written onto, also
// through a link, and refused when they changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "../unit/CaptureFixtures.h"
#include "engine/JobPlanner.h"
#include "engine/JoinPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/Source.h"

namespace {

using engine::PlanError;
using fixtures::Bytes;

// Reads the whole file in binary mode. A path that cannot be opened yields an empty string, so a
// missing output simply fails the byte comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Converts bytes to a std::string so that a file's contents can be compared with ReadAll's result
// in one ==.
std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Gives each test its own temporary folder. Files written through Make are opened as engine
// sources, so every test starts from files on disk.
class JoinTest : public ::testing::Test {
protected:
    // Writes `bytes` as `name` in the test's folder and opens it.
    std::shared_ptr<const engine::Source> Make(const std::string& name, const Bytes& bytes) {
        const std::string path = temp_ / name;
        fixtures::WriteFile(path, bytes);
        engine::OpenResult opened = engine::OpenSource(path);
        // EXPECT rather than ASSERT, because an ASSERT cannot return a value. A failed open
        // returns a null source, which the callers check where it matters.
        EXPECT_TRUE(opened.source) << name << ": open error " << static_cast<int>(opened.error);
        return opened.source;
    }
    engine::WriteResult Write(const std::vector<std::shared_ptr<const engine::Source>>& sources,
                              const engine::JobPlan& plan) {
        // Only the first source's path and identity are passed. The writer still reports a change
        // to source 1, as the last test shows, so the other sources reach it through the plan.
        return engine::WritePlan(sources[0]->path(), sources[0]->identity(), plan);
    }

    fixtures::TempFolder temp_;
};

TEST_F(JoinTest, WritesEachSourceWholeLaterOnesFromTheirFirstFrame) {
    for (const char* media : {"noise51-448.ac3", "noise51-448.ec3"}) {
        SCOPED_TRACE(media);
        const Bytes a = fixtures::Concatenated(fixtures::Junk(30), fixtures::FramesOfMedia(media, 0, 700));
        const Bytes b = fixtures::Concatenated(fixtures::Junk(100), fixtures::FramesOfMedia(media, 700, 500));
        const Bytes c = fixtures::FramesOfMedia(media, 1200, 300);
        const auto sources = std::vector{Make("a", a), Make("b", b), Make("c", c)};
        const engine::JoinPlan join = engine::PlanJoin(sources, temp_ / "joined", false);
        ASSERT_EQ(join.planned.error, PlanError::None);
        ASSERT_EQ(join.planned.plan.outputs.size(), 1u);
        EXPECT_EQ(join.planned.plan.outputs[0].unitCount, 1500);
        // 700 + 500 + 300 = 1500 frames, each of 1536 samples at 48 kHz, converted to ticks at
        // kTicksPerSecond / 48000 ticks per sample.
        EXPECT_EQ(join.planned.plan.outputs[0].ticks, 1500 * 1536 * (engine::kTicksPerSecond / 48000));
        const engine::WriteResult written = Write(sources, join.planned.plan);
        ASSERT_EQ(written.error, engine::WriteError::None);
        // The junk in front of the first is its leading bytes; the second's
        // would be junk between frames.
        EXPECT_TRUE(ReadAll(temp_ / "joined") ==
                    AsString(a) + AsString(fixtures::FramesOfMedia(media, 700, 800)));
    }
}

TEST_F(JoinTest, ThePartsOfASplitJoinIntoTheSource) {
    // 64 junk bytes inserted at offset 0 must survive the split and join, so they end up in the
    // first part and come back first.
    const Bytes bytes = fixtures::WithInserted(fixtures::BuildCapture(fixtures::CaptureCases()[1], fixtures::kCaptureFormats[1]),
                                               0, fixtures::Junk(64));
    const auto source = Make("capture.ec3", bytes);
    ASSERT_TRUE(source);
    ::mkdir((temp_ / "parts").c_str(), 0755);
    const engine::PlanResult split = engine::PlanEqualParts(*source, 3, temp_ / "parts");
    ASSERT_EQ(split.error, PlanError::None);
    ASSERT_EQ(engine::WritePlan(source->path(), source->identity(), split.plan).error, engine::WriteError::None);
    std::vector<std::shared_ptr<const engine::Source>> parts;
    // Parts are opened in the plan's output order, so the join puts them back in split order.
    for (const engine::PlannedOutput& output : split.plan.outputs) parts.push_back(engine::OpenSource(output.path).source);
    const engine::JoinPlan join = engine::PlanJoin(parts, temp_ / "joined.ec3", false);
    ASSERT_EQ(join.planned.error, PlanError::None);
    ASSERT_EQ(Write(parts, join.planned.plan).error, engine::WriteError::None);
    EXPECT_TRUE(ReadAll(temp_ / "joined.ec3") == AsString(bytes));
}

TEST_F(JoinTest, RefusesSourcesThatDifferOrEndCutOffUnlessForced) {
    const Bytes surround = fixtures::FramesOfMedia("noise51-448.ac3", 0, 100);
    const Bytes stereo = fixtures::FramesOfMedia("noise20-192.ac3", 0, 100);
    const Bytes surroundEac3 = fixtures::FramesOfMedia("noise51-448.ec3", 0, 100);
    // Removing the last 500 bytes leaves the final frame incomplete.
    const Bytes cutOff = fixtures::TruncatedTo(surround, surround.size() - 500);
    const struct {
        const char* name;
        std::vector<const Bytes*> files;
        PlanError error;
        // The index of the first source that is refused, and that the plan reports.
        std::size_t source;
    } cases[] = {
        {"layout and rate", {&surround, &stereo}, PlanError::SourcesDiffer, 1},
        {"format", {&surround, &surround, &surroundEac3}, PlanError::SourcesDiffer, 2},
        {"last frame cut off, first", {&cutOff, &surround}, PlanError::SourceTruncated, 0},
        {"last frame cut off, last", {&surround, &cutOff}, PlanError::SourceTruncated, 1},
    };
    // Runs across all cases, so every input and output gets a distinct name in the shared folder.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<const engine::Source>> sources;
        std::string expected;
        for (const Bytes* file : c.files) {
            sources.push_back(Make("in" + std::to_string(n++), *file));
            expected += AsString(*file);
        }
        const std::string out = temp_ / ("out" + std::to_string(n));
        const engine::JoinPlan refused = engine::PlanJoin(sources, out, false);
        EXPECT_EQ(refused.planned.error, c.error);
        EXPECT_EQ(refused.source, c.source);
        // A refused plan has no outputs, so nothing could be written from it.
        EXPECT_TRUE(refused.planned.plan.outputs.empty());
        const engine::JoinPlan forced = engine::PlanJoin(sources, out, true);
        ASSERT_EQ(forced.planned.error, PlanError::None);
        ASSERT_EQ(Write(sources, forced.planned.plan).error, engine::WriteError::None);
        // When forced, each source is written whole, cut-off tail included, and the output is
        // their plain concatenation.
        EXPECT_TRUE(ReadAll(out) == expected);
    }
}

TEST_F(JoinTest, NeverWritesOntoAnySourceAndRefusesOneThatChanged) {
    const Bytes a = fixtures::FramesOfMedia("noise20-192.ac3", 0, 200);
    const Bytes b = fixtures::FramesOfMedia("noise20-192.ac3", 200, 200);
    const auto sources = std::vector{Make("a.ac3", a), Make("b.ac3", b)};
    // The second source, by name and through a link: the planner refuses,
    // and so does the writer when given such a plan all the same.
    ASSERT_EQ(::symlink((temp_ / "b.ac3").c_str(), (temp_ / "link.ac3").c_str()), 0);
    for (const char* name : {"b.ac3", "link.ac3"}) {
        SCOPED_TRACE(name);
        // The refusal holds even when forced, whether the output names the source directly or
        // through a symbolic link.
        const engine::JoinPlan join = engine::PlanJoin(sources, temp_ / name, true);
        EXPECT_EQ(join.planned.error, PlanError::OutputIsSource);
        EXPECT_EQ(join.source, 1u);
        engine::JoinPlan unchecked = engine::PlanJoin(sources, temp_ / "elsewhere.ac3", true);
        // The plan is redirected after planning to get past the planner's check, so the writer's
        // own check is what is tested here.
        unchecked.planned.plan.outputs[0].path = temp_ / name;
        const engine::WriteResult written = Write(sources, unchecked.planned.plan);
        EXPECT_EQ(written.error, engine::WriteError::OutputIsSource);
        // After either refusal, b must still hold exactly its original bytes.
        EXPECT_TRUE(ReadAll(temp_ / "b.ac3") == AsString(b));
    }
    // Not a regular file.
    ASSERT_EQ(::mkfifo((temp_ / "fifo").c_str(), 0600), 0);
    // Also refused when forced, before anything would be written into the FIFO.
    EXPECT_EQ(engine::PlanJoin(sources, temp_ / "fifo", true).planned.error, PlanError::OutputNotRegular);

    // The second source rewritten after it was opened: nothing is written.
    const engine::JoinPlan join = engine::PlanJoin(sources, temp_ / "joined.ac3", false);
    ASSERT_EQ(join.planned.error, PlanError::None);
    // Rewrites b with 300 frames instead of 200 after it was opened and planned.
    fixtures::WriteFile(temp_ / "b.ac3", fixtures::FramesOfMedia("noise20-192.ac3", 0, 300));
    const engine::WriteResult written = Write(sources, join.planned.plan);
    EXPECT_EQ(written.error, engine::WriteError::SourceChanged);
    EXPECT_EQ(written.failedSource, 1u);
    // No output file may exist at all after the refusal, not even an empty or partial one.
    EXPECT_FALSE(std::ifstream(temp_ / "joined.ac3").good());
}

}  // namespace
