// breaks and cut --breaks on TV captures: the breaks where the stream
// changes, in text, JSON and as an EDL that cut --ranges reads back; the
// programme written without them in one command, byte for byte; the
// silences of a capture that never changes; the lists of other tools with
// what they leave out said; and what is refused.
#include <nlohmann/json.hpp>

#include "../unit/CaptureFixtures.h"
#include "CliHarness.h"
#include "engine/SilentFrames.h"

namespace clitest {
namespace {

using fixtures::Reference;
using nlohmann::json;

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Ticks are the engine's time unit; dividing by kTicksPerSecond gives the seconds the JSON output
// reports.
double Seconds(std::int64_t ticks) { return static_cast<double>(ticks) / engine::kTicksPerSecond; }

const fixtures::CaptureCase& ThreeBreaks() {
    for (const fixtures::CaptureCase& c : fixtures::CaptureCases())
        if (std::string(c.name) == "tv_three_breaks") return c;
    // Thrown from SetUp, this makes gtest report a failure instead of running on another capture.
    throw std::runtime_error("no tv_three_breaks");
}

// The capture's stretches as units: [0, 400) programme, [400, 610) break ...
constexpr std::size_t kEdges[] = {0, 400, 610, 910, 1197, 1697, 1704, 2004};

// Each test builds the three-break capture in memory, keeps a Reference that parses the same
// bytes, and writes it to rec.ac3 in the work folder.
class CliBreaksTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        bytes_ = fixtures::BuildCapture(ThreeBreaks(), {"ac3", ".ac3"});
        ASSERT_FALSE(bytes_.empty());
        ref_ = std::make_unique<Reference>(bytes_);
        // The capture must have exactly 2004 units, or kEdges would not describe it.
        ASSERT_EQ(ref_->Units(), kEdges[7]);
        path_ = Work("rec.ac3").string();
        fixtures::WriteFile(path_, bytes_);
    }
    fixtures::Bytes bytes_;
    std::unique_ptr<Reference> ref_;
    std::string path_;
};

