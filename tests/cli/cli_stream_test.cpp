// quorvane-cli's outputs as other tools take them: -o - writes the stream
// to standard output, byte for byte what -o FILE writes, into a file or a
// pipe, with everything else said on standard error; a terminal is
// refused, a reader that goes away ends the job quietly with 141, and a
// signal stops it with its status. --json lists what a job wrote, held to
// what info says of each file written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "CliHarness.h"

namespace clitest {
namespace {

using nlohmann::json;

constexpr int kFrame48 = 1536;  // bytes of a tone48.ac3 or noise48.ac3 frame

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string Words(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    return line;
}

// The sources the cases below write from, in the test's folder: a clean
// stream, one with a frame whose checksum fails, and a clean stream in two
// halves to join.
struct Sources {
    std::string tone = Media("tone48.ac3").string();
    std::string damaged, first, second;

    explicit Sources(const std::function<fs::path(const std::string&)>& work) {
        std::string bytes = ReadBytes(Media("noise48.ac3"));
        bytes[10 * kFrame48 + 700] ^= 0x10;
        damaged = work("damaged.ac3").string();
        WriteBytes(damaged, bytes);
        const std::string whole = ReadBytes(Media("tone48.ac3"));
        first = work("first.ac3").string();
        second = work("second.ac3").string();
        WriteBytes(first, whole.substr(0, 400 * kFrame48));
        WriteBytes(second, whole.substr(400 * kFrame48));
    }
};

// Each job that writes one output, without its -o.
struct StreamJob {
    const char* name;
    std::vector<std::string> args;
};

std::vector<StreamJob> StreamJobs(const Sources& s) {
    return {
        {"cut", {"cut", s.tone, "--from", "1", "--to", "3.5"}},
        {"cut of ranges joined", {"cut", s.tone, "--invert", "--range", "2-4", "--range", "10-12.5"}},
        {"delay later", {"delay", s.tone, "--by", "0.5s"}},
        {"delay earlier", {"delay", s.tone, "--by", "-250ms"}},
        {"join", {"join", s.first, s.second}},
        {"repair", {"repair", s.damaged}},
    };
}

// Nothing the tool might have left: a file named "-" where it runs, or a
// hidden file beside an output.
void ExpectNothingLeftBehind(const std::vector<std::string>& names) {
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
    for (const std::string& name : names) EXPECT_NE(name.front(), '.') << name;
}

// --- -o - -------------------------------------------------------------

TEST_F(CliTest, StreamOnStandardOutputIsWhatAFileGets) {
    const Sources sources([this](const std::string& name) { return Work(name); });
    for (const StreamJob& job : StreamJobs(sources)) {
        SCOPED_TRACE(job.name);
        const std::string file = Work(std::string("out-") + job.name + ".ac3").string();
        const Result toFile = Run(With(job.args, {"-o", file}));
        ASSERT_EQ(toFile.status, 0) << toFile.err;
        const std::string bytes = ReadBytes(file);
        ASSERT_GT(bytes.size(), 65536u + 1000u);  // more than a pipe holds, for the test after this one
        // Standard output a file the shell opened, then a pipe.
        const Result toStdout = Run(With(job.args, {"-o", "-"}));
        EXPECT_EQ(toStdout.status, 0) << toStdout.err;
        EXPECT_TRUE(toStdout.out == bytes) << toStdout.out.size() << " bytes, not " << bytes.size();
        // What the file's job printed, the report of a repair included, is
        // said on standard error, of standard output.
        EXPECT_EQ(toStdout.err, Replaced(toFile.out, file, "standard output"));
        const Result intoPipe = RunIntoPipe(With(job.args, {"-o", "-"}));
        EXPECT_EQ(intoPipe.status, 0) << intoPipe.err;
        EXPECT_TRUE(intoPipe.out == bytes) << intoPipe.out.size() << " bytes, not " << bytes.size();
        // -q: the stream alone.
        const Result quiet = RunIntoPipe(With(job.args, {"-o", "-", "-q"}));
        EXPECT_EQ(quiet.status, 0) << quiet.err;
        EXPECT_TRUE(quiet.out == bytes);
        EXPECT_EQ(quiet.err, "");
        fs::remove(file);
    }
    // Progress shows on a terminal as it does for a file, naming the stream.
    const Result shown = RunOnTerminal({"delay", sources.tone, "--by", "1s", "-o", "-"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(Contains(shown.err, "writing standard output (1 of 1)")) << shown.err;
    EXPECT_TRUE(Contains(shown.err, "wrote standard output: 1031 frames, 00:00:32.992")) << shown.err;
    EXPECT_EQ(shown.out.size(), 1031u * kFrame48);

    EXPECT_EQ(Names(Work("")), (std::vector<std::string>{"damaged.ac3", "first.ac3", "second.ac3"}));
    ExpectNothingLeftBehind(Names(Work("")));
}

// A job refused, or a source with nothing to repair, puts nothing on
// standard output, and the status says so as it does with -o FILE.
TEST_F(CliTest, StreamOfAJobRefusedIsEmpty) {
    const Sources sources([this](const std::string& name) { return Work(name); });
    const std::string surround = Work("surround.ac3").string();
    WriteBytes(surround, ReadBytes(Media("noise51-448.ac3")));
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"cut", sources.tone, "--from", "20", "--to", "40"}, 1, "--to is past the end of the source"},
        {{"cut", sources.tone, "--range", "1-3", "--range", "2-4"}, 1, "overlaps --range 1-3"},
        {{"delay", sources.tone, "--by", "-40s"}, 1, "--by would drop every frame"},
        {{"join", sources.first, surround}, 1, "is AC3 5.1 at 48000 Hz, not AC3 2.0 at 48000 Hz as"},
        {{"join", sources.first, Work("missing.ac3").string()}, 1, "cannot open"},
        {{"repair", sources.tone}, 0, "tone48.ac3: 1000 frames, nothing to repair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Words(c.args));
        const Result result = RunIntoPipe(With(c.args, {"-o", "-"}));
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
    }
    ExpectNothingLeftBehind(Names(Work("")));
}

// Binary on a terminal is what nobody wants: refused as a usage error
// before anything is read, with -q too; -o FILE still lists on it.
TEST_F(CliTest, StreamOntoATerminalIsRefused) {
    const Sources sources([this](const std::string& name) { return Work(name); });
    for (const StreamJob& job : StreamJobs(sources)) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(job.name) + (quiet ? " -q" : ""));
            const std::vector<std::string> stream =
                quiet ? std::vector<std::string>{"-o", "-", "-q"} : std::vector<std::string>{"-o", "-"};
            const Result result = RunWithStdoutOnTerminal(With(job.args, stream));
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_TRUE(Contains(result.err, "quorvane-cli: -o -: standard output is a terminal; send the stream "
                                             "into a pipe or a file"))
                << result.err;
        }
    }
    const std::string file = Work("scene.ac3").string();
    const Result listed = RunWithStdoutOnTerminal({"cut", sources.tone, "--from", "1", "--to", "2", "-o", file});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(Contains(listed.out, "wrote " + file + ": 31 frames")) << listed.out;
    fs::remove(file);
    ExpectNothingLeftBehind(Names(Work("")));
}

