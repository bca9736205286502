// quorvane-cli end to end: the real executable on media made by the build
// and on files built here, one table of cases per behaviour.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "engine/StreamWalk.h"

namespace clitest {
namespace {

using nlohmann::json;

constexpr int kFrame48 = 1536;  // bytes of a tone48.ac3 frame (48 kHz, 384 kbit/s)

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// --- Usage errors: status 2, before any file is touched -------------------

struct UsageCase {
    std::vector<std::string> args;
    const char* message;  // a piece of what standard error says
};

// Each case must fail as a usage error: status 2, a message carrying its piece and the program's
// prefix, nothing on standard output. The work folder is still empty when the loop starts, so
// finding it empty after every run shows that no case wrote an output, a part or a folder.
TEST_F(CliTest, UsageErrorsExitTwoAndTouchNothing) {
    // A real source, so that a case fails on its arguments alone and never because the file is
    // missing.
    const std::string source = Media("tone48.ac3").string();
    const std::string out = Work("out.ac3").string();
    // The work folder itself; split cases name it as their output folder, so a split that ran
    // anyway would leave parts where the emptiness check looks.
    const std::string dir = Work("").string();
    const UsageCase cases[] = {
        {{}, "A subcommand is required"},
        {{"frobnicate", source}, "frobnicate: unknown command"},
        {{"--bogus"}, "--bogus: unknown option"},
        {{"info"}, "FILE is required"},
        {{"info", source, "--bogus"}, "--bogus"},
        {{"cut", source, "--from", "10", "-o", out}, "--to"},
        {{"cut", source, "--from", "10", "--to", "20"}, "--output"},
        {{"cut", source, "--from", "1:75", "--to", "20", "-o", out}, "1:75: minutes and seconds"},
        {{"cut", source, "--from", "10.0001", "--to", "20", "-o", out}, "finer than a millisecond"},
        {{"cut", source, "--from", "ten", "--to", "20", "-o", out}, "not a time"},
        {{"cut", source, "--from", "10.5ms", "--to", "20", "-o", out}, "milliseconds are whole"},
        {{"cut", source, "--from=-1", "--to", "20", "-o", out}, "cannot be negative"},
        {{"split", source, "-d", dir}, "--parts N or --every TIME"},
        {{"split", source, "--parts", "3"}, "--dir"},
        {{"split", source, "--parts", "0", "-d", dir}, "0: must be 1 or more"},
        {{"split", source, "--parts", "2.5", "-d", dir}, "2.5: not a whole number"},
        {{"split", source, "--parts", "99999999999999999999", "-d", dir}, "too large"},
        {{"split", source, "--every", "0", "-d", dir}, "0: must be more than 0"},
        {{"split", source, "--every", "0ms", "-d", dir}, "must be more than 0"},
        {{"split", source, "--parts", "2", "--every", "10", "-d", dir}, "excludes"},
        {{"delay", source, "-o", out}, "--by"},
        {{"delay", source, "--by", "1s"}, "--output"},
        {{"delay", source, "--by", "-1:75", "-o", out}, "-1:75: minutes and seconds"},
        {{"delay", source, "--by=0.0005s", "-o", out}, "finer than a millisecond"},
        {{"delay", source, "--by", "200", "-o", out}, "--by 200: give a unit: 200ms or 200s"},
        {{"delay", source, "--by=-200", "-o", out}, "--by -200: give a unit: -200ms or -200s"},
        {{"delay", source, "--by", "0.5", "-o", out}, "--by 0.5: give a unit: 0.5s"},
        {{"delay", source, "--by", "soon", "-o", out}, "not a time"},
        {{"repair", source}, "--output"},
        {{"repair", "-o", out}, "FILE is required"},
        {{"repair", source, "-o", out, "--by", "1"}, "--by"},
        // A word the command does not know is named before anything missing.
        {{"cut", source, "--bogus"}, "--bogus: not an option of cut"},
        {{"cut", source, "--from", "1s", "--bogus=3"}, "--bogus: not an option of cut"},
        {{"split", source, "-x", "-d", dir}, "-x: not an option of split"},
        {{"cut", source, "second.ac3", "--from", "1s"}, "second.ac3: cut takes one FILE, and this is a second"},
        {{"delay", source, "--", "more.ac3"}, "more.ac3: delay takes one FILE"},
        // info and check take many FILEs, but only their own options.
        {{"check", source, source, "--bogus"}, "--bogus: not an option of check"},
        {{"cut", source, "--from", "0", "--to", "1", "-o", ""}, "-o: the output name is empty"},
        {{"repair", source, "--force", "--output", ""}, "-o: the output name is empty"},
        {{"delay", source, "--by", "1s", "--output=", "--force"}, "-o: the output name is empty"},
        {{"split", source, "--parts", "2", "--dir=", "--force"}, "--dir: its value is empty"},
        {{"split", source, "--parts", "2", "-d", ""}, "-d: the folder name is empty"},
        {{"cut", source, "--from", "0", "--to", "1", "-o", Work("new").string() + "/"},
         "new/: names a folder, not a file"},
        {{"repair", source, "-o", Media("tone48.ac3").parent_path().string(), "--force"}, "names a folder, not a file"},
        // Standard output takes one stream: not a folder of parts, nor a
        // JSON result beside the stream.
        {{"split", source, "--parts", "2", "-o", "-"}, "-o: split writes its parts as files into a folder"},
        {{"split", source, "--parts", "2", "--output=-"}, "--output: split writes its parts as files into a folder"},
        {{"split", source, "--parts", "2", "-d", "-"}, "-d -: split writes its parts as files into a folder, never to "
                                                       "standard output"},
        {{"cut", source, "--range", "1-2", "--each", "-d", "-"}, "-d -: cut --each writes each range to a file"},
        {{"cut", source, "--range", "1-2", "--each", "-o", "-"}, "-o -: cut --each writes each range to a file"},
        {{"cut", source, "--from", "0", "--to", "1", "-o", "-", "--json"}, "--json and -o -: standard output carries"},
        {{"delay", source, "--by", "1s", "-o", "-", "--json"}, "--json and -o -"},
        {{"repair", source, "--json", "-o", "-"}, "--json and -o -"},
        {{"join", source, source, "-o", "-", "--json"}, "--json and -o -"},
    };
    // One run per case, each standing alone: a case that wrongly succeeds cannot hide the case
    // after it.
    for (const UsageCase& c : cases) {
        std::string line;
        // Joins the arguments with a trailing space each, only so a failure names the command line
        // that caused it.
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        EXPECT_TRUE(Contains(result.err, "quorvane-cli: ")) << result.err;
        EXPECT_EQ(result.out, "");
        // Checked after every case rather than once at the end, so the first case that leaves a
        // file is the one reported.
        EXPECT_TRUE(Names(Work("")).empty());
    }
}

// Checks the top-level help for each command's synopsis and example, the exit status table, and
// the text check's help gives for every kind of problem; then --version and one command's own
// help.
TEST_F(CliTest, HelpShowsEveryCommandWithAnExample) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each example on a line of its own, as a shell shows it.
    const std::string example = "\n        $ quorvane-cli ";
    for (const std::string& piece :
         {std::string("  info FILE... [--json]\n"), std::string("  check FILE... [--json]\n"),
          std::string("cut FILE --from TIME --to TIME -o OUT"), std::string("split FILE --parts N -d DIR"),
          std::string("split FILE --every TIME -d DIR"), example + "info", example + "check", example + "cut",
          example + "split film.ac3 --parts", example + "split film.ac3 --every",
          std::string("delay FILE --by [-]TIME -o OUT"), example + "delay",
          std::string("repair FILE -o OUT [--force] [--json]"), example + "repair", std::string("Exit status"),
          std::string("check answers as cmp and grep do: 0 a clean source, 1 problems found,\n  2 trouble"),
          std::string("With -o - the stream goes to standard output"),
          std::string("141    the reader of -o - went away")})
        EXPECT_TRUE(Contains(help.out, piece)) << piece;
    // check's help names every kind of problem with the meaning its report
    // gives it, in a paragraph of its own (wrapped, so read without the
    // line breaks).
    using Kind = engine::StreamProblem::Kind;
    // Six kinds are listed here; each must appear in the help as a name at the start of an
    // indented line followed by a space.
    for (const Kind kind : {Kind::Crc, Kind::Short, Kind::Damaged, Kind::Junk, Kind::Truncated, Kind::Change}) {
        const std::string name = engine::ProblemKindName(kind);
        // Finds the entry by a newline, eight spaces, the kind's name and a space, so a name that
        // only appears inside other text is not taken for the entry.
        const std::size_t at = help.out.find("\n        " + name + " ");
        ASSERT_NE(at, std::string::npos) << name;
        std::string paragraph;
        // The scan starts at the character after the newline, the eight spaces and the name, which
        // is the space after the name. For the name "crc" it starts 12 characters past the
        // newline.
        for (std::size_t i = at + 9 + name.size(); i < help.out.size(); ++i) {
            // The entry ends at the first newline whose next line does not begin with 19 spaces;
            // its continuation lines must be indented at least that far to count as part of it.
            if (help.out[i] == '\n' && help.out.compare(i + 1, 19, std::string(19, ' ')) != 0) break;
            // Runs of spaces and line breaks become one space, and none is added at the very
            // start, so wrapping at any column gives the same text to compare.
            if (help.out[i] == ' ' || help.out[i] == '\n') {
                if (!paragraph.empty() && paragraph.back() != ' ') paragraph += ' ';
            } else {
                paragraph += help.out[i];
            }
        }
        // The help text must match, word for word, the meaning the engine gives the kind, so the
        // two cannot drift apart.
        EXPECT_EQ(paragraph, std::string(engine::ProblemKindMeaning(kind)));
    }

    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version printed must be the QUORVANE_VERSION macro exactly, followed by one newline and
    // nothing else.
    EXPECT_EQ(version.out, std::string("quorvane-cli ") + QUORVANE_VERSION + "\n");

