// quorvane-cli on the sources people cut: TV captures whose rate changes at
// every ad break, recordings joined, and such captures damaged. What info
// says, which bytes cut, split and delay write, and the frames and time each
// reports, all held to the byte-by-byte walk of the source; and what each
// reports held to the byte-by-byte walk of what it wrote. Then files of
// stray frames, refused by every command, and damaged streams, which open.
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include <nlohmann/json.hpp>

#include "../unit/CaptureFixtures.h"
#include "CliHarness.h"

namespace clitest {
namespace {

using fixtures::CaptureCase;
using fixtures::CaptureFormat;
using fixtures::Clock;
using fixtures::Reference;
using nlohmann::json;

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

std::string AsString(const fixtures::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::int64_t Ticks(double seconds) { return std::llround(seconds * 1000) * engine::kTicksPerMillisecond; }

std::string Frames(std::size_t count) { return std::to_string(count) + (count == 1 ? " frame, " : " frames, "); }

// "N frames, HH:MM:SS.mmm" of an output of units [first, last).
std::string Describe(const Reference& ref, std::size_t first, std::size_t last) {
    return Frames(last - first) + Clock(ref.Tick(last) - ref.Tick(first));
}

// What the output says of itself when walked on its own: the frames a job
// reports must be the frames it wrote.
void ExpectWalkOfOutput(const std::string& written, std::size_t units, std::int64_t ticks) {
    const fixtures::BruteForceWalk walk = fixtures::WalkByBytes(fixtures::Bytes(written.begin(), written.end()));
    EXPECT_EQ(walk.units.size(), units);
    EXPECT_EQ(walk.durationTicks, ticks);
}

using CaptureParam = std::tuple<const CaptureFormat*, const CaptureCase*>;

class CliCaptureTest : public CliTest, public ::testing::WithParamInterface<CaptureParam> {
protected:
    void SetUp() override {
        CliTest::SetUp();
        format_ = std::get<0>(GetParam());
        capture_ = std::get<1>(GetParam());
        bytes_ = fixtures::BuildCapture(*capture_, *format_);
        ASSERT_FALSE(bytes_.empty());
        ref_ = std::make_unique<Reference>(bytes_);
        // The damage is what the case meant it to be.
        ASSERT_EQ(ref_->Units(), fixtures::UnitsOf(*capture_));
        path_ = Work(std::string("capture") + format_->extension).string();
        WriteBytes(path_, AsString(bytes_));
    }

    // Runs a split into a folder of its own and checks every part against
    // the units `bounds` gives for each (first unit, last unit), and each
    // line the split printed.
    void ExpectSplit(const std::vector<std::string>& how, const std::vector<std::size_t>& bounds) {
        const std::string name = how[0].substr(2) + "-" + how[1];
        const fs::path dir = Work(name);
        fs::create_directory(dir);
        std::vector<std::string> args{"split", path_};
        args.insert(args.end(), how.begin(), how.end());
        args.insert(args.end(), {"-d", dir.string()});
        const Result result = Run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> names = Names(dir);
        ASSERT_EQ(names.size() + 1, bounds.size());
        std::string joined, lines;
        for (std::size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE(name + " part " + std::to_string(k));
            const std::string written = ReadBytes(dir / names[k]);
            EXPECT_TRUE(written == ref_->OutputOf(bounds[k], bounds[k + 1]));
            ExpectWalkOfOutput(written, bounds[k + 1] - bounds[k], ref_->Tick(bounds[k + 1]) - ref_->Tick(bounds[k]));
            joined += written;
            lines += "wrote " + (dir / names[k]).string() + ": " + Describe(*ref_, bounds[k], bounds[k + 1]) + "\n";
        }
        EXPECT_EQ(result.out, lines);
        EXPECT_TRUE(joined == AsString(bytes_));
    }

    const CaptureFormat* format_ = nullptr;
    const CaptureCase* capture_ = nullptr;
    fixtures::Bytes bytes_;
    std::unique_ptr<Reference> ref_;
    std::string path_;
};

// The problems line as info words it, from the kinds the case holds.
std::string ProblemsLine(const CaptureCase& capture, const std::string& path) {
    using Kind = fixtures::Kind;
    if (capture.problems.empty()) return "  problems     0\n";
    std::map<Kind, std::size_t> counts;
    for (const Kind kind : capture.problems) ++counts[kind];
    const struct {
        Kind kind;
        const char* one;
        const char* many;
    } words[] = {{Kind::Junk, "stretch of junk", "stretches of junk"},
                 {Kind::Short, "frame cut short", "frames cut short"},
                 {Kind::Damaged, "damaged frame", "damaged frames"},
                 {Kind::Change, "change of stream", "changes of stream"}};
    std::string named;
    for (const auto& w : words) {
        const std::size_t count = counts[w.kind];
        if (count > 0) named += (named.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? w.one : w.many);
    }
    return "  problems     " + std::to_string(capture.problems.size()) + " (" + named + "; run quorvane-cli check " +
           path + " for the list)\n";
}

TEST_P(CliCaptureTest, InfoSaysWhatTheWalkFound) {
    const Result result = Run({"info", "--json", path_});
    ASSERT_EQ(result.status, 0) << result.err;
    const json info = json::parse(result.out);
    EXPECT_EQ(info["frames"], ref_->Units());
    EXPECT_DOUBLE_EQ(info["duration"].get<double>(),
                     static_cast<double>(ref_->walk().durationTicks) / engine::kTicksPerSecond);
    EXPECT_EQ(info["first_frame_offset"], ref_->Leading());
    EXPECT_EQ(info["size"], ref_->Size());
    EXPECT_EQ(info["problems"], capture_->problems.size());
    // Damaged frames keep their time: they are among the frames counted.
    EXPECT_EQ(info["damaged_frames"], std::count_if(capture_->problems.begin(), capture_->problems.end(), [](fixtures::Kind kind) {
                  return kind == fixtures::Kind::Damaged || kind == fixtures::Kind::Short;
              }));

    const Result text = Run({"info", path_});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const std::string& line :
         {"  frames       " + std::to_string(ref_->Units()) + "\n",
          "  duration     " + Clock(ref_->walk().durationTicks) + "\n", ProblemsLine(*capture_, path_)})
        EXPECT_TRUE(Contains(text.out, line)) << line << " in\n" << text.out;
}

TEST_P(CliCaptureTest, CutWritesAndReportsTheFramesOfItsTimes) {
    const std::string end = Clock(ref_->walk().durationTicks);
    const std::pair<std::string, std::string> ranges[] = {
        // Frame 312 holds both 10 s and 10.01 s; 10.02 s is in frame 313.
        {"0", "10"}, {"0", "10.01"}, {"0", "10.02"}, {"10.01", "35"}, {"17.3", "37.015"}, {"30", end},
    };
    std::map<std::string, std::string> reportOfBytes;
    std::vector<std::string> written;
    int n = 0;
    for (const auto& [from, to] : ranges) {
        SCOPED_TRACE(from + " to " + to);
        const std::size_t first = ref_->UnitOfTime(Ticks(std::stod(from)));
        const std::size_t last = to == end ? ref_->Units() : ref_->UnitOfTime(Ticks(std::stod(to)));
        const std::string out = Work("cut" + std::to_string(n++)).string();
        const Result result = Run({"cut", path_, "--from", from, "--to", to, "-o", out});
        ASSERT_EQ(result.status, 0) << result.err;
        written.push_back(ReadBytes(out));
        EXPECT_TRUE(written.back() == ref_->OutputOf(first, last));
        EXPECT_EQ(result.out, "wrote " + out + ": " + Describe(*ref_, first, last) + "\n");
        ExpectWalkOfOutput(written.back(), last - first, ref_->Tick(last) - ref_->Tick(first));
        // Cuts that wrote the same bytes say the same of them.
        const std::string report = result.out.substr(result.out.find(": "));
        const auto [same, added] = reportOfBytes.emplace(written.back(), report);
        EXPECT_EQ(same->second, report);
    }
    EXPECT_TRUE(written[0] == written[1]);
    EXPECT_FALSE(written[1] == written[2]);
}

TEST_P(CliCaptureTest, SplitEveryTimeWritesAndReportsThePartsOfItsTimes) {
    for (const double seconds : {10.0, 7.5}) {
        std::vector<std::size_t> bounds{0};
        const std::int64_t every = Ticks(seconds);
        for (std::int64_t at = every; at < ref_->walk().durationTicks; at += every)
            bounds.push_back(ref_->UnitOfTime(at));
        bounds.push_back(ref_->Units());
        ExpectSplit({"--every", seconds == 10.0 ? "10" : "7.5"}, bounds);
    }
}

TEST_P(CliCaptureTest, SplitIntoPartsWritesAndReportsThePartsOfItsBytes) {
    for (const int count : {3, 7}) {
        std::vector<std::size_t> bounds{0};
        for (int k = 1; k < count; ++k) bounds.push_back(ref_->UnitOfByte(ref_->Size() * k / count));
        bounds.push_back(ref_->Units());
        ExpectSplit({"--parts", std::to_string(count)}, bounds);
    }
}

// 19.2 s is 600 frames of 32 ms: the delay drops them, and says so.
TEST_P(CliCaptureTest, DelayEarlierDropsAndReportsWholeFrames) {
    const std::string out = Work("earlier").string();
    const Result result = Run({"delay", path_, "--by=-19.2s", "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string written = ReadBytes(out);
    const std::size_t dropped = 600;
    EXPECT_TRUE(written == ref_->OutputOf(dropped, ref_->Units()));
    EXPECT_EQ(result.out, "wrote " + out + ": " + Describe(*ref_, dropped, ref_->Units()) + "; the first " +
                              std::to_string(dropped) + " frames (" + Clock(ref_->Tick(dropped)) + ") dropped\n");
    ExpectWalkOfOutput(written, ref_->Units() - dropped, ref_->walk().durationTicks - ref_->Tick(dropped));
}

std::vector<CaptureParam> AllCaptures() {
    std::vector<CaptureParam> params;
    for (const CaptureFormat& format : fixtures::kCaptureFormats)
        for (const CaptureCase& capture : fixtures::CaptureCases()) params.emplace_back(&format, &capture);
    return params;
}

INSTANTIATE_TEST_SUITE_P(Captures, CliCaptureTest, ::testing::ValuesIn(AllCaptures()),
                         [](const ::testing::TestParamInfo<CaptureParam>& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
                         });

// --- stray frames and heavy damage ------------------------------------------

TEST_F(CliTest, StrayFramesAreRefusedByEveryCommandAndDamagedStreamsOpen) {
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    const std::string out = Work("out.ac3").string();
    for (const fixtures::StrayCase& c : fixtures::StrayCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = Work(std::string(c.name) + ".ac3").string();
        fixtures::WriteSparse(path, c);
        if (!c.opens) {
            const std::vector<std::string> commands[] = {
                {"info", path},
                {"info", "--json", path},
                {"check", path},
                {"cut", path, "--from", "0", "--to", "1", "-o", out},
                {"split", path, "--parts", "2", "-d", dir.string()},
                {"delay", path, "--by", "-1s", "-o", out},
            };
            for (const std::vector<std::string>& args : commands) {
                SCOPED_TRACE(args[0]);
                const Result result = Run(args);
                EXPECT_EQ(result.status, args[0] == "check" ? 2 : 1);  // check: trouble
                EXPECT_EQ(result.err, "quorvane-cli: " + path +
                                          ": not an AC3 or E-AC3 stream: most of it lies between stray frames, "
                                          "not in a chain of them\n");
                EXPECT_EQ(result.out, "");
            }
            EXPECT_FALSE(fs::exists(out));
            EXPECT_TRUE(fs::is_empty(dir));
            continue;
        }
        const fixtures::Bytes bytes = fixtures::BytesOf(c);
        const Reference ref(bytes);
        const Result info = Run({"info", "--json", path});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(json::parse(info.out)["frames"], ref.Units());
        EXPECT_GT(json::parse(info.out)["problems"].get<int>(), 0);
        // A cut of its first second is the bytes of the frames it holds.
        const std::size_t last = ref.UnitOfTime(Ticks(1));
        const Result cut = Run({"cut", path, "--from", "0", "--to", "1", "-o", out, "--force"});
        ASSERT_EQ(cut.status, 0) << cut.err;
        EXPECT_TRUE(ReadBytes(out) == ref.OutputOf(0, last));
        EXPECT_EQ(cut.out, "wrote " + out + ": " + Describe(ref, 0, last) + "\n");
        fs::remove(out);
    }
}

}  // namespace
}  // namespace clitest