// `| head -c 1000`: the reader takes what it wants and goes; the tool ends
// there without a word and with 141, as cat does, and leaves nothing. A
// reader gone before the tool starts is the same.
TEST_F(CliTest, AReaderOfTheStreamThatGoesAwayEndsTheJobQuietly) {
    const Sources sources([this](const std::string& name) { return Work(name); });
    const std::vector<std::string> before = Names(Work(""));
    for (const StreamJob& job : StreamJobs(sources)) {
        SCOPED_TRACE(job.name);
        const std::string file = Work("whole.ac3").string();
        ASSERT_EQ(Run(With(job.args, {"-o", file})).status, 0);
        const std::string bytes = ReadBytes(file);
        fs::remove(file);

        const Result head = RunIntoPipe(With(job.args, {"-o", "-"}), 1000);
        EXPECT_EQ(head.status, 128 + SIGPIPE) << head.err;
        EXPECT_EQ(head.err, "");
        EXPECT_TRUE(head.out == bytes.substr(0, 1000));

        const Result gone = RunWithStdoutClosed(With(job.args, {"-o", "-"}));
        EXPECT_EQ(gone.status, 128 + SIGPIPE) << gone.err;
        EXPECT_EQ(gone.err, "");
        EXPECT_EQ(Names(Work("")), before);
    }
    ExpectNothingLeftBehind(Names(Work("")));
}

