/*
 * Starts the real command-line tool with posix_spawn and captures what it leaves behind. SetUp
 * makes a fresh temporary root per test; the tool's standard output and error go to the files
 * "stdout" and "stderr" there, and the test's own files go in its "work" subfolder. The Run
 * variants differ only in where standard output or error lead: those files, a pipe, or a
 * pseudo-terminal whose controlling side the test reads while the tool runs. Each variant waits
 * for the tool, turns the wait status into the number a shell would report, and TearDown removes
 * the whole root.
 */
#include "CliHarness.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>

// Passed to posix_spawn so that the tool inherits the test's environment.
extern char** environ;

namespace clitest {

std::string CliPath() { return QUORVANE_CLI; }

// Joins the name onto the media folder given by the preprocessor macro; whether the file exists is
// not checked here.
fs::path Media(const std::string& name) { return fs::path(QUORVANE_TEST_MEDIA_DIR) / name; }

// A file that cannot be opened gives an empty string, because the inserted stream buffer yields no
// characters.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A fatal gtest assertion in a void helper returns only from this helper; the calling test
    // goes on running.
    ASSERT_TRUE(out.good()) << path;
}

// Reads the prefix in chunks of 1 MiB and compares each chunk with the same number of bytes from
// `path`. It returns true as soon as the prefix is used up, so an empty prefix matches any file,
// and false when `path` ends early or any byte differs.
bool StartsWithFile(const fs::path& path, const fs::path& prefix) {
    std::ifstream a(path, std::ios::binary), b(prefix, std::ios::binary);
    std::vector<char> x(1 << 20), y(1 << 20);
    while (true) {
        b.read(y.data(), static_cast<std::streamsize>(y.size()));
        const std::streamsize wanted = b.gcount();
        if (wanted == 0) return true;
        a.read(x.data(), wanted);
        if (a.gcount() != wanted || !std::equal(x.begin(), x.begin() + wanted, y.begin())) return false;
    }
}

void CliTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "quorvane-cli-test.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, which is why `pattern` is passed through
    // its writable data(). A failure here stops SetUp, and gtest then skips the test body.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Captures live in the root and test files in `work`, so Names(work) never lists "stdout" or
    // "stderr".
    work_ = root_ / "work";
    fs::create_directory(work_);
}

void CliTest::TearDown() {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing inside TearDown.
    fs::remove_all(root_, ignored);
}

std::vector<std::string> CliTest::Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, and sorting lets tests compare against fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// `outFd`, when not -1, is the tool's standard output instead of `out`.
pid_t SpawnCli(const std::vector<std::string>& args, const fs::path& out, const std::string& err, int outFd = -1) {
    std::vector<std::string> words{CliPath()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `words`, so `words` must stay alive until posix_spawn
    // returns.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null, so a tool that reads it sees end of file at once and never
    // waits on the test's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // For RunOnTerminal, `err` is the pseudo-terminal's slave path; O_NOCTTY keeps it from
    // becoming the tool's controlling terminal.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
    // The test's own signal mask and dispositions must not leak into the tool.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn, not posix_spawnp, so argv[0] must be a real path; PATH is not searched.
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // EXPECT records the failure without aborting; -1 then flows into WaitFor, which reports a
    // status of -1.
    EXPECT_EQ(error, 0) << "cannot start " << argv[0];
    return error == 0 ? pid : -1;
}

int StatusOf(int wait) {
    if (WIFEXITED(wait)) return WEXITSTATUS(wait);
    // Matches the shell's convention; for example, SIGPIPE (13) gives 141.
    if (WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
    return -1;
}

// What can be read from `fd` (a terminal's master end, or a pipe) until
// the writer has closed its end (a terminal's read then fails with EIO) or
// `limit` bytes have come; read while the tool writes, since a full buffer
// would stop it. Closes `fd`.
std::string ReadUntilClosed(int fd, std::size_t limit = SIZE_MAX) {
    std::string text;
    char buffer[65536];
    while (text.size() < limit) {
        // Never asks for more than is left before `limit`, so `text` never grows past it.
        const ssize_t count = read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        // A read cut short by a signal is retried. End of file, EIO from a terminal whose slave
        // end has closed, and any other error all end the loop.
        if (count < 0 && errno == EINTR) continue;
        break;
    }
    // Closing early after hitting `limit` makes the tool's next write to a pipe fail, the way
    // `head -c` would.
    close(fd);
    return text;
}

// The exit status of `pid` once it has ended; -1 when it cannot be had.
int WaitFor(pid_t pid) {
    int wait = 0;
    // A pid of -1 or less never reaches waitpid, where -1 would mean any child at all.
    return pid > 0 && waitpid(pid, &wait, 0) == pid ? StatusOf(wait) : -1;
}

// The controlling side of a new pseudo-terminal, or -1 after a test
// failure when there is none.
int OpenTerminal() {
    // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal;
    // grantpt and unlockpt must succeed before the slave side can be opened.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return -1;
    }
    return master;
}

}  // namespace

