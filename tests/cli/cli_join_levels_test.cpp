// quorvane-cli join and levels, end to end: what join writes is the files
// joined, byte for byte, and what it refuses it says and writes nothing;
// levels prints a table or JSON whose silence is -120.
#include <nlohmann/json.hpp>

#include "../unit/CaptureFixtures.h"
#include "CliHarness.h"
#include "engine/SilentFrames.h"

namespace clitest {
namespace {

using nlohmann::json;

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

std::string AsString(const fixtures::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Copies `count` frames of the named media, starting at frame `first`, into a string so the result
// can be compared directly with what ReadBytes returns.
std::string Frames(const char* media, std::size_t first, std::size_t count) {
    return AsString(fixtures::FramesOfMedia(media, first, count));
}

// Joins 600 + 600 + 300 frames into 1500 frames. An AC3 frame holds 1536 samples, which is 32 ms
// at 48 kHz, so 1500 frames × 32 ms gives the reported 00:00:48.000.
TEST_F(CliTest, JoinWritesTheFilesOneAfterTheOther) {
    const std::string a = Work("a.ac3").string(), b = Work("b.ac3").string(), c = Work("c.ac3").string();
    // The second has leading bytes, which would be junk between frames.
    WriteBytes(a, Frames("noise51-448.ac3", 0, 600));
    // The 100 bytes of 'T' ahead of b's frames must not reach the output, since the expected bytes
    // below are the 1500 frames alone.
    WriteBytes(b, std::string(100, 'T') + Frames("noise51-448.ac3", 600, 600));
    WriteBytes(c, Frames("noise51-448.ac3", 1200, 300));
    const std::string out = Work("joined.ac3").string();
    const Result result = Run({"join", a, b, c, "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    // Compared with == rather than EXPECT_EQ, so a failure does not print megabytes of binary.
    EXPECT_TRUE(ReadBytes(out) == Frames("noise51-448.ac3", 0, 1500));
    EXPECT_EQ(result.out, "wrote " + out + ": 1500 frames, 00:00:48.000\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CliTest, JoinRefusesWhatItShouldNotJoinUnlessForced) {
    const std::string surround = Work("surround.ac3").string(), stereo = Work("stereo.ac3").string(),
                      cut = Work("cut.ac3").string(), plus = Work("plus.ec3").string();
    WriteBytes(surround, Frames("noise51-448.ac3", 0, 100));
    WriteBytes(stereo, Frames("noise20-192.ac3", 0, 100));
    WriteBytes(plus, Frames("noise51-448.ec3", 0, 100));
    const std::string whole = Frames("noise51-448.ac3", 100, 100);
    // Drops the last 700 bytes of the hundredth frame, leaving that frame incomplete and the file
    // ending mid-frame.
    WriteBytes(cut, whole.substr(0, whole.size() - 700));
    // The output goes into its own empty directory, so an empty listing shows that a refusal wrote
    // nothing, not even a partial or temporary file.
    const fs::path dir = Work("out");
    fs::create_directory(dir);
    const std::string out = (dir / "out.ac3").string();
    const struct {
        std::vector<std::string> files;
        std::string message;
        bool forceable;
    } cases[] = {
        {{surround, stereo}, stereo + ": is AC3 2.0 at 48000 Hz, not AC3 5.1 at 48000 Hz as " + surround + " is", true},
        {{surround, plus}, plus + ": is E-AC3 5.1 at 48000 Hz, not AC3 5.1", true},
        {{cut, surround}, cut + ": its last frame is cut off", true},
        {{surround, surround, Work("missing.ac3").string()}, Work("missing.ac3").string() + ": cannot open", false},
    };
    // Each case must fail with status 1 and its message and leave the directory empty. Forceable
    // cases then run again with --force and must write exactly the inputs concatenated, byte for
    // byte, including the cut frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args{"join"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        args.insert(args.end(), {"-o", out});
        const Result refused = Run(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(Contains(refused.err, "quorvane-cli: " + c.message)) << refused.err;
        EXPECT_TRUE(Names(dir).empty());
        if (!c.forceable) continue;
        args.push_back("--force");
        const Result forced = Run(args);
        ASSERT_EQ(forced.status, 0) << forced.err;
        std::string expected;
        for (const std::string& file : c.files) expected += ReadBytes(file);
        EXPECT_TRUE(ReadBytes(out) == expected);
        // Removed so the next case's empty-directory check does not see this output.
        fs::remove(out);
    }
    // Never onto a file to join, even with --force, also through a link.
    fs::create_symlink(stereo, Work("link.ac3"));
    // Refused both by path and through the symlink, and the message names the real file for both.
    // The stereo file must keep its original 100 frames.
    for (const std::string& target : {stereo, Work("link.ac3").string()}) {
        const Result onto = Run({"join", stereo, stereo, "-o", target, "--force"});
        EXPECT_EQ(onto.status, 1);
        EXPECT_TRUE(Contains(onto.err, "is " + stereo + ", a file to join")) << onto.err;
        EXPECT_TRUE(ReadBytes(stereo) == Frames("noise20-192.ac3", 0, 100));
    }
    // One file is a usage error.
    const Result one = Run({"join", surround, "-o", out});
    EXPECT_EQ(one.status, 2);
    EXPECT_TRUE(Names(dir).empty());
}

TEST_F(CliTest, LevelsPrintsATableOrJson) {
    // 1 s of silence (made like the noise's frames), then 2.016 s of noise.
    const fixtures::MediaStream& noise = fixtures::NoiseMedia("noise20-192.ac3");
    std::string bytes;
    // Builds 31 silent frames shaped like the first 31 noise frames, giving 31 × 32 ms = 0.992 s.
    // The 63 noise frames add 2.016 s, for 94 frames and 3.008 s in all.
    for (std::size_t i = 0; i < 31; ++i) {
        const engine::SilentFrame silent =
            engine::MakeSilentFrame(noise.bytes.data() + noise.frames[i].offset, noise.frames[i].size);
        bytes += AsString(silent.bytes);
    }
    bytes += Frames("noise20-192.ac3", 0, 63);
    const std::string source = Work("quiet-then-loud.ac3").string();
    WriteBytes(source, bytes);

    // Windows of 0.992 s start at 0, 0.992, 1.984 and 2.976, so there are four. The last window
    // holds only 32 ms, and the first holds only silence, which reports the -120 floor.
    const Result result = Run({"levels", source, "--json", "--per", "0.992"});
    ASSERT_EQ(result.status, 0) << result.err;
    const json levels = json::parse(result.out);
    EXPECT_EQ(levels["per"], 0.992);
    ASSERT_EQ(levels["levels"].size(), 4u);  // 3.008 s
    EXPECT_EQ(levels["levels"][0]["time"], 0.0);
    EXPECT_EQ(levels["levels"][0]["peak"], -120.0);
    EXPECT_EQ(levels["levels"][0]["rms"], -120.0);
    EXPECT_EQ(levels["levels"][1]["time"], 0.992);
    // Windows 1 and 2 are all noise, so their peaks are loud and each RMS is below its peak.
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_GT(levels["levels"][k]["peak"].get<double>(), -6.0);
        EXPECT_LT(levels["levels"][k]["rms"].get<double>(), levels["levels"][k]["peak"].get<double>());
    }

    // "992ms" gives the same four windows as 0.992. The first 70 characters are the header line
    // and the silent first row, 35 characters each, and the output has one header line plus four
    // rows.
    const Result table = Run({"levels", source, "--per", "992ms"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out.substr(0, 2 * 35), "time           peak dBFS  rms dBFS\n00:00:00.000     -120.00   -120.00\n") << table.out;
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 1 + 4);
    // By seconds, the default: the first second holds 8 ms of noise.
    const Result seconds = Run({"levels", source});
    ASSERT_EQ(seconds.status, 0) << seconds.err;
    EXPECT_EQ(std::count(seconds.out.begin(), seconds.out.end(), '\n'), 1 + 4);
    EXPECT_TRUE(Contains(seconds.out, "\n00:00:01.000 ")) << seconds.out;

    // Refusals: not a stream, a decoder that cannot read it, a bad --per.
    const std::string text = Work("notes.txt").string();
    WriteBytes(text, std::string(4000, 'x'));
    // Flips bits in every seventh byte from offset 16 to the end of each 768-byte frame, which
    // damages every frame's contents past its first 16 bytes. The stream is still found, but the
    // decoder refuses all 100 frames.
    std::string scrambled = Frames("noise20-192.ac3", 0, 100);
    for (std::size_t f = 0; f < 100; ++f)
        for (std::size_t i = 16; i < 768; i += 7) scrambled[f * 768 + i] ^= static_cast<char>(0xA5);
    WriteBytes(Work("scrambled.ac3"), scrambled);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } refusals[] = {
        {{"levels", text}, 1, text + ": no AC3 or E-AC3 frames"},
        {{"levels", Work("scrambled.ac3").string()}, 1, "the AC3 decoder cannot read it: 100 of 100 frames refused"},
        {{"levels", source, "--per", "0"}, 2, "must be more than 0"},
        {{"levels", source, "--per", "soon"}, 2, "not a time"},
    };
    // Every refusal prints nothing on standard output. Bad input exits with 1, and a bad --per
    // value exits with 2, as a usage error.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.message);
        const Result refused = Run(c.args);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_TRUE(Contains(refused.err, c.message)) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
}

}  // namespace
}  // namespace clitest

namespace clitest {
namespace {

// -q: the jobs of ranges, join and levels do their work and say nothing,
// on standard output nor as progress on a terminal.
TEST_F(CliTest, QuietRangesJoinAndLevelsPrintNothing) {
    const std::string source = Media("noise20-192.ac3").string();
    const fs::path dir = Work("each"), parts = Work("parts");
    fs::create_directory(dir);
    fs::create_directory(parts);
    const struct {
        std::vector<std::string> args;
        std::string written;
    } cases[] = {
        {{"cut", source, "--range", "1-2", "--range", "5-6", "-o", Work("cut.ac3").string(), "-q"}, "cut.ac3"},
        {{"cut", "-q", source, "--invert", "--range", "1-2", "--each", "-d", dir.string()}, "each/noise20-192_2.ac3"},
        {{"split", source, "--at", "3,6", "-d", parts.string(), "--quiet"}, "parts/noise20-192_2.ac3"},
        {{"join", source, source, "-o", Work("twice.ac3").string(), "-q"}, "twice.ac3"},
        {{"levels", "--json", source, "-q"}, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        // Run as if on a terminal, where progress would otherwise appear, so empty output shows
        // that -q and --quiet also silence progress.
        const Result result = RunOnTerminal(c.args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        // levels writes no file, so its case names none and the check is skipped.
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::is_regular_file(Work(c.written)));
        }
    }
}

}  // namespace
}  // namespace clitest