    const Result cutHelp = Run({"cut", "--help"});
    EXPECT_EQ(cutHelp.status, 0);
    // Help for one command names every option that command takes.
    for (const char* piece : {"--from", "--to", "--output", "--force"}) EXPECT_TRUE(Contains(cutHelp.out, piece));
}

// --- info ---------------------------------------------------------------

struct InfoCase {
    // The media file's name under the test media folder.
    const char* file;
    const char* format;
    int sampleRate;
    int channels;
    const char* layout;
    int bitRate;
    // Whole frames counted by the walk; every file here has 1000.
    long long frames;
    // Duration in seconds as JSON gives it, compared as a double; the clock field is the same time
    // as text shows it.
    double duration;
    const char* clock;
};

// Each source's JSON info is checked field by field, then its text form is checked for the same
// figures in their printed spellings.
TEST_F(CliTest, InfoDescribesEachSource) {
    const InfoCase cases[] = {
        {"tone48.ac3", "AC3", 48000, 2, "2.0", 384000, 1000, 32.0, "00:00:32.000"},
        // 1000 x 1536 samples at 44.1 kHz; frame sizes alternate there.
        {"tone44.ac3", "AC3", 44100, 2, "2.0", 192000, 1000, 1536000.0 / 44100, "00:00:34.830"},
        {"tone32.ac3", "AC3", 32000, 2, "2.0", 384000, 1000, 48.0, "00:00:48.000"},
        {"tone48.ec3", "E-AC3", 48000, 2, "2.0", 192000, 1000, 32.0, "00:00:32.000"},
        // The LFE counts as a channel.
        {"surround48.ec3", "E-AC3", 48000, 6, "5.1", 384000, 1000, 32.0, "00:00:32.000"},
        {"tone32.ec3", "E-AC3", 32000, 2, "2.0", 192000, 1000, 48.0, "00:00:48.000"},
    };
    // Each source gets its own trace, so a failing field names the file it came from.
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Media(c.file).string();
        const Result result = Run({"info", "--json", path});
        ASSERT_EQ(result.status, 0) << result.err;
        const json info = json::parse(result.out);
        EXPECT_EQ(info["format"], c.format);
        EXPECT_EQ(info["sample_rate"], c.sampleRate);
        EXPECT_EQ(info["channels"], c.channels);
        EXPECT_EQ(info["layout"], c.layout);
        EXPECT_EQ(info["bitrate"], c.bitRate);
        EXPECT_EQ(info["frames"], c.frames);
        EXPECT_DOUBLE_EQ(info["duration"].get<double>(), c.duration);
        // The test media begin with a frame, so nothing lies before the first one.
        EXPECT_EQ(info["first_frame_offset"], 0);
        // Size is the whole file as it lies on disk, leading bytes included.
        EXPECT_EQ(info["size"], fs::file_size(path));
        // A clean source prints nothing on standard error.
        EXPECT_EQ(result.err, "");

        const Result text = Run({"info", path});
        ASSERT_EQ(text.status, 0);
        // The bit rate is printed in whole kbit/s: 384000 becomes "384 kbit/s".
        for (const std::string& piece :
             {std::string(c.format), std::to_string(c.sampleRate) + " Hz", std::string(c.layout),
              std::to_string(c.bitRate / 1000) + " kbit/s", std::to_string(c.frames), std::string(c.clock)})
            EXPECT_TRUE(Contains(text.out, piece)) << piece << " in\n" << text.out;
    }
}

// info and check of many files: each file's block of text, or its JSON
// object on a line of its own, in the order given, as each alone gives it;
// a file that cannot be read is said and the others go on; the exit status
// is the worst of theirs.
TEST_F(CliTest, InfoAndCheckTakeManyFiles) {
    // Two clean sources of different kinds, to be mixed with a damaged file and a missing one.
    const std::string clean = Media("tone48.ac3").string();
    const std::string other = Media("surround48.ec3").string();
    std::string bytes = ReadBytes(Media("tone48.ac3"));
    // Flips one bit 700 bytes into frame 5 (byte 8380); the frame still reads, but check reports
    // it as a problem, as the CRC case of the check test below shows.
    bytes[5 * kFrame48 + 700] ^= 0x10;
    const std::string damaged = Work("damaged.ac3").string();
    WriteBytes(damaged, bytes);
    // This name is never created, so it stands for a file that cannot be read.
    const std::string missing = Work("missing.ac3").string();
    const struct {
        std::vector<std::string> files;
        // 1 when any file could not be read; a damaged file alone does not change it.
        int info;   // info's exit status
        // The worst of the files: one missing file gives 2 even when another has problems.
        int check;  // check's: 0 clean, 1 problems, 2 trouble
    } cases[] = {
        {{clean, other}, 0, 0},
        {{clean, damaged, other}, 0, 1},
        {{damaged, missing, clean}, 1, 2},
        {{missing, clean}, 1, 2},
    };
    // 4 lists × 2 commands × text and JSON: 16 runs, each compared with its single-file runs.
    for (const auto& c : cases) {
        for (const std::string command : {"info", "check"}) {
            for (const bool asJson : {false, true}) {
                std::vector<std::string> args{command};
                if (asJson) args.push_back("--json");
                std::string line;
                // File names only, without their folders, to keep the trace short.
                for (const std::string& file : c.files) line += fs::path(file).filename().string() + " ";
                SCOPED_TRACE(command + (asJson ? " --json " : " ") + line);
                // What each file alone gives, one after the other.
                std::string out, err;
                // The expected output is the concatenation of each file run alone, in the order
                // given; an error for a missing file belongs on standard error in its place.
                for (const std::string& file : c.files) {
                    std::vector<std::string> one = args;
                    one.push_back(file);
                    const Result alone = Run(one);
                    out += alone.out;
                    err += alone.err;
                }
                // The same files in one run must produce those bytes exactly, on both streams.
                args.insert(args.end(), c.files.begin(), c.files.end());
                const Result result = Run(args);
                EXPECT_EQ(result.status, command == "info" ? c.info : c.check);
                EXPECT_EQ(result.out, out);
                EXPECT_EQ(result.err, err);
                // Only the JSON form is also checked line by line.
                if (!asJson) continue;
                // JSON Lines: each line one whole object, of the files read, in order.
                std::vector<std::string> paths;
                std::size_t from = 0;
                // Every line up to a newline must parse as one JSON object; its path is collected
                // in order.
                for (std::size_t end; (end = result.out.find('\n', from)) != std::string::npos; from = end + 1)
                    paths.push_back(json::parse(result.out.substr(from, end - from))["path"].get<std::string>());
                // The scan ends exactly at the end of the output, so the last object is followed
                // by a newline and no partial line trails it.
                EXPECT_EQ(from, result.out.size());
                // The missing file has no object: only the files that were read appear, in the
                // order given.
                std::vector<std::string> read;
                for (const std::string& file : c.files)
                    if (file != missing) read.push_back(file);
                EXPECT_EQ(paths, read);
            }
        }
    }
}

// 100 bytes of text placed before a clean stream must be counted as the offset of the first frame,
// not as frames.
TEST_F(CliTest, InfoCountsLeadingBytesApart) {
    const std::string tagged = Work("tagged.ac3").string();
    WriteBytes(tagged, std::string(100, 'T') + ReadBytes(Media("tone48.ac3")));
    const Result result = Run({"info", "--json", tagged});
    ASSERT_EQ(result.status, 0) << result.err;
    const json info = json::parse(result.out);
    // The first frame starts right after the 100 added bytes.
    EXPECT_EQ(info["first_frame_offset"], 100);
    // The leading bytes add no frame and no time: still 1000 frames and 32 s.
    EXPECT_EQ(info["frames"], 1000);
    EXPECT_EQ(info["duration"], 32.0);
}

// Every command opens its source the same way and says why it cannot, in
// one line, with --json too, and writes nothing. Jobs exit 1; check, as
// cmp and grep, keeps 1 for problems found and exits 2 for trouble.
TEST_F(CliTest, SourcesThatCannotBeOpenedFailEveryCommand) {
    // Sources each command must refuse: a missing file, text, a FIFO, a folder, two containers and
    // a DTS stream.
    const std::string missing = Work("missing.ac3").string();
    const std::string text = Work("notes.txt").string();
    WriteBytes(text, std::string(5000, 'x'));
    const std::string fifo = Work("pipe.ac3").string();
    // A FIFO must be refused as not a regular file; opening it for reading would wait for a
    // writer, so the tool must not hang on it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Work("folder.ac3").string();
    fs::create_directory(folder);
    // Containers with AC3 frames in them: the test media's Matroska clip,
    // and the first boxes of an MP4 ('ftyp', then the header of 'mdat',
    // whose size 0 runs to the end of the file) with frames right behind.
    const std::string matroska = Media("clip.mkv").string();
    const std::string mp4 = Work("film.mp4").string();
    // The explicit length of 28 keeps the zero bytes of the literal, which would otherwise end the
    // string at its first NUL; the clean frames follow the boxes.
    WriteBytes(mp4, std::string("\x00\x00\x00\x14" "ftypisom\x00\x00\x02\x00" "isom"
                                "\x00\x00\x00\x00" "mdat", 28) +
                        ReadBytes(Media("tone48.ac3")));
    // A DTS stream: its sync word and the start of its frame header.
    const std::string dts = Work("film.dts").string();
    // Eight header bytes, given with their length because they contain a zero byte, followed by
    // 4000 zero bytes.
    WriteBytes(dts, std::string("\x7F\xFE\x80\x01\xFC\x3C\x3E\xD2", 8) + std::string(4000, '\0'));
    const std::string out = Work("out.ac3").string();
    const std::string dir = Work("parts").string();
    fs::create_directory(dir);
    // The names in the work folder once every source is laid down; the same list at the end shows
    // that no command wrote anything beside them.
    const std::vector<std::string> laidDown = Names(Work(""));

    const struct {
        std::string path;
        std::string message;
    } sources[] = {
        {missing, "cannot open: No such file or directory"},
        {text, "no AC3 or E-AC3 frames found at its start"},
        {fifo, "not a regular file"},  // and no wait for a writer
        {folder, "not a regular file"},
        {matroska, "is a Matroska file, not an AC3 stream: extract its audio track first "
                   "(for example with mkvextract)"},
        {mp4, "is an MP4 file, not an AC3 stream: extract its audio track first "
              "(for example with ffmpeg -i FILE -map 0:a:0 -c copy out.ac3)"},
        {dts, "is a DTS stream, not an AC3 stream: encode it as AC3 first "
              "(for example with ffmpeg -i FILE -c:a ac3 out.ac3)"},
    };
    // 7 sources × 8 commands: 56 runs, each expected to fail in the same way.
    for (const auto& source : sources) {
        const std::vector<std::string> commands[] = {
            {"info", source.path},
            {"info", "--json", source.path},
            {"check", source.path},
            {"check", "--json", source.path},
            {"cut", source.path, "--from", "0", "--to", "1", "-o", out},
            {"split", source.path, "--parts", "2", "-d", dir},
            {"delay", source.path, "--by", "1s", "-o", out},
            {"repair", source.path, "-o", out},
        };
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(args[0] + " " + args[1] + " " + source.path);
            const Result result = Run(args);
            // check reports trouble with 2, keeping 1 for problems found; every other command
            // fails with 1.
            EXPECT_EQ(result.status, args[0] == "check" ? 2 : 1);
            // The whole of standard error is compared, so the reason is one line naming the path,
            // with nothing before or after it.
            EXPECT_EQ(result.err, "quorvane-cli: " + source.path + ": " + source.message + "\n");
            EXPECT_EQ(result.out, "");
        }
    }
    // No command created the output file or any part in the folder, whichever source it was given.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(Names(Work("")), laidDown) << "nothing written beside the outputs either";
}