// A signal stops a stream as it stops a file, with its status; the stream
// already sent cannot be taken back, and the tool says it is incomplete.
TEST_F(CliTest, SignalsStopAStreamAndSaySoItIsIncomplete) {
    // Several of the writer's 16 MiB chunks, so that the signal finds the
    // stream in the middle.
    const fs::path source = Work("long.ac3");
    {
        const std::string frames = ReadBytes(Media("tone48.ac3"));
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < 40; ++i) out.write(frames.data(), static_cast<std::streamsize>(frames.size()));
        ASSERT_TRUE(out.good());
    }
    const std::int64_t size = static_cast<std::int64_t>(fs::file_size(source));
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        int readEnd = -1;
        const pid_t pid = StartIntoPipe({"delay", source.string(), "--by", "1s", "-o", "-"}, &readEnd);
        ASSERT_GT(pid, 0);
        std::int64_t got = 0;
        char buffer[65536];
        bool signalled = false;
        for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0);
            got += n;
            if (!signalled && got >= (1 << 20)) {
                kill(pid, c.signal);
                signalled = true;
            }
        }
        close(readEnd);
        const Result result = Wait(pid);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_LT(got, size);
        EXPECT_EQ(result.err, "quorvane-cli: interrupted; the stream on standard output is incomplete\n");
        EXPECT_EQ(Names(Work("")), std::vector<std::string>{"long.ac3"});
    }
}

// --- --json ---------------------------------------------------------------

// What info says of a file the job wrote.
struct Measured {
    long long frames = 0;
    double duration = 0;
    std::string clock;
};