TEST_F(CliBreaksTest, ProposesEachBreakAtItsChangesInTextJsonAndEdl) {
    const Result text = Run({"breaks", path_, "--changes-only"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::size_t breakLines = 0;
    // Searching for a leading newline counts only lines that begin with "break", so other words
    // containing it are not counted.
    for (std::size_t at = 0; (at = text.out.find("\nbreak ", at)) != std::string::npos; ++at) ++breakLines;
    EXPECT_EQ(breakLines, 3u) << text.out;
    EXPECT_TRUE(Contains(text.out, "break    " + fixtures::Clock(ref_->Tick(400)) + " - " +
                                       fixtures::Clock(ref_->Tick(610)) + "  2.0 at 192 kbit/s between 5.1"))
        << text.out;

    const Result out = Run({"breaks", path_, "--json", "--changes-only", "--edl", Work("rec.edl").string()});
    ASSERT_EQ(out.status, 0) << out.err;
    const json result = json::parse(out.out);
    // Exactly three keys: breaks, changes and silences.
    ASSERT_EQ(result.size(), 3u);
    ASSERT_EQ(result["breaks"].size(), 3u);
    ASSERT_EQ(result["changes"].size(), 6u);
    EXPECT_EQ(result["silences"], json::array());
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const json& proposal = result["breaks"][i];
        // Break i spans units kEdges[2i+1] to kEdges[2i+2]; for i = 0 that is units 400 to 610.
        EXPECT_NEAR(proposal["start"].get<double>(), Seconds(ref_->Tick(kEdges[2 * i + 1])), 1e-6);
        EXPECT_NEAR(proposal["end"].get<double>(), Seconds(ref_->Tick(kEdges[2 * i + 2])), 1e-6);
        EXPECT_EQ(proposal["why"], "2.0 at 192 kbit/s between 5.1");
        // Changes alternate: even entries go into a break (5.1 to 2.0), odd entries come back out.
        EXPECT_EQ(result["changes"][2 * i]["from"], "5.1 at 448 kbit/s");
        EXPECT_EQ(result["changes"][2 * i]["to"], "2.0 at 192 kbit/s");
    }
    // 12.8 s over 400 units gives 0.032 s per unit; 610 × 0.032 = 19.52 and 1704 × 0.032 = 54.528,
    // each written with three decimals and the action 3.
    EXPECT_EQ(ReadBytes(Work("rec.edl")), "12.800\t19.520\t3\n29.120\t38.304\t3\n54.304\t54.528\t3\n");

    // The programme without the breaks, in one command, and through the
    // EDL: the programme's units and nothing else.
    const Result cut = Run({"cut", path_, "--breaks", "--invert", "-o", Work("show.ac3").string()});
    ASSERT_EQ(cut.status, 0) << cut.err;
    std::string programme;
    // Stepping by two over the even edges joins units [0,400), [610,910), [1197,1697) and
    // [1704,2004).
    for (std::size_t i = 0; i < 8; i += 2) programme += ref_->OutputOf(kEdges[i], kEdges[i + 1]);
    // Compared with == inside EXPECT_TRUE, so a mismatch reports a failure without printing both
    // byte strings.
    EXPECT_TRUE(ReadBytes(Work("show.ac3")) == programme);
    const Result again =
        Run({"cut", path_, "--ranges", Work("rec.edl").string(), "--invert", "-o", Work("show2.ac3").string()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(ReadBytes(Work("show2.ac3")) == programme);
}

TEST_F(CliBreaksTest, ListsAreNeverWrittenOverWithoutForceNorIntoWhatIsNoFile) {
    WriteBytes(Work("rec.edl"), "kept");
    const Result refused = Run({"breaks", path_, "--changes-only", "--edl", Work("rec.edl").string()});
    // Exit status 1 with the old contents untouched: an existing list is only replaced under
    // --force.
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err, "exists; add --force")) << refused.err;
    EXPECT_EQ(ReadBytes(Work("rec.edl")), "kept");
    const Result forced = Run({"breaks", path_, "--changes-only", "--force", "--csv", Work("rec.edl").string()});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(ReadBytes(Work("rec.edl")).starts_with("start,end,name\n00:00:12.800,00:00:19.520,"));
    fs::create_directory(Work("folder"));
    // --force does not help here: a directory path is refused.
    const Result folder = Run({"breaks", path_, "--changes-only", "--force", "--edl", Work("folder").string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(Contains(folder.err, "not a regular file")) << folder.err;
}

// `count` silent frames like the first frames of a noise stream.
std::string Silence(const std::string& media, std::size_t count) {
    const fixtures::MediaStream& stream = fixtures::NoiseMedia(media);
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        const fixtures::FrameSpan& frame = stream.frames.at(i);
        const engine::SilentFrame silent = engine::MakeSilentFrame(stream.bytes.data() + frame.offset, frame.size);
        out.append(silent.bytes.begin(), silent.bytes.end());
    }
    return out;
}

// Frames first to first + count - 1 of the noise stream, taken unchanged.
std::string Noise(const std::string& media, std::size_t first, std::size_t count) {
    const fixtures::Bytes bytes = fixtures::FramesOfMedia(media, first, count);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(CliBreaksTest, FindsTheSilencesOfACaptureThatNeverChanges) {
    // 5.1 throughout: 300 units of noise, 4 quiet (0.128 s), 200 of noise,
    // 16 silent (0.512 s) and 200 of noise.
    const std::string media = "noise51-448.ac3";
    // By unit: noise 0–300, quiet 300–304, noise 304–504, silence 504–520, noise 520–720.
    WriteBytes(Work("same.ac3"), Noise(media, 0, 300) + Silence(media, 4) + Noise(media, 300, 200) +
                                     Silence(media, 16) + Noise(media, 500, 200));
    const Result out = Run({"breaks", Work("same.ac3").string(), "--json"});
    ASSERT_EQ(out.status, 0) << out.err;
    const json result = json::parse(out.out);
    EXPECT_EQ(result["breaks"], json::array());
    EXPECT_EQ(result["changes"], json::array());
    ASSERT_EQ(result["silences"].size(), 1u) << out.out;
    const double unit = 0.032;
    // 504 × 0.032 = 16.128 s and 520 × 0.032 = 16.64 s, each allowed two units of slack.
    EXPECT_NEAR(result["silences"][0]["start"].get<double>(), 504 * unit, 2 * unit + 1e-9);
    EXPECT_NEAR(result["silences"][0]["end"].get<double>(), 520 * unit, 2 * unit + 1e-9);
    // A shorter silence counts the quiet stretch too; the text says so.
    const Result shorter = Run({"breaks", Work("same.ac3").string(), "--silence", "-50dB,0.05s"});
    ASSERT_EQ(shorter.status, 0) << shorter.err;
    EXPECT_TRUE(Contains(shorter.out, "one stream throughout")) << shorter.out;
    std::size_t silences = 0;
    for (std::size_t at = 0; (at = shorter.out.find("\nsilence ", at)) != std::string::npos; ++at) ++silences;
    EXPECT_EQ(silences, 2u) << shorter.out;
    // cut --breaks has nothing to cut, and says so.
    const Result cut = Run({"cut", Work("same.ac3").string(), "--breaks", "--invert", "-o", Work("o.ac3").string()});
    // Status 1 and no output file: with no change in the stream there is nothing to cut.
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(Contains(cut.err, "no break found")) << cut.err;
    EXPECT_FALSE(fs::exists(Work("o.ac3")));
}

// Each readable list must name 12.8 s to 19.52 s, units 400 to 610. The marks at 25 frames per
// second (12 s + 20 frames) and at 50 (12 s + 40 frames), and frames 320 and 488 of the frame
// list, all come to those times.
TEST_F(CliBreaksTest, ListsOfOtherToolsSayWhatTheyLeaveOut) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::vector<std::string> args;
        int status;
        std::string err;  // in the messages
    };
    const std::vector<Case> cases = {
        {"edl actions", "cuts.edl", "1 2 1\n12.8 19.52 3\n30 31 2\n", {}, 0, "2 entries of other actions skipped"},
        {"odd vdr mark", "marks", "0:00:12.20\n0:00:19.13\n0:00:40.00 alone\n", {}, 0,
         "marks line 3: note: the last mark has no mark to pair with"},
        {"vdr at 50 fps", "marks", "0:00:12.40\n0:00:19.26\n", {"--fps", "50"}, 0, ""},
        {"frame list", "rec.txt", "FILE PROCESSING COMPLETE 1000 FRAMES AT 2500\n----\n320 488\n", {}, 0, ""},
        {"bad line", "cuts.edl", "12.8 19.52 3\n30 3x1 3\n", {}, 1, "cuts.edl line 2: the end \"3x1\" at column 4"},
        {"no format", "cuts", "twelve to nineteen\n", {}, 1, "cuts line 1: fits no list format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Work(c.file), c.text);
        // A leftover from an earlier case would otherwise satisfy the no-output check of a refused
        // case.
        fs::remove(Work("out.ac3"));
        std::vector<std::string> args = {"cut", path_, "--ranges", Work(c.file).string(), "-o", Work("out.ac3").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result result = Run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (!c.err.empty()) {
            EXPECT_TRUE(Contains(result.err, c.err)) << result.err;
        }
        // Every list that reads names 12.8 s to 19.52 s, the first break.
        if (c.status == 0) {
            EXPECT_TRUE(ReadBytes(Work("out.ac3")) == ref_->OutputOf(400, 610));
        } else {
            EXPECT_FALSE(fs::exists(Work("out.ac3")));
        }
    }
}

TEST_F(CliBreaksTest, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"breaks", path_, "--silence", "-50dB"},
        {"breaks", path_, "--silence", "5dB,1s"},
        {"breaks", path_, "--changes-only", "--silence", "-50dB,1s"},
        {"cut", path_, "--breaks", "--range", "1-2", "-o", "x.ac3"},
        {"cut", path_, "--fps", "25", "--range", "1-2", "-o", "x.ac3"},
        {"cut", path_, "--ranges", "marks", "--fps", "0", "-o", "x.ac3"},
    };
    for (const std::vector<std::string>& args : cases) {
        const Result result = Run(args);
        // Status 2 marks arguments refused before any work, apart from the status 1 of refusals
        // met while working; args[2] and args[3] name the case in the failure message.
        EXPECT_EQ(result.status, 2) << args[2] << " " << args[3] << ": " << result.err;
    }
}

}  // namespace
}  // namespace clitest