// --- cut ------------------------------------------------------------------

// 00:00:10 is in frame 312 (312 x 32 ms = 9.984 s) and 00:00:21 in frame
// 656 (20.992 s): the cut holds frames 312 to 655.
constexpr std::int64_t kCutBegin = 312 * kFrame48;  // 479232
// The end is exclusive: frame 656 is the first outside the cut, so the cut is 656 − 312 = 344
// frames.
constexpr std::int64_t kCutEnd = 656 * kFrame48;    // 1007616

// Each spelling of the two times must cut the same frames out of each of three sources whose
// frames all last 32 ms, whatever their size in bytes.
TEST_F(CliTest, CutWritesTheFramesAroundTheTimesInAnySpelling) {
    // Every pair falls in frames 312 and 656. Frame 312 spans 9.984 to 10.016 s, so 10.015 is
    // still in it; frame 656 spans 20.992 to 21.024 s, so 21.023 is still in it.
    const std::pair<const char*, const char*> spellings[] = {
        {"00:00:10", "00:00:21"}, {"0:10", "0:21"},    {"10", "21"},          {"10000ms", "21000ms"},
        {"10s", "21s"},           {"10.000", "21.0s"}, {"10.015", "21.023s"},  // later in the same frames
    };
    // Every frame of these lasts 32 ms; E-AC3 frames of 768 and 1536 bytes.
    const struct {
        const char* file;
        std::int64_t frameBytes;
    } sources[] = {{"tone48.ac3", kFrame48}, {"tone48.ec3", 768}, {"surround48.ec3", 1536}};
    // Counts runs so that each writes a fresh output name and never hits an existing file.
    int n = 0;
    for (const auto& source : sources) {
        const std::string bytes = ReadBytes(Media(source.file));
        // The expected bytes are frames 312 to 655 of this source, computed from its own frame
        // size.
        const std::string expected = bytes.substr(312 * source.frameBytes, (656 - 312) * source.frameBytes);
        for (const auto& [from, to] : spellings) {
            SCOPED_TRACE(std::string(source.file) + " " + from + " to " + to);
            const std::string out = Work("cut" + std::to_string(n++)).string();
            const Result result = Run({"cut", Media(source.file).string(), "--from", from, "--to", to, "-o", out});
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(ReadBytes(out) == expected);
            // 344 frames × 32 ms = 11.008 s, the same for all three sources.
            EXPECT_EQ(result.out, "wrote " + out + ": 344 frames, 00:00:11.008\n");
            EXPECT_EQ(result.err, "");
        }
    }
    // The figures of tone48.ac3 in bytes, as a person would check them.
    EXPECT_EQ(kCutBegin, 479232);
    EXPECT_EQ(kCutEnd, 1007616);
}

// Cuts the 44.1 kHz source at a time in the middle and checks that the two cuts, put together,
// give back the source byte for byte.
TEST_F(CliTest, CutsThatMeetJoinIntoTheSource) {
    // At 44.1 kHz frames alternate between 834 and 836 bytes: only whole
    // frames on both sides of the meeting point give back the source.
    const std::string source = ReadBytes(Media("tone44.ac3"));
    const std::string head = Work("head.ac3").string(), tail = Work("tail.ac3").string();
    // The head runs from 0 to 12.345 s; the tail starts at the same time, so the frame holding
    // 12.345 s must land in exactly one of them.
    ASSERT_EQ(Run({"cut", Media("tone44.ac3").string(), "--from", "0", "--to", "12.345", "-o", head}).status, 0);
    // The source lasts 34.8299... s, which info shows as 00:00:34.830: that
    // time is its end, so the last frame is not lost.
    ASSERT_EQ(Run({"cut", Media("tone44.ac3").string(), "--from", "12.345", "--to", "34.830", "-o", tail}).status, 0);
    // A frame lost or written twice at the meeting point would make the joined bytes differ from
    // the source.
    EXPECT_TRUE(ReadBytes(head) + ReadBytes(tail) == source);
    // The tail must begin at the first byte of a whole frame, not in the middle of one.
    EXPECT_EQ(static_cast<unsigned char>(ReadBytes(tail)[0]), 0x0B);
    // A millisecond later is past the end.
    const Result past =
        Run({"cut", Media("tone44.ac3").string(), "--from", "12.345", "--to", "34.831", "-o", Work("x").string()});
    EXPECT_EQ(past.status, 1);
    EXPECT_TRUE(Contains(past.err, "--to is past the end of the source (00:00:34.830)")) << past.err;
}

// Bytes before the first frame belong to the stream, so each cut output carries them ahead of the
// frames it copies.
TEST_F(CliTest, CutPutsTheLeadingBytesInFront) {
    const std::string tag(100, 'T');
    const std::string frames = ReadBytes(Media("tone48.ac3"));
    const std::string tagged = Work("tagged.ac3").string();
    WriteBytes(tagged, tag + frames);
    const std::string out = Work("out.ac3").string();
    const Result result = Run({"cut", tagged, "--from", "10", "--to", "21", "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    // The cut from 10 to 21 s is the 100 leading bytes followed by frames 312 to 655.
    EXPECT_TRUE(ReadBytes(out) == tag + frames.substr(kCutBegin, kCutEnd - kCutBegin));
    // From the start, the leading bytes are there once; 1 s is in frame 31.
    ASSERT_EQ(Run({"cut", tagged, "--from", "0", "--to", "1", "-o", out, "--force"}).status, 0);
    // 1 s lies in frame 31 (992 to 1024 ms), so frames 0 to 30 are copied: 31 frames. --force is
    // needed because the first cut wrote this output.
    EXPECT_TRUE(ReadBytes(out) == tag + frames.substr(0, 31 * kFrame48));
}

// --to may name the exact end of the source and still include the final frame.
TEST_F(CliTest, CutToTheEndKeepsTheLastFrame) {
    const std::string source = ReadBytes(Media("tone48.ac3"));
    const std::string out = Work("end.ac3").string();
    // 31.999 s lies in frame 999, which spans 31.968 to 32.000 s; 32 s is the end of the source.
    const Result result = Run({"cut", Media("tone48.ac3").string(), "--from", "31.999", "--to", "32", "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    // Only the final frame, the last 1536 bytes.
    EXPECT_TRUE(ReadBytes(out) == source.substr(999 * kFrame48));
    // A count of one is written in the singular.
    EXPECT_EQ(result.out, "wrote " + out + ": 1 frame, 00:00:00.032\n");
}

// Each range is refused with status 1, a reason after the source's path, and no output file.
TEST_F(CliTest, CutRefusesRangesOutsideTheSource) {
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"20", "10", "--from must come before --to"},
        {"10", "10", "--from must come before --to"},
        {"10", "32.001", "--to is past the end of the source (00:00:32.000)"},
        {"32", "40", "--from is at or past the end"},
        {"10", "10.010", "no frame starts between --from and --to"},  // both in frame 312
    };
    const std::string out = Work("out.ac3").string();
    // The same output name is used for every case; an earlier case that wrote it would make the
    // absence check fail in every later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        const Result result = Run({"cut", Media("tone48.ac3").string(), "--from", c.from, "--to", c.to, "-o", out});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(Contains(result.err, Media("tone48.ac3").string() + ": " + c.message)) << result.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// --- split ------------------------------------------------------------------

struct SplitCase {
    // The source's name under the test media folder.
    const char* file;
    // The split's option and its value, passed as they are.
    std::vector<std::string> how;
    // The expected part names, in the order the folder listing gives them.
    std::vector<std::string> names;
    // Empty for cases that check only the number of lines printed, not their text.
    std::vector<const char*> lines;  // what standard output says after each path
};

TEST_F(CliTest, SplitNamesThePartsAndTheyJoinIntoTheSource) {
    std::vector<std::string> ten, hundred;
    // Ten parts are numbered with two digits, tone48_00 to tone48_09: names carry as many digits
    // as the count of parts has.
    for (int i = 0; i < 10; ++i) ten.push_back("tone48_0" + std::to_string(i) + ".ac3");
    // A hundred parts take three digits: tone32_000 to tone32_099.
    for (int i = 0; i < 100; ++i) hundred.push_back((i < 10 ? "tone32_00" : "tone32_0") + std::to_string(i) + ".ac3");
    // Three parts by bytes: of 1536000 bytes, one third is byte 512000, in frame 333, and two
    // thirds byte 1024000, in frame 666; hence 333, 333 and 334 frames (10.656 s for 333 frames).
    const SplitCase cases[] = {
        {"tone48.ac3",
         {"--parts", "3"},
         {"tone48_0.ac3", "tone48_1.ac3", "tone48_2.ac3"},
         {": 333 frames, 00:00:10.656", ": 333 frames, 00:00:10.656", ": 334 frames, 00:00:10.688"}},
        // Frame 312 holds 00:00:10, 625 starts at 20 s, 937 holds 30 s.
        {"tone48.ac3",
         {"--every", "10"},
         {"tone48_0.ac3", "tone48_1.ac3", "tone48_2.ac3", "tone48_3.ac3"},
         {": 312 frames, 00:00:09.984", ": 313 frames, 00:00:10.016", ": 312 frames, 00:00:09.984",
          ": 63 frames, 00:00:02.016"}},
        {"tone48.ac3", {"--every", "00:00:32"}, {"tone48_0.ac3"}, {": 1000 frames, 00:00:32.000"}},
        {"tone48.ac3", {"--parts", "10"}, ten, {}},
        {"tone44.ac3", {"--parts", "2"}, {"tone44_0.ac3", "tone44_1.ac3"}, {}},
        {"tone44.ac3", {"--every", "10.5s"}, {"tone44_0.ac3", "tone44_1.ac3", "tone44_2.ac3", "tone44_3.ac3"}, {}},
        {"tone32.ac3", {"--parts", "100"}, hundred, {}},
        // E-AC3 parts keep the source's extension.
        {"tone48.ec3",
         {"--every", "16"},
         {"tone48_0.ec3", "tone48_1.ec3"},
         {": 500 frames, 00:00:16.000", ": 500 frames, 00:00:16.000"}},
        {"surround48.ec3", {"--parts", "3"}, {"surround48_0.ec3", "surround48_1.ec3", "surround48_2.ec3"}, {}},
        {"tone44.ec3", {"--every", "00:10"}, {"tone44_0.ec3", "tone44_1.ec3", "tone44_2.ec3", "tone44_3.ec3"}, {}},
    };
    // Gives each case its own folder; it is counted before the folder is named, so the first case
    // uses folder 1.
    int n = 0;
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.how[0] + " " + c.how[1]);
        const fs::path dir = Work("split" + std::to_string(n++));
        fs::create_directory(dir);
        std::vector<std::string> args{"split", Media(c.file).string()};
        args.insert(args.end(), c.how.begin(), c.how.end());
        // Half of the runs name the folder with a trailing slash.
        args.insert(args.end(), {"-d", dir.string() + (n % 2 ? "/" : "")});
        const Result result = Run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // Exactly the expected names: no extra, temporary or missing part.
        EXPECT_EQ(Names(dir), c.names);
        std::string joined, expectedOut;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            joined += ReadBytes(dir / c.names[i]);
            // Expected lines are built only for cases that list them.
            if (i < c.lines.size()) expectedOut += "wrote " + (dir / c.names[i]).string() + c.lines[i] + "\n";
        }
        // The parts, joined in order, must give back every byte of the source.
        EXPECT_TRUE(joined == ReadBytes(Media(c.file)));
        if (!c.lines.empty()) {
            EXPECT_EQ(result.out, expectedOut);
        } else {
            // Without listed lines, standard output must still have one line per part written.
            EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), static_cast<long>(c.names.size()));
        }
    }
}