pid_t CliTest::Start(const std::vector<std::string>& args) {
    // Both files are truncated on each start, so only one tool started this way may be outstanding
    // at a time.
    return SpawnCli(args, root_ / "stdout", (root_ / "stderr").string());
}

Result CliTest::Wait(pid_t pid) {
    Result result;
    result.status = WaitFor(pid);
    // Read only after the tool has ended, so the files are complete.
    result.out = ReadBytes(root_ / "stdout");
    result.err = ReadBytes(root_ / "stderr");
    return result;
}

Result CliTest::Run(const std::vector<std::string>& args) { return Wait(Start(args)); }

Result CliTest::RunOnTerminal(const std::vector<std::string>& args) {
    Result result;
    const int master = OpenTerminal();
    if (master < 0) return result;
    // Held open across the start, so that the reads below never see a
    // terminal nobody has opened yet.
    const std::string terminal = ptsname(master);
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    const pid_t pid = SpawnCli(args, root_ / "stdout", terminal);
    // After this close, the tool holds the only slave descriptor, so the master read fails with
    // EIO once the tool exits.
    close(slave);
    // Read before waiting: the terminal's buffer is finite, and waiting first could leave the tool
    // blocked on a full terminal forever.
    result.err = ReadUntilClosed(master);
    result.status = WaitFor(pid);
    result.out = ReadBytes(root_ / "stdout");
    return result;
}

Result CliTest::RunWithStdoutClosed(const std::vector<std::string>& args) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    // Closing the only read end before the spawn makes every write by the tool fail; with default
    // signal dispositions SIGPIPE ends it, giving status 141, unless the tool ignores that signal.
    close(ends[0]);
    const pid_t pid = SpawnCli(args, {}, (root_ / "stderr").string(), ends[1]);
    // The test's copy of the write end is closed so the tool is the only writer left.
    close(ends[1]);
    Result result;
    result.status = WaitFor(pid);
    result.err = ReadBytes(root_ / "stderr");
    return result;
}

pid_t CliTest::StartIntoPipe(const std::vector<std::string>& args, int* readEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    const pid_t pid = SpawnCli(args, {}, (root_ / "stderr").string(), ends[1]);
    // Without this close, the test's own copy of the write end would keep the reader from ever
    // seeing end of file.
    close(ends[1]);
    *readEnd = ends[0];
    return pid;
}

Result CliTest::RunIntoPipe(const std::vector<std::string>& args, std::size_t limit) {
    int readEnd = -1;
    const pid_t pid = StartIntoPipe(args, &readEnd);
    // Read while the tool is still running, so that a pipe full beyond its buffer cannot block the
    // tool before it exits.
    std::string got = ReadUntilClosed(readEnd, limit);
    Result result;
    result.status = WaitFor(pid);
    result.out = std::move(got);
    result.err = ReadBytes(root_ / "stderr");
    return result;
}

Result CliTest::RunWithStdoutOnTerminal(const std::vector<std::string>& args) {
    Result result;
    const int master = OpenTerminal();
    if (master < 0) return result;
    // The slave end needs no close-on-exec of its own in the child, because the tool receives it
    // through dup2 onto fd 1.
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const pid_t pid = SpawnCli(args, {}, (root_ / "stderr").string(), slave);
    // Closing the test's copy means EIO arrives on the master once the tool exits, ending the read
    // below.
    close(slave);
    result.out = ReadUntilClosed(master);
    result.status = WaitFor(pid);
    result.err = ReadBytes(root_ / "stderr");
    return result;
}

}  // namespace clitest