TEST_F(CliTest, JsonResultsListWhatWasWritten) {
    const Sources sources([this](const std::string& name) { return Work(name); });
    const fs::path dir = Work("out");
    const auto out = [&](const char* name) { return (dir / name).string(); };
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> files;  // the outputs, in order
        json top;                        // what the result holds besides its outputs and delay
        std::optional<std::pair<int, double>> delay;  // frames and seconds
    } cases[] = {
        {"cut", {"cut", sources.tone, "--from", "1", "--to", "3.5", "-o", out("scene.ac3")}, {"scene.ac3"},
         {{"path", sources.tone}}, {}},
        {"cut of ranges joined",
         {"cut", sources.tone, "--range", "1-2", "--range", "5-7", "-o", out("show.ac3")},
         {"show.ac3"},
         {{"path", sources.tone}}, {}},
        {"cut of ranges each",
         {"cut", sources.tone, "--range", "1-2", "--range", "5-7", "--each", "-d", dir.string()},
         {"tone48_1.ac3", "tone48_2.ac3"},
         {{"path", sources.tone}}, {}},
        {"split in parts", {"split", sources.tone, "--parts", "3", "-d", dir.string()},
         {"tone48_0.ac3", "tone48_1.ac3", "tone48_2.ac3"}, {{"path", sources.tone}}, {}},
        {"split at times", {"split", sources.tone, "--at", "10,20.5", "-d", dir.string()},
         {"tone48_0.ac3", "tone48_1.ac3", "tone48_2.ac3"}, {{"path", sources.tone}}, {}},
        {"delay later", {"delay", sources.tone, "--by", "0.5s", "-o", out("later.ac3")}, {"later.ac3"},
         {{"path", sources.tone}}, std::pair{16, 0.512}},
        {"delay earlier", {"delay", sources.tone, "--by", "-100ms", "-o", out("earlier.ac3")}, {"earlier.ac3"},
         {{"path", sources.tone}}, std::pair{-3, -0.096}},
        {"join", {"join", sources.first, sources.second, "-o", out("whole.ac3")}, {"whole.ac3"},
         {{"paths", {sources.first, sources.second}}}, {}},
    };
    const auto measure = [this](const std::string& path) -> std::optional<Measured> {
        const Result json = Run({"info", "--json", path});
        const Result text = Run({"info", path});
        const std::size_t at = text.out.find("  duration     ");
        if (json.status != 0 || text.status != 0 || at == std::string::npos) return std::nullopt;
        const auto info = json::parse(json.out);
        return Measured{info["frames"].get<long long>(), info["duration"].get<double>(), text.out.substr(at + 15, 12)};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(dir);
        const Result result = Run(With(c.args, {"--json"}));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const json report = json::parse(result.out);
        json top = report;
        top.erase("outputs");
        top.erase("delay");
        EXPECT_EQ(top, c.top);
        // The delay applied, signed as --by is.
        EXPECT_EQ(report.contains("delay"), c.delay.has_value());
        if (c.delay) {
            EXPECT_EQ(report["delay"]["frames"].get<int>(), c.delay->first);
            EXPECT_NEAR(report["delay"]["duration"].get<double>(), c.delay->second, 1e-9);
        }
        // The outputs listed are the files written, in order.
        ASSERT_EQ(report["outputs"].size(), c.files.size()) << result.out;
        EXPECT_EQ(Names(dir), [&] {
            std::vector<std::string> sorted = c.files;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }());
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const json& output = report["outputs"][i];
            const std::string path = out(c.files[i].c_str());
            SCOPED_TRACE(path);
            EXPECT_EQ(output["path"], path);
            EXPECT_EQ(output["bytes"].get<std::uintmax_t>(), fs::file_size(path));
            const std::optional<Measured> measured = measure(path);
            ASSERT_TRUE(measured.has_value());
            EXPECT_EQ(output["frames"].get<long long>(), measured->frames);
            EXPECT_NEAR(output["duration"].get<double>(), measured->duration, 1e-9);
            EXPECT_EQ(output["duration_text"], measured->clock);
        }
        fs::remove_all(dir);
    }

    // repair's object gives its output the same way.
    fs::create_directory(dir);
    const Result repaired = Run({"repair", sources.damaged, "-o", out("fixed.ac3"), "--json"});
    ASSERT_EQ(repaired.status, 0) << repaired.err;
    const json output = json::parse(repaired.out)["output"];
    EXPECT_EQ(output["path"], out("fixed.ac3"));
    EXPECT_EQ(output["bytes"].get<std::uintmax_t>(), fs::file_size(out("fixed.ac3")));
    const std::optional<Measured> measured = measure(out("fixed.ac3"));
    ASSERT_TRUE(measured.has_value());
    EXPECT_EQ(output["frames"].get<long long>(), measured->frames);
    EXPECT_EQ(output["duration_text"], measured->clock);

    // A job that fails prints no result, and -q none at all.
    const Result refused = Run({"cut", sources.tone, "--from", "1", "--to", "2", "-o", out("fixed.ac3"), "--json"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(Contains(refused.err, "already exists")) << refused.err;
    const Result quiet = Run({"split", sources.tone, "--parts", "2", "-d", dir.string(), "--json", "-q"});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_TRUE(fs::exists(dir / "tone48_1.ac3"));
}

}  // namespace
}  // namespace clitest