// Parts take the source's extension when it is .eac3, .EC3 or .ac3, in its own case; an unknown
// extension or none gives E-AC3 parts .ec3.
TEST_F(CliTest, SplitPartsOfEac3KeepItsExtension) {
    const std::string bytes = ReadBytes(Media("tone48.ec3"));
    const struct {
        const char* source;
        const char* part;
    } cases[] = {
        {"film.eac3", "film_0.eac3"}, {"film.EC3", "film_0.EC3"}, {"film.ac3", "film_0.ac3"},
        {"film.bin", "film_0.ec3"},   {"film", "film_0.ec3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // One folder per case, so no part of an earlier case is in the listing.
        const fs::path dir = Work(std::string("parts-") + c.source);
        fs::create_directory(dir);
        // The same E-AC3 bytes each time; only the name of the source changes.
        WriteBytes(Work(c.source), bytes);
        const Result result = Run({"split", Work(c.source).string(), "--parts", "2", "-d", dir.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        // Only the first part's name is checked: that is where the extension shows.
        EXPECT_EQ(Names(dir).front(), c.part);
        // Removed so that the next case's differently spelled name does not share the folder with
        // it.
        fs::remove(Work(c.source));
    }
}

// The 100 leading bytes are copied at the start of every part, not only the first, so each part
// opens like the source.
TEST_F(CliTest, SplitPartsAfterTheFirstGetTheLeadingBytes) {
    const std::string tag(100, 'T');
    const std::string frames = ReadBytes(Media("tone48.ac3"));
    const std::string tagged = Work("tagged.ac3").string();
    WriteBytes(tagged, tag + frames);
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    ASSERT_EQ(Run({"split", tagged, "--parts", "3", "-d", dir.string()}).status, 0);
    const std::string first = ReadBytes(dir / "tagged_0.ac3");
    EXPECT_EQ(first.substr(0, 100), tag);
    std::string joined = first;
    for (const char* name : {"tagged_1.ac3", "tagged_2.ac3"}) {
        const std::string part = ReadBytes(dir / name);
        // Each later part must also begin with the tag; the frames after it are what the join
        // collects.
        ASSERT_EQ(part.substr(0, 100), tag) << name;
        joined += part.substr(100);
    }
    // The first part whole, then the others without their tags, must give back the tagged source
    // exactly.
    EXPECT_TRUE(joined == tag + frames);
}

// Each refusal must exit 1 and leave the prepared folder empty.
TEST_F(CliTest, SplitRefusesWhatWouldLeaveAPartEmpty) {
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    const std::string file = Work("file").string();
    // A one-byte plain file, used as a folder name that is not a folder.
    WriteBytes(file, "x");
    const struct {
        std::vector<std::string> how;
        std::string message;
    } cases[] = {
        {{"--parts", "1001", "-d", dir.string()}, "cannot be split into 1001 parts"},
        {{"--parts", "1000000000000", "-d", dir.string()}, "cannot be split into 1000000000000 parts"},
        {{"--every", "31ms", "-d", dir.string()}, "cannot be split every 00:00:00.031"},
        {{"--every", "1ms", "-d", dir.string()}, "a part would hold no frame"},
        {{"--parts", "2", "-d", Work("nowhere").string()},
         Work("nowhere").string() + ": cannot use as the output folder: No such file or directory"},
        {{"--parts", "2", "-d", file}, file + ": not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how[0] + " " + c.how[1]);
        std::vector<std::string> args{"split", Media("tone48.ac3").string()};
        args.insert(args.end(), c.how.begin(), c.how.end());
        const Result result = Run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        // Checked after every case: no refusal may leave a part behind, even when a different
        // output folder was named.
        EXPECT_TRUE(fs::is_empty(dir));
    }
}

// --- existing outputs and --force ---------------------------------------------

TEST_F(CliTest, ExistingOutputsAreKeptWithoutForce) {
    const std::string source = Media("tone48.ac3").string();
    const std::string precious = "keep these bytes";
    const std::string out = Work("out.ac3").string();
    WriteBytes(out, precious);
    // A link that leads nowhere is a name that exists too.
    const std::string dangling = Work("dangling.ac3").string();
    // The link points to a name that does not exist; writing through it would create that name.
    fs::create_symlink(Work("nothing-here"), dangling);
    // Each of the three jobs is tried against both the existing file and the dangling link.
    for (const std::string& target : {out, dangling}) {
        const std::vector<std::string> jobs[] = {{"cut", source, "--from", "10", "--to", "21", "-o", target},
                                                 {"delay", source, "--by", "0.5s", "-o", target},
                                                 {"repair", source, "-o", target}};
        for (const std::vector<std::string>& args : jobs) {
            const Result result = Run(args);
            EXPECT_EQ(result.status, 1);
            // The refusal names the target and says how to proceed.
            EXPECT_TRUE(Contains(result.err, "quorvane-cli: " + target + ": already exists; add --force"))
                << result.err;
            EXPECT_EQ(result.out, "");
        }
    }
    // The existing file still holds its own bytes after all six refused runs.
    EXPECT_TRUE(ReadBytes(out) == precious);
    // No job wrote through the dangling link to create the file it points to.
    EXPECT_FALSE(fs::exists(Work("nothing-here")));

    // One existing part keeps the whole split from starting.
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    // Only the second part's name is taken, so a split that started writing would leave its first
    // part beside it.
    WriteBytes(dir / "tone48_1.ac3", precious);
    const Result split = Run({"split", source, "--parts", "3", "-d", dir.string()});
    EXPECT_EQ(split.status, 1);
    EXPECT_TRUE(Contains(split.err, (dir / "tone48_1.ac3").string() + ": already exists")) << split.err;
    // The refusal came before any part was written: the folder holds only the file that was there.
    EXPECT_EQ(Names(dir), std::vector<std::string>{"tone48_1.ac3"});
    EXPECT_TRUE(ReadBytes(dir / "tone48_1.ac3") == precious);

    // --force replaces them.
    const Result forced = Run({"split", source, "--parts", "3", "-d", dir.string(), "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(ReadBytes(dir / "tone48_0.ac3") + ReadBytes(dir / "tone48_1.ac3") + ReadBytes(dir / "tone48_2.ac3") ==
                ReadBytes(source));
    // --force lets the cut replace the existing file with frames 312 to 655.
    ASSERT_EQ(Run({"cut", source, "--from", "10", "--to", "21", "-o", out, "--force"}).status, 0);
    EXPECT_TRUE(ReadBytes(out) == ReadBytes(source).substr(kCutBegin, kCutEnd - kCutBegin));
}

// Even --force refuses to write over the source, through a link to it too, and over a FIFO or a
// folder.
TEST_F(CliTest, ForceStillRefusesTheSourceAndWhatIsNoRegularFile) {
    const std::string bytes = ReadBytes(Media("tone48.ac3"));
    const std::string source = Work("source.ac3").string();
    WriteBytes(source, bytes);
    const std::string link = Work("link.ac3").string();
    fs::create_symlink(source, link);
    const std::string fifo = Work("pipe.ac3").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Work("folder.ac3").string();
    fs::create_directory(folder);
    const struct {
        std::string out;
        const char* message;
        // Refusals are job failures with status 1 unless a case says otherwise.
        int status = 1;
    } cases[] = {
        {source, "is the source itself"},
        {link, "is the source itself"},
        {fifo, "exists and is not a regular file"},
        {folder, "names a folder, not a file", 2},  // told before the source is read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        for (const bool force : {false, true}) {
            // The same targets for cut and for repair, each with and without --force: four runs
            // per target.
            for (std::vector<std::string> args : {std::vector<std::string>{"cut", source, "--from", "10", "--to", "21",
                                                                           "-o", c.out},
                                                  std::vector<std::string>{"repair", source, "-o", c.out}}) {
                if (force) args.push_back("--force");
                const Result result = Run(args);
                EXPECT_EQ(result.status, c.status) << args[0];
                EXPECT_TRUE(Contains(result.err, "quorvane-cli: " + c.out + ": " + c.message)) << result.err;
            }
        }
    }
    // The source, the FIFO and the folder are each as they were before.
    EXPECT_TRUE(ReadBytes(source) == bytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_empty(folder));

    // A part that is a FIFO stops the split before its first part.
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    // The FIFO takes the name of the second of three parts.
    ASSERT_EQ(mkfifo((dir / "source_1.ac3").c_str(), 0600), 0);
    const Result split = Run({"split", source, "--parts", "3", "-d", dir.string(), "--force"});
    EXPECT_EQ(split.status, 1);
    EXPECT_TRUE(Contains(split.err, (dir / "source_1.ac3").string() + ": exists and is not a regular file"));
    // The first part was not written either: the split stopped before any part.
    EXPECT_EQ(Names(dir), std::vector<std::string>{"source_1.ac3"});
}

// --- delay ----------------------------------------------------------------

// Half a second is 15.625 frames of 32 ms: 16 frames, 512 ms.
TEST_F(CliTest, DelayMovesTheSourceByWholeFramesInAnySpelling) {
    const struct {
        const char* file;
        std::int64_t frameBytes;
    } sources[] = {{"tone48.ac3", kFrame48}, {"tone48.ec3", 768}, {"surround48.ec3", 1536}};
    // Four spellings of 500 ms later.
    const char* later[] = {"00:00:00.5", "0:00.500", "500ms", "0.5s"};
    // Three spellings of 500 ms earlier.
    const char* earlier[] = {"-00:00:00.5", "-500ms", "-0.5s"};
    int n = 0;
    for (const auto& source : sources) {
        const std::string bytes = ReadBytes(Media(source.file));
        std::string delayed;
        for (const char* by : later) {
            SCOPED_TRACE(std::string(source.file) + " by " + by);
            const std::string out = Work("later" + std::to_string(n++)).string();
            const Result result = Run({"delay", Media(source.file).string(), "--by", by, "-o", out});
            ASSERT_EQ(result.status, 0) << result.err;
            // 500 / 32 = 15.625 frames, rounded to 16: 1016 frames, 32.512 s in all, and 512 ms of
            // silence.
            EXPECT_EQ(result.out,
                      "wrote " + out + ": 1016 frames, 00:00:32.512; 16 frames of silence (00:00:00.512) in front\n");
            const std::string written = ReadBytes(out);
            // The source follows the silence byte for byte, and every
            // spelling makes the same file.
            ASSERT_EQ(written.size(), bytes.size() + 16 * source.frameBytes);
            EXPECT_TRUE(written.substr(16 * source.frameBytes) == bytes);
            // The first spelling's output becomes the reference the others must match byte for
            // byte.
            if (delayed.empty()) delayed = written;
            EXPECT_TRUE(written == delayed);
        }
        // The silence is frames of the stream's own kind, whole and sound.
        const std::string first = Work("later" + std::to_string(n - 1)).string();
        const Result info = Run({"info", "--json", first});
        ASSERT_EQ(info.status, 0);
        // The added silence counts as 16 whole frames when the output is walked again.
        EXPECT_EQ(json::parse(info.out)["frames"], 1016);
        // The silence keeps the source's channel layout, compared with what info gives for the
        // source itself.
        EXPECT_EQ(json::parse(info.out)["layout"],
                  json::parse(Run({"info", "--json", Media(source.file).string()}).out)["layout"]);
        // check finds no problem in the output: the silent frames are sound.
        EXPECT_EQ(Run({"check", first}).status, 0);

        for (const char* by : earlier) {
            // Each earlier spelling is tried as two arguments and joined to --by with "=".
            for (const bool joined : {false, true}) {
                SCOPED_TRACE(std::string(source.file) + " by " + by + (joined ? " as --by=" : ""));
                const std::string out = Work("earlier" + std::to_string(n++)).string();
                const Result result =
                    joined ? Run({"delay", Media(source.file).string(), std::string("--by=") + by, "-o", out})
                           : Run({"delay", Media(source.file).string(), "--by", by, "-o", out});
                ASSERT_EQ(result.status, 0) << result.err;
                // Dropping 16 frames leaves the source from its 17th frame on.
                EXPECT_TRUE(ReadBytes(out) == bytes.substr(16 * source.frameBytes));
                EXPECT_EQ(result.out,
                          "wrote " + out + ": 984 frames, 00:00:31.488; the first 16 frames (00:00:00.512) dropped\n");
            }
        }
    }
}

// Amounts are rounded to the nearest whole frame of 32 ms, with half a frame rounded away from
// zero; an amount that rounds to nothing leaves the output the same as the source.
TEST_F(CliTest, DelayRoundsToTheNearestFrame) {
    const std::string bytes = ReadBytes(Media("tone48.ac3"));
    const struct {
        const char* by;
        // The number of 32 ms frames the amount comes to after rounding.
        int frames;  // added, or dropped when negative
    } cases[] = {
        {"15ms", 0},   {"16ms", 1},  // half a frame goes away from zero
        {"-16ms", -1}, {"-15ms", 0}, {"0.047s", 1}, {"0.048s", 2}, {"-31.983s", -999},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        const std::string out = Work("delay" + std::to_string(n++)).string();
        const Result result = Run({"delay", Media("tone48.ac3").string(), "--by", c.by, "-o", out});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string written = ReadBytes(out);
        // Frames added: the source must follow them unchanged.
        if (c.frames >= 0) {
            EXPECT_EQ(written.size(), bytes.size() + c.frames * kFrame48);
            EXPECT_TRUE(written.substr(c.frames * kFrame48) == bytes);
        } else {
            // Frames dropped: the output is the source from the first frame kept.
            EXPECT_TRUE(written == bytes.substr(-c.frames * kFrame48));
        }
        // A zero change is also said, not only written.
        if (c.frames == 0) {
            EXPECT_TRUE(Contains(result.out, "unchanged: --by is less than half a frame")) << result.out;
        }
    }
}

// The 100 leading bytes stay at the very front: silence is put after them, and dropped frames are
// taken after them too.
TEST_F(CliTest, DelayKeepsTheLeadingBytesInFront) {
    const std::string tag(100, 'T');
    const std::string frames = ReadBytes(Media("tone48.ac3"));
    const std::string tagged = Work("tagged.ac3").string();
    WriteBytes(tagged, tag + frames);
    const std::string later = Work("later.ac3").string(), earlier = Work("earlier.ac3").string();
    // 64 ms is exactly 2 frames: 3072 bytes of silence.
    ASSERT_EQ(Run({"delay", tagged, "--by", "0.064s", "-o", later}).status, 0);
    const std::string written = ReadBytes(later);
    ASSERT_EQ(written.size(), tag.size() + 2 * kFrame48 + frames.size());
    EXPECT_EQ(written.substr(0, 100), tag);
    EXPECT_EQ(static_cast<unsigned char>(written[100]), 0x0B);  // a silent frame right after them
    EXPECT_TRUE(written.substr(100 + 2 * kFrame48) == frames);
    ASSERT_EQ(Run({"delay", tagged, "--by", "-0.064s", "-o", earlier}).status, 0);
    // Two frames dropped, with the tag still in front.
    EXPECT_TRUE(ReadBytes(earlier) == tag + frames.substr(2 * kFrame48));
}

// Both refusals exit 1, name the source and write nothing.
TEST_F(CliTest, DelayRefusesToDropEverythingOrAddOverAnHour) {
    const struct {
        const char* by;
        const char* message;
    } cases[] = {
        {"-31.984s", "--by would drop every frame (the source lasts 00:00:32.000)"},  // 999.5 frames: all of them
        {"-40s", "--by would drop every frame"},
        {"1:00:00.017", "--by would put more than an hour of silence in front"},
    };
    const std::string out = Work("out.ac3").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        const Result result = Run({"delay", Media("tone48.ac3").string(), "--by", c.by, "-o", out});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(Contains(result.err, Media("tone48.ac3").string() + ": " + c.message)) << result.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// --- check ----------------------------------------------------------------

TEST_F(CliTest, CheckOfCleanSourcesExitsZero) {
    // Every test medium of 1000 frames must check clean in JSON and in text.
    for (const char* name : {"tone48.ac3", "tone44.ac3", "tone32.ac3", "tone48.ec3", "surround48.ec3", "tone44.ec3"}) {
        SCOPED_TRACE(name);
        const Result result = Run({"check", "--json", Media(name).string()});
        ASSERT_EQ(result.status, 0) << result.err;
        const json report = json::parse(result.out);
        EXPECT_EQ(report["frames"], 1000);
        // No problems gives an empty JSON array.
        EXPECT_EQ(report["problems"], json::array());
        const Result text = Run({"check", Media(name).string()});
        EXPECT_EQ(text.status, 0);
        // The clean text report is one line: path, frame count and "no problems".
        EXPECT_EQ(text.out, Media(name).string() + ": 1000 frames, no problems\n");
    }
}

struct Damage {
    // Name of the damaged copy in the work folder.
    const char* name;
    // The damaged bytes written under that name.
    std::string bytes;
    // The kind as check's JSON spells it.
    const char* kind;
    // Byte offset where the problem starts.
    std::int64_t offset;
    // Time in seconds of the unit the problem belongs to.
    double time;
    // Bytes the problem covers.
    std::int64_t length;
    // The same time as check's text shows it.
    const char* clock;
};

// Each damaged copy must give exactly one problem, with its kind, offset, time and length in JSON,
// and the same kind, time and offset in the text report, with status 1.
TEST_F(CliTest, CheckReportsEachProblemWithPlaceAndTime) {
    const std::string clean = ReadBytes(Media("tone48.ac3"));
    std::string crc = clean;
    crc[5 * kFrame48 + 700] ^= 0x10;  // inside frame 5's audio: only its CRC notices
    // 300 bytes of junk between frames 2 and 3: the junk starts at byte 4608.
    const std::string junk = clean.substr(0, 3 * kFrame48) + std::string(300, '\xAA') + clean.substr(3 * kFrame48);
    // The last 500 bytes are gone, so the final frame, 999, keeps 1536 − 500 = 1036 bytes.
    const std::string truncated = clean.substr(0, clean.size() - 500);
    std::string eac3 = ReadBytes(Media("tone48.ec3"));
    // One bit flipped inside the sixth E-AC3 frame, of 768 bytes.
    eac3[5 * 768 + 400] ^= 0x10;
    const Damage cases[] = {
        {"crc.ec3", eac3, "crc", 5 * 768, 0.160, 768, "00:00:00.160"},
        {"crc.ac3", crc, "crc", 5 * kFrame48, 0.160, kFrame48, "00:00:00.160"},
        // Junk lies in no unit: it takes the time of the unit after it.
        {"junk.ac3", junk, "junk", 3 * kFrame48, 0.096, 300, "00:00:00.096"},
        {"truncated.ac3", truncated, "truncated", 999 * kFrame48, 31.968, kFrame48 - 500, "00:00:31.968"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Work(c.name).string();
        WriteBytes(path, c.bytes);
        const Result result = Run({"check", "--json", path});
        // Status 1: problems found, not trouble.
        EXPECT_EQ(result.status, 1) << result.err;
        const json report = json::parse(result.out);
        ASSERT_EQ(report["problems"].size(), 1u) << report.dump();
        const json& problem = report["problems"][0];
        EXPECT_EQ(problem["kind"], c.kind);
        EXPECT_EQ(problem["offset"], c.offset);
        EXPECT_DOUBLE_EQ(problem["time"].get<double>(), c.time);
        EXPECT_EQ(problem["length"], c.length);

        const Result text = Run({"check", path});
        EXPECT_EQ(text.status, 1);
        // One problem is written in the singular.
        EXPECT_TRUE(Contains(text.out, "1 problem\n")) << text.out;
        EXPECT_TRUE(Contains(text.out, c.clock)) << text.out;
        EXPECT_TRUE(Contains(text.out, std::to_string(c.offset))) << text.out;
        EXPECT_TRUE(Contains(text.out, c.kind)) << text.out;
    }
}

// --- repair ---------------------------------------------------------------

// One line of the repair's table, as check lays out its own.
std::string RepairRow(const char* time, std::int64_t offset, std::int64_t length, const char* kind, const char* what) {
    // 200 bytes hold every row built here; snprintf cuts a longer row short rather than
    // overrunning the buffer.
    char row[200];
    std::snprintf(row, sizeof row, "  %-12s  %12lld  %10lld  %-9s  %s\n", time, static_cast<long long>(offset),
                  static_cast<long long>(length), kind, what);
    return row;
}

// The white noise of 400 frames of 32 ms: 12.8 s. A frame cut short has no
// time in the source, so its source lasts a frame less; the repair gives
// it back, and every repaired copy lasts the undamaged 12.8 s.
TEST_F(CliTest, RepairReplacesTheDamageAndSaysWhatAndWhere) {
    // 400 frames of white noise, 1536 bytes each.
    const std::string ac3 = ReadBytes(Media("noise48.ac3"));
    const std::string eac3 = ReadBytes(Media("noise48.ec3"));  // frames of 768 bytes
    std::string crc = ac3;
    // Frame 100: offset 100 × 1536 = 153600, at 100 × 32 ms = 3.2 s.
    crc[100 * kFrame48 + 700] ^= 0x10;
    std::string crcE = eac3;
    // Frame 100 of the E-AC3 copy: offset 100 × 768 = 76800, also at 3.2 s.
    crcE[100 * 768 + 300] ^= 0x10;
    // Removes 100 bytes from inside frame 200, leaving it 1436 bytes long, at 307200 and 6.4 s.
    const std::string cutShort = ac3.substr(0, 200 * kFrame48 + 500) + ac3.substr(200 * kFrame48 + 600);
    // 300 bytes of junk after frame 149: it starts at 230400 and takes frame 150's time, 4.8 s.
    const std::string junk = ac3.substr(0, 150 * kFrame48) + std::string(300, '\xAA') + ac3.substr(150 * kFrame48);
    // The last 100 bytes gone: frame 399, at 612864 and 12.768 s, keeps 1436 bytes.
    const std::string truncated = ac3.substr(0, ac3.size() - 100);
    std::string headerHit = ac3;
    // Frame 250 starts at 384000 bytes and 8 s.
    headerHit[250 * kFrame48 + 1] ^= 0x10;  // the syncword
    // The action text shared by most rows.
    const std::string replaced = "replaced by a silent frame";
    const struct {
        const char* name;
        std::string bytes;
        std::string row;
        const char* kind;
        const char* action;
        std::int64_t offset;
        double time;
    } cases[] = {
        {"crc.ac3", crc, RepairRow("00:00:03.200", 153600, 1536, "crc", replaced.c_str()), "crc", "replaced", 153600,
         3.2},
        {"crc.ec3", crcE, RepairRow("00:00:03.200", 76800, 768, "crc", replaced.c_str()), "crc", "replaced", 76800, 3.2},
        {"short.ac3", cutShort, RepairRow("00:00:06.400", 307200, 1436, "short", replaced.c_str()), "short", "replaced",
         307200, 6.4},
        {"damaged.ac3", headerHit,
         RepairRow("00:00:08.000", 384000, 1536, "damaged", "a frame whose header was hit: replaced by a silent frame at its time"),
         "damaged", "replaced", 384000, 8.0},
        {"junk.ac3", junk, RepairRow("00:00:04.800", 230400, 300, "junk", "dropped"), "junk", "dropped", 230400, 4.8},
        {"truncated.ac3", truncated, RepairRow("00:00:12.768", 612864, 1436, "truncated", replaced.c_str()),
         "truncated", "replaced", 612864, 12.768},
    };
    // Each damaged copy is repaired twice, once to text and once to JSON, into different outputs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Work(c.name).string();
        WriteBytes(path, c.bytes);
        // The output goes into the work folder under the damaged copy's name.
        const std::string out = Work(std::string("repaired-") + c.name).string();
        const Result text = Run({"repair", path, "-o", out});
        ASSERT_EQ(text.status, 0) << text.err;
        // The source has its 400 frames, damaged ones too, and so does the copy.
        EXPECT_EQ(text.out, path + ": 400 frames, 1 repair\n" + "  time                offset      length  kind\n" +
                                c.row + "wrote " + out + ": 400 frames, 00:00:12.800\n");
        EXPECT_EQ(text.err, "");
        // The copy is whole, as long as the undamaged stream, and clean.
        const std::string undamaged = std::string(c.name).ends_with(".ec3") ? eac3 : ac3;
        // The repaired copy is exactly as long as the undamaged source: junk is dropped, and short
        // or truncated frames give way to a silent frame of full size.
        EXPECT_EQ(fs::file_size(out), undamaged.size());
        EXPECT_EQ(Run({"check", out}).status, 0);
        // 400 frames × 32 ms = 12.8 s.
        EXPECT_EQ(json::parse(Run({"info", "--json", out}).out)["duration"], 12.8);

        // A second output name, so the JSON run is not refused because the first output exists.
        const std::string jsonOut = out + ".json-run";
        const Result asJson = Run({"repair", "--json", path, "-o", jsonOut});
        ASSERT_EQ(asJson.status, 0) << asJson.err;
        const json report = json::parse(asJson.out);
        EXPECT_EQ(report["path"], path);
        EXPECT_EQ(report["frames"], 400);
        ASSERT_EQ(report["repairs"].size(), 1u);
        const json& repair = report["repairs"][0];
        EXPECT_EQ(repair["kind"], c.kind);
        EXPECT_EQ(repair["action"], c.action);
        EXPECT_EQ(repair["offset"], c.offset);
        EXPECT_DOUBLE_EQ(repair["time"].get<double>(), c.time);
        // The JSON also describes what it wrote.
        EXPECT_EQ(report["output"]["path"], jsonOut);
        EXPECT_EQ(report["output"]["frames"], 400);
        EXPECT_DOUBLE_EQ(report["output"]["duration"].get<double>(), 12.8);
        // Both forms of the run write the same bytes.
        EXPECT_TRUE(ReadBytes(jsonOut) == ReadBytes(out));
    }
}

// A source without damage gives status 0 and a line saying so, an empty list of repairs in JSON, a
// null output, and no file.
TEST_F(CliTest, RepairOfASourceWithNothingToRepairWritesNothing) {
    const std::string joined = Work("joined.ac3").string();
    // Two noise sources of different rates placed end to end: 800 frames with one change of stream
    // between them.
    WriteBytes(joined, ReadBytes(Media("noise48.ac3")) + ReadBytes(Media("noise44.ac3")));
    const struct {
        std::string path;
        const char* said;
    } cases[] = {
        {Media("noise48.ac3").string(), ": 400 frames, nothing to repair\n"},
        {Media("noise48.ec3").string(), ": 400 frames, nothing to repair\n"},
        // A change of rate is no damage, and stays as it is.
        {joined, ": 800 frames, 1 change of stream, nothing to repair\n"},
    };
    const std::string out = Work("out.ac3").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result text = Run({"repair", c.path, "-o", out});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out, c.path + c.said);
        const Result asJson = Run({"repair", c.path, "-o", out, "--json"});
        EXPECT_EQ(asJson.status, 0) << asJson.err;
        const json report = json::parse(asJson.out);
        EXPECT_EQ(report["repairs"], json::array());
        // No output was written, so JSON says null rather than describing one.
        EXPECT_TRUE(report["output"].is_null());
        // Neither form of the run created the output.
        EXPECT_FALSE(fs::exists(out));
    }
}

// A file's name is bytes, JSON text is UTF-8: a name that is not UTF-8
// shows each stray byte as U+FFFD, and the rest of the name as it is,
// in every JSON the tool prints; nothing ends the program.
TEST_F(CliTest, JsonShowsNamesThatAreNotUtf8) {
    // The three bytes of the replacement character in UTF-8.
    const std::string replaced = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
    std::string damaged = ReadBytes(Media("noise48.ac3"));
    // One bit flipped inside frame 10, so repair has work to do and writes an output.
    damaged[10 * kFrame48 + 700] ^= 0x10;
    const struct {
        // The name as the file system stores it, byte for byte.
        const char* name;   // as bytes on the disk
        const char* shown;  // as JSON shows it, with @ for U+FFFD
    } names[] = {
        {"caf\xE9.ac3", "caf@.ac3"},             // Latin-1
        {"\xFF\xFE.ac3", "@@.ac3"},              // never in UTF-8
        {"half\xC3.ac3", "half@.ac3"},           // a sequence cut short
        {"ok-\xC3\xA9-\x80.ac3", "ok-\xC3\xA9-@.ac3"},  // valid UTF-8 stays
    };
    for (const auto& n : names) {
        // The '@' placeholders become the replacement bytes; the search starts over each time, and
        // the inserted bytes contain no '@', so it ends.
        std::string shown = n.shown;
        for (std::size_t at = shown.find('@'); at != std::string::npos; at = shown.find('@'))
            shown.replace(at, 1, replaced);
        const std::string clean = Work(std::string("clean-") + n.name).string();
        const std::string broken = Work(std::string("broken-") + n.name).string();
        const std::string out = Work(std::string("out-") + n.name).string();
        WriteBytes(clean, ReadBytes(Media("noise48.ac3")));
        WriteBytes(broken, damaged);
        // Each name gets four files: a clean copy, a damaged copy, a repair output and a cut
        // output.
        const std::string cut = Work(std::string("cut-") + n.name).string();
        const struct {
            std::vector<std::string> args;
            int status;
            // The file name JSON shows under "path", appended to the work folder.
            std::string path;     // what "path" holds
            std::string output;   // what output.path holds, if anything
            std::string outputs;  // what outputs[0].path holds, if anything
        } runs[] = {
            {{"info", "--json", clean}, 0, "clean-" + shown, "", ""},
            {{"check", "--json", clean}, 0, "clean-" + shown, "", ""},
            {{"check", "--json", broken}, 1, "broken-" + shown, "", ""},
            {{"repair", clean, "-o", out, "--json"}, 0, "clean-" + shown, "", ""},
            {{"repair", broken, "-o", out, "--json"}, 0, "broken-" + shown, "out-" + shown, ""},
            {{"cut", clean, "--from", "1", "--to", "2", "-o", cut, "--json"}, 0, "clean-" + shown, "", "cut-" + shown},
        };
        for (const auto& r : runs) {
            SCOPED_TRACE(r.args[0] + " " + r.args[1] + " " + r.path);
            const Result result = Run(r.args);
            ASSERT_EQ(result.status, r.status) << result.err;
            const json report = json::parse(result.out);
            // The work folder's own part of the path must come through as it is, with only the
            // file name's stray bytes replaced.
            EXPECT_EQ(report["path"].get<std::string>(), Work(r.path).string());
            // Only the repair of the damaged copy writes an output to describe.
            if (!r.output.empty()) {
                EXPECT_EQ(report["output"]["path"].get<std::string>(), Work(r.output).string());
            }
            // Only the cut reports a list of outputs.
            if (!r.outputs.empty()) {
                EXPECT_EQ(report["outputs"][0]["path"].get<std::string>(), Work(r.outputs).string());
            }
        }
        // The repair of the clean copy wrote nothing; the repair of the damaged copy wrote a
        // full-length file under this name.
        EXPECT_EQ(ReadBytes(out).size(), damaged.size());
    }
}

// On a terminal, repair shows each of its phases on standard error, while its report still goes to
// standard output.
TEST_F(CliTest, RepairShowsItsProgressOnATerminal) {
    std::string bytes = ReadBytes(Media("noise48.ac3"));
    bytes[10 * kFrame48 + 700] ^= 0x10;
    const std::string path = Work("damaged.ac3").string();
    WriteBytes(path, bytes);
    const Result shown = RunOnTerminal({"repair", path, "-o", Work("repaired.ac3").string()});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The writing phase names the output file without its folder, and counts outputs.
    for (const char* phase : {"checking", "repairing", "writing repaired.ac3 (1 of 1)"})
        EXPECT_TRUE(Contains(shown.err, phase)) << phase << " in " << shown.err;
    EXPECT_TRUE(Contains(shown.out, "wrote " + Work("repaired.ac3").string() + ": 400 frames")) << shown.out;
}

// --- progress and interruption ----------------------------------------------

TEST_F(CliTest, ProgressShowsOnlyOnATerminal) {
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    const Result shown = RunOnTerminal({"split", Media("tone48.ac3").string(), "--parts", "3", "-d", dir.string()});
    ASSERT_EQ(shown.status, 0);
    // Progress names each part and its place in the count, from the first to the third.
    EXPECT_TRUE(Contains(shown.err, "writing tone48_0.ac3 (1 of 3)")) << shown.err;
    EXPECT_TRUE(Contains(shown.err, "writing tone48_2.ac3 (3 of 3)")) << shown.err;
    // The finished outputs go to standard output all the same.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 3);

    // --force is needed because the run on the terminal already wrote the three parts.
    const Result quiet = Run({"split", Media("tone48.ac3").string(), "--parts", "3", "-d", dir.string(), "--force"});
    ASSERT_EQ(quiet.status, 0);
    // Not on a terminal: nothing on standard error.
    EXPECT_EQ(quiet.err, "");

    // The commands that read a whole source show how far they are, and
    // nothing into a pipe.
    const std::string source = Media("noise48.ac3").string();
    // Commands that read a whole source, and what each must show while reading.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> shown;
    } readers[] = {
        {{"levels", source}, {"measuring", "100.0%"}},
        {{"check", source}, {"checking"}},
        {{"check", source, Media("tone48.ac3").string()}, {"checking 1 of 2", "checking 2 of 2"}},
    };
    // Each is run once on a terminal and once without, and both runs must print the same result.
    for (const auto& c : readers) {
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        const Result onTerminal = RunOnTerminal(c.args);
        ASSERT_EQ(onTerminal.status, 0) << onTerminal.err;
        for (const std::string& piece : c.shown) EXPECT_TRUE(Contains(onTerminal.err, piece)) << onTerminal.err;
        const Result piped = Run(c.args);
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.err, "");
        // Progress is the only difference: standard output is the same byte for byte.
        EXPECT_EQ(piped.out, onTerminal.out);
    }
}

// A count of one reads in the singular wherever the tool counts frames,
// parts, problems or repairs.
TEST_F(CliTest, CountsOfOneReadInTheSingular) {
    const std::string noise = ReadBytes(Media("noise48.ac3"));
    const std::string one = Work("one.ac3").string();
    // A source of a single frame.
    WriteBytes(one, noise.substr(0, kFrame48));
    std::string broken = noise.substr(0, 2 * kFrame48);
    // Two frames, with a bit flipped inside the second.
    broken[kFrame48 + 700] ^= 0x10;
    const std::string damaged = Work("damaged.ac3").string();
    WriteBytes(damaged, broken);
    const std::string dir = Work("parts").string();
    fs::create_directory(dir);
    const std::string cut = Work("cut.ac3").string(), later = Work("later.ac3").string(),
                      fixed = Work("fixed.ac3").string();
    const struct {
        std::vector<std::string> args;
        int status;
        // Checked as a piece, not the whole text.
        std::string said;  // on standard output, or on standard error when the job is refused
    } cases[] = {
        {{"check", one}, 0, one + ": 1 frame, no problems\n"},
        {{"check", damaged}, 1, damaged + ": 2 frames, 1 problem\n"},
        {{"cut", one, "--from", "0", "--to", "0.032", "-o", cut}, 0, "wrote " + cut + ": 1 frame, 00:00:00.032\n"},
        {{"split", one, "--parts", "2", "-d", dir}, 1, "cannot be split into 2 parts of about equal size: one would "
                                                       "hold no frame (it has 1 frame)"},
        {{"delay", one, "--by", "32ms", "-o", later}, 0,
         "wrote " + later + ": 2 frames, 00:00:00.064; 1 frame of silence (00:00:00.032) in front\n"},
        {{"repair", damaged, "-o", fixed}, 0, damaged + ": 2 frames, 1 repair\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        // check reports on standard output whatever its status; other jobs say a refusal on
        // standard error.
        const std::string& said = c.status == 0 || c.args[0] == "check" ? result.out : result.err;
        EXPECT_TRUE(Contains(said, c.said)) << said;
    }
}

// -q: every command does its work and says nothing on standard output,
// nor shows progress on a terminal; its status is as without -q, and an
// error still shows.
TEST_F(CliTest, QuietCommandsPrintOnlyTheirErrors) {
    const std::string clean = Media("tone48.ac3").string();
    std::string bytes = ReadBytes(Media("noise48.ac3"));
    bytes[10 * kFrame48 + 700] ^= 0x10;
    const std::string damaged = Work("damaged.ac3").string();
    WriteBytes(damaged, bytes);
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    const struct {
        std::vector<std::string> args;
        int status;
        // The file is given relative to the work folder.
        std::string written;  // a file the command makes, if any
    } cases[] = {
        {{"info", clean, "-q"}, 0, ""},
        {{"info", "--json", "--quiet", clean}, 0, ""},
        {{"check", "-q", clean}, 0, ""},
        {{"check", "-q", damaged}, 1, ""},
        {{"check", "-q", "--json", damaged}, 1, ""},
        {{"cut", clean, "--from", "1s", "--to", "2s", "-o", Work("cut.ac3").string(), "-q"}, 0, "cut.ac3"},
        {{"split", clean, "--parts", "3", "-d", dir.string(), "--quiet"}, 0, "parts/tone48_2.ac3"},
        {{"delay", clean, "--by", "100ms", "-o", Work("later.ac3").string(), "-q"}, 0, "later.ac3"},
        {{"repair", damaged, "-o", Work("fixed.ac3").string(), "-q", "--json"}, 0, "fixed.ac3"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const Result result = RunOnTerminal(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        if (!c.written.empty()) {
            // The command wrote its file despite saying nothing.
            EXPECT_TRUE(fs::is_regular_file(Work(c.written)));
        }
    }
    // What goes wrong is still said.
    const Result refused = Run({"cut", clean, "--from", "1s", "--to", "2s", "-o", Work("cut.ac3").string(), "-q"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(Contains(refused.err, Work("cut.ac3").string() + ": already exists")) << refused.err;
    // Trouble still exits 2 and says why under -q.
    const Result missing = Run({"check", "-q", Work("missing.ac3").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(Contains(missing.err, "cannot open")) << missing.err;
}

// A script that reads only the first line of the list (`| head -1`) must
// not stop the job half way: the parts are written all the same.
TEST_F(CliTest, AReaderThatGoesAwayDoesNotStopTheJob) {
    const fs::path dir = Work("parts");
    fs::create_directory(dir);
    const Result result =
        RunWithStdoutClosed({"split", Media("tone48.ac3").string(), "--parts", "3", "-d", dir.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"tone48_0.ac3", "tone48_1.ac3", "tone48_2.ac3"}));
    EXPECT_TRUE(ReadBytes(dir / "tone48_0.ac3") + ReadBytes(dir / "tone48_1.ac3") + ReadBytes(dir / "tone48_2.ac3") ==
                ReadBytes(Media("tone48.ac3")));
}

// A source long enough to be stopped in the middle of a part: 130 copies
// of the 1000 frames, about 200 MB, so that each of 3 parts takes several
// of the writer's chunks, and a signal sent when the first part is
// complete finds the second being written, with the third still to come.
fs::path MakeLongSource(const fs::path& path) {
    const std::string frames = ReadBytes(Media("tone48.ac3"));
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 130; ++i) out.write(frames.data(), static_cast<std::streamsize>(frames.size()));
    // Fails the test if the long source was not written in full.
    EXPECT_TRUE(out.good());
    return path;
}

// Each signal ends the split with 128 plus the signal's number; only the finished first part is
// kept, and standard error names it and the part that was interrupted.
TEST_F(CliTest, SignalsStopTheJobAndKeepOnlyFinishedParts) {
    const fs::path source = MakeLongSource(Work("long.ac3"));
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const fs::path dir = Work("parts" + std::to_string(c.signal));
        fs::create_directory(dir);
        // Parts by time: they are written after the walk, one after the
        // other (equal parts are copied while the walk goes on, and the
        // writer then only finishes them).
        const pid_t pid = Start({"split", source.string(), "--every", "24:00", "-d", dir.string()});
        ASSERT_GT(pid, 0);
        // Wait for the first part to be complete; the second is then being
        // written, tens of MB from its end.
        const fs::path first = dir / "long_0.ac3";
        // Polls every millisecond for the first part to appear.
        while (!fs::exists(first)) {
            int status = 0;
            // waitpid with WNOHANG returns 0 while the child still runs; any other value means the
            // split ended too early, which fails the test.
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the split ended before its first part was there";
            usleep(1000);
        }
        // Sent once the first part is in place, while the second is being written.
        kill(pid, c.signal);
        const Result result = Wait(pid);
        EXPECT_EQ(result.status, c.status) << result.err;
        // Neither the second part, cut short, nor a hidden temporary file is left.
        EXPECT_EQ(Names(dir), std::vector<std::string>{"long_0.ac3"});  // no half part, no temporary file
        // The kept part is the source's opening bytes, whole.
        EXPECT_TRUE(StartsWithFile(source, first));
        EXPECT_TRUE(Contains(result.err, "interrupted; finished 1 of 3: " + first.string())) << result.err;
        EXPECT_TRUE(Contains(result.err, (dir / "long_1.ac3").string())) << result.err;
        // Standard output begins with "wrote " (6 characters) and the first part's path: finished
        // parts are reported even when the job is stopped.
        EXPECT_EQ(result.out.substr(0, 6 + first.string().size()), "wrote " + first.string());
        fs::remove_all(dir);
    }
}

// Another program cuts the source short while the walk reads it: the split
// says that the source changed, whether its parts are copied behind the
// walk (--parts) or after it (--every), and leaves no file. The gate
// (tests/gui/io-gate.c) holds the walk at its first read, once the source
// has been measured, while the file is cut to half.
TEST_F(CliTest, ASourceCutShortDuringTheWalkIsSaidToHaveChanged) {
    const std::string frames = ReadBytes(Media("tone48.ac3"));
    const fs::path source = Work("film.ac3");
    const fs::path held = Work("held");
    const fs::path open = Work("open");
    for (const std::vector<std::string>& how : {std::vector<std::string>{"--parts", "3"}, {"--every", "10"}}) {
        SCOPED_TRACE(how[0]);
        // Four copies of the clean source, 6144000 bytes.
        WriteBytes(source, frames + frames + frames + frames);  // 6 MB: the walk reads several blocks
        const fs::path dir = Work("parts");
        fs::create_directory(dir);
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Keeps any sanitizer options already set and adds verify_asan_link_order=0, so a build
        // run under AddressSanitizer accepts the preloaded gate.
        const std::string asanOptions = (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
        // These variables are set only so that the child started next inherits them.
        setenv("LD_PRELOAD", QUORVANE_IO_GATE, 1);
        setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        setenv("QUORVANE_GATE_READ", source.c_str(), 1);
        setenv("QUORVANE_GATE_OPEN", open.c_str(), 1);
        setenv("QUORVANE_GATE_HELD", held.c_str(), 1);
        const pid_t pid = Start({"split", source.string(), how[0], how[1], "-d", dir.string()});
        // Removed or put back right after the start, so later runs in this process do not load the
        // gate.
        for (const char* name : {"LD_PRELOAD", "QUORVANE_GATE_READ", "QUORVANE_GATE_OPEN", "QUORVANE_GATE_HELD"})
            unsetenv(name);
        if (asan != nullptr)
            setenv("ASAN_OPTIONS", asan, 1);
        else
            unsetenv("ASAN_OPTIONS");
        ASSERT_GT(pid, 0);
        // The gate creates the held file when it stops the walk at its first read.
        while (!fs::exists(held)) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the split ended before it read the source";
            usleep(1000);
        }
        // Cut to half while the walk waits: 3072000 bytes.
        fs::resize_file(source, frames.size() * 2);
        // Creating the open file lets the gate release the walk, which then finds the source
        // shorter than when it was opened.
        WriteBytes(open, "");
        const Result result = Wait(pid);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_TRUE(Contains(result.err, source.string() + ": changed since it was opened; run the command again"))
            << result.err;
        // Nothing is reported as written.
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(Names(dir).empty());
        fs::remove_all(dir);
        // The gate's files are removed so the next form waits for a fresh held file.
        fs::remove(held);
        fs::remove(open);
    }
}

// Parts and ranges are copied while the source is still being walked; a
// signal then stops the walk and leaves no file, not even the copies.
TEST_F(CliTest, SignalsDuringTheWalkLeaveNoFile) {
    const fs::path source = MakeLongSource(Work("long.ac3"));
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"split", {"split", source.string(), "--parts", "3", "-d", Work("out").string()}},
        {"cut of ranges",
         {"cut", source.string(), "--range", "0:10-0:20", "--range", "1:00:00-1:09:00", "-o", Work("out/cut.ac3").string()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = Work("out");
        fs::create_directory(dir);
        const pid_t pid = Start(c.args);
        ASSERT_GT(pid, 0);
        // A hidden copy beside an output: the walk is under way, the first
        // range behind it copied, the rest of the 200 MB still to walk.
        while (Names(dir).empty()) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the job ended before it copied anything";
            usleep(200);
        }
        kill(pid, SIGINT);
        const Result result = Wait(pid);
        EXPECT_EQ(result.status, 130) << result.err;
        // The folder is empty: neither the copies nor any finished file remain.
        EXPECT_EQ(Names(dir), std::vector<std::string>{});
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(Contains(result.err, "interrupted; no output was finished")) << result.err;
        fs::remove_all(dir);
    }
}

// A repair stopped while it checks, walks or writes leaves nothing behind;
// stopped once its output is being written, it says it removed it.
TEST_F(CliTest, SignalsStopARepairAndLeaveNoOutput) {
    // The long source gets one damaged byte, so the repair has output to write.
    const fs::path source = MakeLongSource(Work("long.ac3"));
    {
        // Closed at the end of this block, before the repair opens the file.
        std::fstream damage(source, std::ios::binary | std::ios::in | std::ios::out);
        // Byte 700 of frame 10.
        damage.seekp(10 * kFrame48 + 700);
        damage.put('\x55');
    }
    const fs::path out = Work("repaired.ac3");
    // One stop at once and one while the output is being written.
    for (const bool whileWriting : {false, true}) {
        SCOPED_TRACE(whileWriting ? "while writing" : "at once");
        const pid_t pid = Start({"repair", source.string(), "-o", out.string()});
        ASSERT_GT(pid, 0);
        if (whileWriting) {
            // The writer's hidden file beside the output.
            const auto writing = [&] {
                for (const std::string& name : Names(Work("")))
                    if (name.starts_with(".repaired.ac3.")) return true;
                return false;
            };
            while (!writing()) {
                int status = 0;
                ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the repair ended before it wrote";
                usleep(1000);
            }
        } else {
            // A 30 ms pause, so the signal arrives while the repair is still early in its work.
            usleep(30'000);
        }
        kill(pid, SIGINT);
        const Result result = Wait(pid);
        EXPECT_EQ(result.status, 130) << result.err;
        // Only the source remains in the work folder: no output and no hidden file.
        EXPECT_EQ(Names(Work("")), std::vector<std::string>{"long.ac3"});
        EXPECT_EQ(result.out, "");
        // Only a stop during writing must also say that the unfinished output was removed.
        if (whileWriting) {
            EXPECT_TRUE(Contains(result.err, "interrupted; no output was finished; the unfinished " + out.string() +
                                                 " was removed"))
                << result.err;
        }
    }
}

}  // namespace
}  // namespace clitest
