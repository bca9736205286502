// The writer on real files in temporary folders: the bytes it writes, what
// it refuses to write to, what it keeps when a job fails or is cancelled,
// and the read-and-write path it takes when the kernel will not copy.
#include <gtest/gtest.h>

#include "TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/OutputWriter.h"

namespace {

using Folder = test::TempFolder;

namespace fs = std::filesystem;
using engine::JobPlan;
using engine::Piece;
using engine::PlannedOutput;
using engine::WriteError;
using engine::WriteResult;
using Bytes = std::vector<std::uint8_t>;

// A chunk of the writer's copy loop; sources larger than this take several.
constexpr std::int64_t kChunk = std::int64_t{16} << 20;

// Bytes that differ with their position, so that a shifted or misplaced
// range shows.
Bytes Pattern(std::size_t size, std::uint64_t seed = 1) {
    Bytes bytes(size);
    std::uint64_t x = seed * 0x9e3779b97f4a7c15u;
    for (auto& byte : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        byte = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

using test::NamesIn;
using test::ReadBytes;

// Leftover temporary files: hidden names anywhere under `folder`.
std::vector<std::string> HiddenFiles(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().front() == '.') hidden.push_back(entry.path().string());
    return hidden;
}

engine::FileIdentity Identity(const std::string& path) {
    const auto identity = engine::IdentityOf(path);
    EXPECT_TRUE(identity.has_value()) << path;
    return identity.value_or(engine::FileIdentity{});
}

Bytes Expected(const Bytes& source, const std::vector<Piece>& pieces) {
    Bytes bytes;
    for (const Piece& piece : pieces) {
        if (piece.IsMade())
            bytes.insert(bytes.end(), piece.made.begin(), piece.made.end());
        else
            bytes.insert(bytes.end(), source.begin() + piece.begin, source.begin() + piece.end);
    }
    return bytes;
}

Piece Range(std::int64_t begin, std::int64_t end) { return Piece::FromSource(begin, end); }
Piece Made(Bytes bytes) { return Piece::Made(std::move(bytes)); }

void SetModifiedTime(const std::string& path, std::int64_t modifiedNs) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {modifiedNs / 1'000'000'000, modifiedNs % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}

// A source file and an output folder side by side.
struct Job {
    Folder folder;
    std::string sourcePath = folder / "source.ac3";
    std::string out = folder / "out";
    Bytes source;

    explicit Job(std::size_t sourceSize) : source(Pattern(sourceSize)) {
        WriteFile(sourcePath, source);
        fs::create_directory(out);
    }
    std::string Out(const std::string& name) const { return out + "/" + name; }
    WriteResult Write(const JobPlan& plan, engine::WriteProgress* progress = nullptr,
                      const engine::CancelFlag* cancel = nullptr) const {
        return engine::WritePlan(sourcePath, Identity(sourcePath), plan, progress, cancel);
    }
};

// Events as the writer reports them, with hooks to act on them.
struct Recorder : engine::WriteProgress {
    std::vector<std::string> events;
    std::vector<std::int64_t> done;
    std::vector<std::int64_t> totals;
    std::function<void(std::size_t)> onFinished = [](std::size_t) {};
    std::function<void(std::int64_t)> onBytes = [](std::int64_t) {};

    void OnOutputStarted(std::size_t index, const PlannedOutput&) override {
        events.push_back("start " + std::to_string(index));
    }
    void OnBytesWritten(std::int64_t bytes, std::int64_t total) override {
        done.push_back(bytes);
        totals.push_back(total);
        onBytes(bytes);
    }
    void OnOutputFinished(std::size_t index, const std::string& path) override {
        events.push_back("finish " + std::to_string(index) + " " + fs::path(path).filename().string());
        onFinished(index);
    }
};

// ---------------------------------------------------------------------------
// Kernel copies that fail the ways file systems do, to drive the
// read-and-write path.

std::atomic<int> g_fakeCalls{0};

ssize_t RealCopy(int in, std::int64_t offset, int out, std::size_t count) {
    loff_t position = offset;
    return ::copy_file_range(in, &position, out, nullptr, count, 0);
}

ssize_t CrossDevice(int, std::int64_t, int, std::size_t) {
    ++g_fakeCalls;
    errno = EXDEV;
    return -1;
}

ssize_t CopiesNothing(int, std::int64_t, int, std::size_t) {
    ++g_fakeCalls;
    return 0;
}

// Copies a little, then the file system turns out not to support it: the
// rest must continue exactly where the kernel stopped.
ssize_t PartlyThenUnsupported(int in, std::int64_t offset, int out, std::size_t count) {
    if (g_fakeCalls++ == 0) return RealCopy(in, offset, out, std::max<std::size_t>(1, count / 3));
    errno = EOPNOTSUPP;
    return -1;
}

// Interrupted every other call, and copying in odd small steps otherwise.
ssize_t InterruptedAndShort(int in, std::int64_t offset, int out, std::size_t count) {
    if (g_fakeCalls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return RealCopy(in, offset, out, std::min<std::size_t>(count, 1'048'573));
}

ssize_t InputOutputError(int, std::int64_t, int, std::size_t) {
    ++g_fakeCalls;
    errno = EIO;
    return -1;
}

struct CopyMode {
    const char* name;
    engine::KernelCopy copy;  // nullptr: the real kernel copy
};

void PrintTo(const CopyMode& mode, std::ostream* out) { *out << mode.name; }

const CopyMode kCopyModes[] = {
    {"Kernel", nullptr},
    {"CrossDevice", &CrossDevice},
    {"CopiesNothing", &CopiesNothing},
    {"PartlyThenUnsupported", &PartlyThenUnsupported},
    {"InterruptedAndShort", &InterruptedAndShort},
    {"InputOutputError", &InputOutputError},
};

class OutputWriterCopy : public testing::TestWithParam<CopyMode> {
protected:
    void SetUp() override {
        g_fakeCalls = 0;
        engine::SetKernelCopyForTesting(GetParam().copy);
    }
    void TearDown() override {
        engine::SetKernelCopyForTesting(nullptr);
        if (GetParam().copy) {
            EXPECT_GT(g_fakeCalls.load(), 0) << "the writer never tried the kernel copy";
        }
    }
};

TEST_P(OutputWriterCopy, OutputsHoldTheirRangesAndMadePiecesInOrder) {
    // Larger than a chunk and not a multiple of one, nor of the buffer.
    Job job(static_cast<std::size_t>(kChunk) + 70'001);
    const auto size = static_cast<std::int64_t>(job.source.size());
    JobPlan plan;
    plan.outputs = {
        {job.Out("head.ac3"), {Range(0, 1000)}},
        {job.Out("mixed.ac3"), {Made(Pattern(300, 7)), Range(1000, 5000), Made(Text("delay")), Range(5000, 5001)}},
        {job.Out("empty.ac3"), {}},
        {job.Out("long.ac3"), {Range(3, size)}},
        {job.Out("overlap.ac3"), {Range(100, 200), Range(50, 150), Range(size - 1, size)}},
    };

    const WriteResult result = job.Write(plan);

    ASSERT_EQ(result.error, WriteError::None) << result.systemError;
    ASSERT_EQ(result.outputsFinished, plan.outputs.size());
    for (std::size_t i = 0; i < plan.outputs.size(); ++i) {
        SCOPED_TRACE(plan.outputs[i].path);
        EXPECT_EQ(result.finishedPaths[i], plan.outputs[i].path);
        EXPECT_TRUE(ReadBytes(plan.outputs[i].path) == Expected(job.source, plan.outputs[i].pieces));
    }
    EXPECT_EQ(NamesIn(job.out),
              (std::vector<std::string>{"empty.ac3", "head.ac3", "long.ac3", "mixed.ac3", "overlap.ac3"}));
}

TEST_P(OutputWriterCopy, ASourceShorterThanARangeLeavesNoPartialOutput) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"range crosses the end", {Range(9000, 12'000)}},
        {"range starts past the end", {Range(20'000, 20'100)}},
        {"after good pieces", {Made(Text("frame")), Range(0, 5000), Range(5000, 10'001)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(10'000);
        WriteFile(job.Out("old.ac3"), Text("kept"));
        JobPlan plan;
        plan.outputs = {{job.Out("first.ac3"), {Range(0, 100)}}, {job.Out("old.ac3"), c.pieces}};

        const WriteResult result = job.Write(plan);

        EXPECT_EQ(result.error, WriteError::SourceShortRead);
        EXPECT_EQ(result.failedOutput, 1u);
        EXPECT_EQ(result.outputsFinished, 1u);
        EXPECT_TRUE(ReadBytes(job.Out("first.ac3")) == Expected(job.source, plan.outputs[0].pieces));
        EXPECT_TRUE(ReadBytes(job.Out("old.ac3")) == Text("kept"));
        EXPECT_EQ(NamesIn(job.out), (std::vector<std::string>{"first.ac3", "old.ac3"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputWriterCopy, testing::ValuesIn(kCopyModes),
                         [](const testing::TestParamInfo<CopyMode>& info) { return info.param.name; });

// ---------------------------------------------------------------------------

TEST(OutputWriter, ReportsEachOutputAndBytesUpToThePlansTotal) {
    Job job(static_cast<std::size_t>(kChunk) + 4096);
    const auto size = static_cast<std::int64_t>(job.source.size());
    JobPlan plan;
    plan.outputs = {{job.Out("a.ac3"), {Range(0, 1000)}},
                    {job.Out("b.ac3"), {Made(Pattern(64, 3)), Range(0, size)}},
                    {job.Out("c.ac3"), {}}};
    Recorder recorder;
    std::vector<std::size_t> reportsAtFinish;
    recorder.onFinished = [&](std::size_t index) {
        // Finished means complete on disk, under the output's own name.
        EXPECT_EQ(ReadBytes(plan.outputs[index].path).size(), static_cast<std::size_t>(plan.outputs[index].Size()));
        EXPECT_TRUE(HiddenFiles(job.out).empty());
        reportsAtFinish.push_back(recorder.done.size());
    };

    const WriteResult result = job.Write(plan, &recorder);

    ASSERT_EQ(result.error, WriteError::None);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start 0", "finish 0 a.ac3", "start 1", "finish 1 b.ac3",
                                                         "start 2", "finish 2 c.ac3"}));
    ASSERT_FALSE(recorder.done.empty());
    EXPECT_TRUE(std::is_sorted(recorder.done.begin(), recorder.done.end(), std::less_equal<>()))
        << "bytes written must only grow";
    EXPECT_EQ(recorder.done.back(), plan.TotalBytes());
    for (std::int64_t total : recorder.totals) EXPECT_EQ(total, plan.TotalBytes());
    // Output b's range is longer than a chunk: it is reported in steps.
    ASSERT_EQ(reportsAtFinish.size(), 3u);
    EXPECT_GE(reportsAtFinish[1] - reportsAtFinish[0], 3u);
    EXPECT_EQ(recorder.done[reportsAtFinish[0] - 1], 1000);
}

TEST(OutputWriter, CancelKeepsFinishedOutputsAndTheFileBeingReplaced) {
    struct Case {
        const char* name;
        bool setBefore;
        std::size_t cancelAfterOutput;  // set when this output finishes
        std::int64_t cancelAtBytes;     // or once this many bytes are written
        std::size_t finished;
    };
    constexpr std::int64_t kNever = -1;
    const Case cases[] = {
        {"set before the job", true, 99, kNever, 0},
        {"after the first output", false, 0, kNever, 1},
        {"before a range", false, 99, 1000 + 100, 1},
        {"before the last, made piece of the output that replaces a file", false, 99, 1000 + 100 + 2000 + 1000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(4000);
        WriteFile(job.Out("c.ac3"), Text("old"));
        JobPlan plan;
        plan.outputs = {{job.Out("a.ac3"), {Range(0, 1000)}},
                        {job.Out("b.ac3"), {Made(Pattern(100, 5)), Range(1000, 3000)}},
                        {job.Out("c.ac3"), {Range(3000, 4000), Made(Text("0123456789"))}}};
        engine::CancelFlag cancel{c.setBefore};
        Recorder recorder;
        recorder.onFinished = [&](std::size_t index) {
            if (index == c.cancelAfterOutput) cancel = true;
        };
        recorder.onBytes = [&](std::int64_t done) {
            if (done == c.cancelAtBytes) cancel = true;
        };

        const WriteResult result = job.Write(plan, &recorder, &cancel);

        EXPECT_EQ(result.error, WriteError::Cancelled);
        EXPECT_EQ(result.outputsFinished, c.finished);
        EXPECT_EQ(result.failedOutput, c.finished);
        // No output is announced once the job is cancelled.
        std::vector<std::string> events;
        for (std::size_t i = 0; i < c.finished; ++i) {
            events.push_back("start " + std::to_string(i));
            events.push_back("finish " + std::to_string(i) + " " + fs::path(plan.outputs[i].path).filename().string());
        }
        if (c.cancelAtBytes != kNever) events.push_back("start " + std::to_string(c.finished));
        EXPECT_EQ(recorder.events, events);

        std::vector<std::string> names = {"c.ac3"};
        if (c.finished > 0) names.insert(names.begin(), "a.ac3");
        if (c.finished > 1) names.insert(names.begin() + 1, "b.ac3");
        EXPECT_EQ(NamesIn(job.out), names);
        for (std::size_t i = 0; i < c.finished; ++i)
            EXPECT_TRUE(ReadBytes(plan.outputs[i].path) == Expected(job.source, plan.outputs[i].pieces));
        EXPECT_TRUE(ReadBytes(job.Out("c.ac3")) == Text("old"));
    }
}

TEST(OutputWriter, AChangedSourceIsNotReadAtAll) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const engine::FileIdentity& was)> change;
        WriteError error;
    };
    const Case cases[] = {
        {"truncated", [](const std::string& path, const auto&) { fs::resize_file(path, 3999); },
         WriteError::SourceChanged},
        {"rewritten in place, same size",
         [](const std::string& path, const engine::FileIdentity& was) {
             WriteFile(path, Pattern(4000, 99));
             SetModifiedTime(path, was.modifiedNs + 1'000'000'000);
         },
         WriteError::SourceChanged},
        {"replaced by a copy, same size and time",
         [](const std::string& path, const engine::FileIdentity& was) {
             const std::string copy = path + ".new";
             WriteFile(copy, ReadBytes(path));
             SetModifiedTime(copy, was.modifiedNs);
             fs::rename(copy, path);
         },
         WriteError::SourceChanged},
        {"removed", [](const std::string& path, const auto&) { fs::remove(path); }, WriteError::SourceUnreadable},
        // Opening a FIFO for reading would wait for a writer that never comes.
        {"a FIFO in its place",
         [](const std::string& path, const auto&) {
             fs::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         WriteError::SourceUnreadable},
        {"a folder in its place",
         [](const std::string& path, const auto&) {
             fs::remove(path);
             fs::create_directory(path);
         },
         WriteError::SourceUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(4000);
        WriteFile(job.Out("old.ac3"), Text("old"));
        const engine::FileIdentity identity = Identity(job.sourcePath);
        c.change(job.sourcePath, identity);
        JobPlan plan;
        plan.outputs = {{job.Out("new.ac3"), {Range(0, 1000)}}, {job.Out("old.ac3"), {Range(0, 1000)}}};

        const WriteResult result = engine::WritePlan(job.sourcePath, identity, plan);

        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.outputsFinished, 0u);
        EXPECT_EQ(NamesIn(job.out), std::vector<std::string>{"old.ac3"});
        EXPECT_TRUE(ReadBytes(job.Out("old.ac3")) == Text("old"));
    }
}

TEST(OutputWriter, ASourceChangedWhileCopiedIsNotPutInPlace) {
    Job job(4000);
    const engine::FileIdentity identity = Identity(job.sourcePath);
    JobPlan plan;
    plan.outputs = {{job.Out("a.ac3"), {Range(0, 1000), Range(1000, 2000)}}};
    Recorder recorder;
    recorder.onBytes = [&](std::int64_t) { SetModifiedTime(job.sourcePath, identity.modifiedNs + 5'000'000'000); };

    const WriteResult result = engine::WritePlan(job.sourcePath, identity, plan, &recorder);

    EXPECT_EQ(result.error, WriteError::SourceChanged);
    EXPECT_EQ(result.outputsFinished, 0u);
    EXPECT_TRUE(NamesIn(job.out).empty());
}

TEST(OutputWriter, RefusesToWriteOverTheSource) {
    Job job(4000);
    const std::string source = job.sourcePath;
    ASSERT_EQ(::link(source.c_str(), (job.folder / "hard.ac3").c_str()), 0);
    fs::create_symlink("source.ac3", job.folder / "link.ac3");
    fs::create_symlink("link.ac3", job.folder / "link2.ac3");
    fs::create_symlink(source, job.Out("back.ac3"));
    const engine::FileIdentity identity = Identity(source);
    const std::string ways[] = {source,
                                job.folder.Path() + "/./out/../source.ac3",
                                job.folder / "hard.ac3",
                                job.folder / "link.ac3",
                                job.folder / "link2.ac3",
                                job.Out("back.ac3")};
    for (const std::string& path : ways) {
        SCOPED_TRACE(path);
        EXPECT_EQ(engine::CheckOutputPath(path, identity), WriteError::OutputIsSource);
        JobPlan plan;
        plan.outputs = {{job.Out("first.ac3"), {Range(0, 10)}}, {path, {Range(0, 10)}}};

        const WriteResult result = engine::WritePlan(source, identity, plan);

        EXPECT_EQ(result.error, WriteError::OutputIsSource);
        EXPECT_EQ(result.failedOutput, 1u);
        EXPECT_EQ(result.outputsFinished, 0u);
    }
    EXPECT_TRUE(ReadBytes(source) == job.source);
    EXPECT_EQ(Identity(source), identity);
    EXPECT_TRUE(HiddenFiles(job.folder.Path()).empty());
    EXPECT_EQ(NamesIn(job.out), std::vector<std::string>{"back.ac3"});
    // Other files, and paths with nothing there yet, are fine.
    EXPECT_EQ(engine::CheckOutputPath(job.Out("back.ac3") + "x", identity), WriteError::None);
    WriteFile(job.Out("other.ac3"), Text("x"));
    EXPECT_EQ(engine::CheckOutputPath(job.Out("other.ac3"), identity), WriteError::None);
}

// ---------------------------------------------------------------------------
// A plan written into a descriptor the caller holds: a pipe, or a file the
// shell opened for standard output.

// Everything a reader of `fd` gets until the write end closes, read on a
// thread of its own so that a full pipe never stops the writer.
struct PipeReader {
    int ends[2] = {-1, -1};
    Bytes got;
    std::thread thread;

    PipeReader() {
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        thread = std::thread([this] {
            std::uint8_t buffer[65536];
            for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                got.insert(got.end(), buffer, buffer + n);
            }
        });
    }
    int WriteEnd() const { return ends[1]; }
    // Closes the write end and waits for the reader.
    Bytes Finish() {
        ::close(ends[1]);
        thread.join();
        ::close(ends[0]);
        return got;
    }
};

// The bytes of every output of `plan`, one after the other, repeated
// pieces included.
Bytes Concatenated(const Bytes& source, const JobPlan& plan) {
    Bytes bytes;
    for (const PlannedOutput& output : plan.outputs)
        for (const Piece& piece : output.pieces) {
            if (piece.IsRepeated()) {
                for (std::int64_t i = 0; i < piece.repeat; ++i)
                    bytes.insert(bytes.end(), piece.pattern->begin(), piece.pattern->end());
            } else {
                const Bytes one = Expected(source, {piece});
                bytes.insert(bytes.end(), one.begin(), one.end());
            }
        }
    return bytes;
}

TEST(OutputWriterDescriptor, GetsTheOutputsBytesInOrderWhateverItIs) {
    // Larger than a chunk and not a multiple of one, nor of the buffer.
    Job job(static_cast<std::size_t>(kChunk) + 70'001);
    const auto size = static_cast<std::int64_t>(job.source.size());
    JobPlan plan;
    plan.outputs = {
        {"", {Made(Pattern(300, 7)), Range(1000, 5000), Range(3, size)}},
        {"", {Piece::Repeated(std::make_shared<const Bytes>(Pattern(1536, 9)), 1500), Range(size - 1, size)}},
    };
    const Bytes expected = Concatenated(job.source, plan);
    struct Case {
        const char* name;
        int flags;  // for a file; 0 for a pipe
    };
    const Case cases[] = {
        {"a pipe", 0},
        {"a file", O_WRONLY | O_CREAT | O_TRUNC},
        // The kernel will not copy into a file opened for appending.
        {"a file opened to append", O_WRONLY | O_CREAT | O_APPEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        Bytes got;
        WriteResult result;
        if (c.flags == 0) {
            PipeReader reader;
            result = engine::WritePlanToDescriptor(job.sourcePath, Identity(job.sourcePath), plan, reader.WriteEnd(),
                                                   &recorder);
            got = reader.Finish();
        } else {
            const std::string path = job.Out("stdout.ac3");
            WriteFile(path, Text("before "));
            const int fd = ::open(path.c_str(), c.flags | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            result = engine::WritePlanToDescriptor(job.sourcePath, Identity(job.sourcePath), plan, fd, &recorder);
            ::close(fd);
            got = ReadBytes(path);
            if (c.flags & O_APPEND) {
                EXPECT_TRUE(std::equal(got.begin(), got.begin() + 7, Text("before ").begin()));
                got.erase(got.begin(), got.begin() + 7);
            }
            fs::remove(path);
        }
        ASSERT_EQ(result.error, WriteError::None) << std::strerror(result.systemError);
        EXPECT_EQ(result.outputsFinished, 2u);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"start 0", "finish 0 ", "start 1", "finish 1 "}));
        EXPECT_EQ(recorder.done.back(), plan.TotalBytes());
        // Nothing beside any output: no path was written.
        EXPECT_TRUE(NamesIn(job.out).empty());
        EXPECT_TRUE(HiddenFiles(job.folder.Path()).empty());
    }
}

TEST(OutputWriterDescriptor, StopsAtTheSourceAReaderThatLeftOrACancel) {
    Job job(4000);
    const Bytes before = ReadBytes(job.sourcePath);
    JobPlan plan;
    plan.outputs = {{"", {Range(0, 1000), Range(1000, 4000)}}};

    // The source itself behind the descriptor, as `>> source.ac3` makes it.
    {
        const int fd = ::open(job.sourcePath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const WriteResult result = engine::WritePlanToDescriptor(job.sourcePath, Identity(job.sourcePath), plan, fd);
        ::close(fd);
        EXPECT_EQ(result.error, WriteError::OutputIsSource);
        EXPECT_EQ(result.outputsFinished, 0u);
        EXPECT_TRUE(ReadBytes(job.sourcePath) == before);
    }
    // A pipe nobody reads any more: EPIPE, with SIGPIPE ignored as the
    // caller does while it writes.
    {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        struct sigaction ignore {}, old {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &old);
        const WriteResult result =
            engine::WritePlanToDescriptor(job.sourcePath, Identity(job.sourcePath), plan, ends[1]);
        sigaction(SIGPIPE, &old, nullptr);
        ::close(ends[1]);
        EXPECT_EQ(result.error, WriteError::WriteFailed);
        EXPECT_EQ(result.systemError, EPIPE);
        EXPECT_EQ(result.outputsFinished, 0u);
    }
    // Cancelled between two ranges: what was written stays written.
    {
        PipeReader reader;
        engine::CancelFlag cancel{false};
        Recorder recorder;
        recorder.onBytes = [&](std::int64_t done) {
            if (done == 1000) cancel = true;
        };
        const WriteResult result = engine::WritePlanToDescriptor(job.sourcePath, Identity(job.sourcePath), plan,
                                                                 reader.WriteEnd(), &recorder, &cancel);
        const Bytes got = reader.Finish();
        EXPECT_EQ(result.error, WriteError::Cancelled);
        EXPECT_EQ(result.outputsFinished, 0u);
        EXPECT_TRUE(got == Bytes(job.source.begin(), job.source.begin() + 1000));
    }
    EXPECT_TRUE(ReadBytes(job.sourcePath) == before);
}

TEST(OutputWriter, WritesThroughLinksToWhereTheyPoint) {
    struct Case {
        const char* name;
        std::function<void(const Folder&)> make;  // makes out.ac3 and what it points to
        const char* target;                       // where the bytes land
    };
    const Case cases[] = {
        {"link to a file beside it",
         [](const Folder& f) {
             WriteFile(f / "target.ac3", Text("old"));
             fs::create_symlink("target.ac3", f / "out.ac3");
         },
         "target.ac3"},
        {"chain of relative links across folders",
         [](const Folder& f) {
             fs::create_directories(f / "a");
             fs::create_directories(f / "b");
             WriteFile(f / "a/target.ac3", Text("old"));
             fs::create_symlink("../a/target.ac3", f / "b/hop");
             fs::create_symlink("b/hop", f / "out.ac3");
         },
         "a/target.ac3"},
        {"absolute link",
         [](const Folder& f) {
             fs::create_directories(f / "a");
             WriteFile(f / "a/target.ac3", Text("old"));
             fs::create_symlink(f / "a/target.ac3", f / "out.ac3");
         },
         "a/target.ac3"},
        {"dangling link",
         [](const Folder& f) {
             fs::create_directories(f / "new");
             fs::create_symlink("new/made.ac3", f / "out.ac3");
         },
         "new/made.ac3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(2000);
        Folder& f = job.folder;
        c.make(f);
        const std::string linkText = fs::read_symlink(f / "out.ac3").string();
        JobPlan plan;
        plan.outputs = {{f / "out.ac3", {Range(10, 1500)}}};

        const WriteResult result = job.Write(plan);

        ASSERT_EQ(result.error, WriteError::None) << result.systemError;
        ASSERT_EQ(result.finishedPaths.size(), 1u);
        EXPECT_TRUE(fs::equivalent(result.finishedPaths[0], f / c.target)) << result.finishedPaths[0];
        EXPECT_TRUE(ReadBytes(f / c.target) == Expected(job.source, plan.outputs[0].pieces));
        EXPECT_TRUE(fs::is_symlink(f / "out.ac3"));
        EXPECT_EQ(fs::read_symlink(f / "out.ac3").string(), linkText);
        EXPECT_TRUE(HiddenFiles(f.Path()).empty());
    }
}

TEST(OutputWriter, ReportsOutputsThatCannotBeCreated) {
    struct Case {
        const char* name;
        std::function<void(const Folder&)> make;
        const char* output;
        int systemError;
    };
    const Case cases[] = {
        {"missing folder", [](const Folder&) {}, "missing/a.ac3", ENOENT},
        {"a file where a folder should be", [](const Folder& f) { WriteFile(f / "file", Text("x")); }, "file/a.ac3",
         ENOTDIR},
        {"links in a loop",
         [](const Folder& f) {
             fs::create_symlink("loop2", f / "loop1");
             fs::create_symlink("loop1", f / "loop2");
         },
         "loop1", ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(100);
        c.make(job.folder);
        const auto before = NamesIn(job.folder.Path());
        JobPlan plan;
        plan.outputs = {{job.folder / c.output, {Range(0, 100)}}};

        const WriteResult result = job.Write(plan);

        EXPECT_EQ(result.error, WriteError::CannotCreate);
        EXPECT_EQ(result.systemError, c.systemError) << std::strerror(result.systemError);
        EXPECT_EQ(NamesIn(job.folder.Path()), before);
    }
}

TEST(OutputWriter, NewFilesFollowTheUmaskAndReplacementsKeepTheOldMode) {
    struct Case {
        mode_t umask;
        int oldMode;  // -1: no file to replace
        mode_t expected;
    };
    const Case cases[] = {
        {022, -1, 0644},
        {077, -1, 0600},
        {022, 0640, 0640},
        {077, 0604, 0604},
        {022, 04755, 0755},  // set-id bits do not carry over to new content
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask << " old " << c.oldMode);
        Job job(100);
        const std::string output = job.Out("a.ac3");
        if (c.oldMode >= 0) {
            WriteFile(output, Text("old"));
            ASSERT_EQ(::chmod(output.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        JobPlan plan;
        plan.outputs = {{output, {Range(0, 100)}}};

        const mode_t saved = ::umask(c.umask);
        const WriteResult result = job.Write(plan);
        ::umask(saved);

        ASSERT_EQ(result.error, WriteError::None);
        struct stat info {};
        ASSERT_EQ(::stat(output.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected) << std::oct << (info.st_mode & 07777);
    }
}

TEST(OutputWriter, AReplacementKeepsTheOldFilesOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    Job job(100);
    const std::string output = job.Out("a.ac3");
    WriteFile(output, Text("old"));
    ASSERT_EQ(::chown(output.c_str(), 4321, 4322), 0);
    JobPlan plan;
    plan.outputs = {{output, {Range(0, 100)}}};

    ASSERT_EQ(job.Write(plan).error, WriteError::None);

    struct stat info {};
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
}

// ---------------------------------------------------------------------------
// Outputs that are not regular files.

struct NodeKind {
    const char* name;
    // Makes the node at `path`; returns why it cannot, or "" when it did.
    std::string (*make)(const std::string& path);
};

void PrintTo(const NodeKind& kind, std::ostream* out) { *out << kind.name; }

std::string MakeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0 ? "" : std::string("mkfifo: ") + std::strerror(errno);
}

std::string MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 ? "" : std::string("mkdir: ") + std::strerror(errno);
}

// A node with the numbers of the null device, made inside the test's own
// folder: were it ever written, nothing would happen.
std::string MakeDevice(const std::string& path) {
    if (::geteuid() != 0) return "making a device node needs root";
    return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 ? ""
                                                                     : std::string("mknod: ") + std::strerror(errno);
}

std::string MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return "socket path too long: " + path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("socket: ") + std::strerror(errno);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    ::close(fd);
    return bound == 0 ? "" : std::string("bind: ") + std::strerror(error);
}

class OutputWriterNonRegular : public testing::TestWithParam<NodeKind> {};

TEST_P(OutputWriterNonRegular, IsRefusedAndLeftAsItIs) {
    Job job(1000);
    const std::string node = job.Out("node");
    if (std::string why = GetParam().make(node); !why.empty()) GTEST_SKIP() << why;
    fs::create_symlink("node", job.Out("link"));
    struct stat before {};
    ASSERT_EQ(::lstat(node.c_str(), &before), 0);
    // A reader on a FIFO, so that a writer opening it would not wait but
    // leave its bytes here to be seen.
    int reader = -1;
    if (S_ISFIFO(before.st_mode)) reader = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    for (const std::string& path : {node, job.Out("link")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(engine::CheckOutputPath(path, Identity(job.sourcePath)), WriteError::OutputNotRegular);
        JobPlan plan;
        plan.outputs = {{job.Out("first.ac3"), {Range(0, 100)}}, {path, {Range(0, 100)}}};

        const WriteResult result = job.Write(plan);

        EXPECT_EQ(result.error, WriteError::OutputNotRegular);
        EXPECT_EQ(result.failedOutput, 1u);
        EXPECT_EQ(result.outputsFinished, 0u) << "nothing is written when any output is refused";
    }

    struct stat after {};
    ASSERT_EQ(::lstat(node.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(NamesIn(job.out), (std::vector<std::string>{"link", "node"}));
    if (reader >= 0) {
        char byte;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes were written into the FIFO";
        ::close(reader);
    }
}

const NodeKind kNodeKinds[] = {
    {"Fifo", &MakeFifo},
    {"Folder", &MakeFolder},
    {"Device", &MakeDevice},
    {"Socket", &MakeSocket},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OutputWriterNonRegular, testing::ValuesIn(kNodeKinds),
                         [](const testing::TestParamInfo<NodeKind>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A full disk: a small tmpfs mounted inside the test's folder.

class SmallDisk {
public:
    SmallDisk(const std::string& path, const char* size) : path_(path) {
        fs::create_directory(path);
        if (::geteuid() != 0) {
            why_ = "mounting a tmpfs needs root";
        } else if (const std::string options = std::string("size=") + size;
                   ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = std::string("mount: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
    }
    ~SmallDisk() {
        if (mounted_ && ::umount(path_.c_str()) != 0) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};

TEST(OutputWriterFullDisk, KeepsTheFileBeingReplacedAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        bool sourceOnDisk;  // the kernel copies within one file system
        std::function<std::vector<Piece>(std::int64_t sourceSize)> pieces;
    };
    const Case cases[] = {
        {"copied within the disk", true,
         [](std::int64_t size) {
             return std::vector<Piece>{Range(0, size), Range(0, size), Range(0, size), Range(0, size)};
         }},
        {"copied from another file system", false, [](std::int64_t size) {
             return std::vector<Piece>{Range(0, size), Range(0, size), Range(0, size), Range(0, size)};
         }},
        {"made bytes", false, [](std::int64_t) { return std::vector<Piece>{Made(Pattern(300 << 10))}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        SmallDisk disk(folder / "disk", "256k");
        if (!disk.mounted()) GTEST_SKIP() << "no small disk to fill: " << disk.why();
        const std::string sourcePath = c.sourceOnDisk ? folder / "disk/source.ac3" : folder / "source.ac3";
        const Bytes source = Pattern(80 << 10);
        WriteFile(sourcePath, source);
        const std::string old = folder / "disk/old.ac3";
        WriteFile(old, Text("the old file"));
        ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
        JobPlan plan;
        plan.outputs = {{folder / "disk/first.ac3", {Range(0, 1000)}},
                        {old, c.pieces(static_cast<std::int64_t>(source.size()))}};

        const WriteResult result = engine::WritePlan(sourcePath, Identity(sourcePath), plan);

        EXPECT_EQ(result.error, WriteError::WriteFailed);
        EXPECT_EQ(result.systemError, ENOSPC) << std::strerror(result.systemError);
        EXPECT_EQ(result.failedOutput, 1u);
        EXPECT_EQ(result.outputsFinished, 1u);
        EXPECT_TRUE(ReadBytes(folder / "disk/first.ac3") == Expected(source, plan.outputs[0].pieces));
        EXPECT_TRUE(ReadBytes(old) == Text("the old file"));
        struct stat info {};
        EXPECT_EQ(::stat(old.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        std::vector<std::string> names = {"first.ac3", "old.ac3"};
        if (c.sourceOnDisk) names.push_back("source.ac3");
        EXPECT_EQ(NamesIn(folder / "disk"), names);
    }
}

}  // namespace
