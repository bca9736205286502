#include "engine/OutputWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

#include "engine/PathNames.h"

namespace engine {
namespace {

// Progress and cancel are seen between chunks; 16 MiB keeps the kernel
// copying in large steps while a cancel still takes effect quickly.
constexpr std::int64_t kChunk = std::int64_t{16} << 20;
// The read-and-write path's only buffer; also about the size of each write
// of repeated made bytes.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
// As many links as the kernel itself follows in one path.
constexpr int kMaxLinks = 40;
// Longest file name most Linux file systems take.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kSuffixLength = 6;

ssize_t CopyInKernel(int in, std::int64_t offset, int out, std::size_t count) {
    loff_t position = offset;
    return ::copy_file_range(in, &position, out, nullptr, count, 0);
}

std::atomic<KernelCopy> g_kernelCopy{&CopyInKernel};

// Errors that mean the kernel cannot copy between these two files at all
// (different file systems, old kernels, special files); the rest of the job
// is copied by hand.
bool KernelCannotCopy(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL || error == EBADF ||
           error == ETXTBSY;
}

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closes now and says how it went: 0 or the errno of a failed close,
    // which on some file systems is where a failed write first shows.
    int Close() {
        const int fd = std::exchange(fd_, -1);
        if (fd < 0 || ::close(fd) == 0) return 0;
        // Linux releases the descriptor even when close is interrupted, and
        // the data was flushed before.
        return errno == EINTR ? 0 : errno;
    }

private:
    int fd_ = -1;
};

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15u;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

// Unpredictable enough to make collisions rare; O_EXCL makes them harmless.
std::string RandomSuffix() {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t bits = Mix(now ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ Mix(counter.fetch_add(1)));
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        suffix += kLetters[bits % (sizeof kLetters - 1)];
        bits /= sizeof kLetters - 1;
    }
    return suffix;
}

// ".NAME.", shortened so the whole temporary name stays a valid file name,
// never inside a UTF-8 sequence.
std::string TempStem(const std::string& name) {
    std::size_t keep = std::min(name.size(), kNameMax - kSuffixLength - 2);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + ".";
}

// A new hidden file beside an output, removed again unless it was put in
// the output's place.
class TempFile {
public:
    TempFile() = default;
    ~TempFile() {
        if (!path_.empty() && !committed_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Returns 0 or errno.
    int Create(const std::string& folder, const std::string& name) {
        const std::string stem = PathInFolder(folder, TempStem(name));
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = stem + RandomSuffix();
            // 0666: the kernel applies the umask and the folder's default
            // ACL, as for any file the user makes.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd >= 0) {
                fd_ = UniqueFd(fd);
                path_ = std::move(candidate);
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    int fd() const { return fd_.get(); }

    // Returns 0 or errno. A full disk on a network file system may only show
    // here. There is no fdatasync: like cp, the writer leaves write-back to
    // the kernel, which keeps a split as fast as a copy; file systems that
    // allocate late flush a file renamed over another before the rename
    // reaches the disk.
    int Flush() { return fd_.Close(); }

    // Returns 0 or errno.
    int Commit(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        committed_ = true;
        return 0;
    }

private:
    UniqueFd fd_;
    std::string path_;
    bool committed_ = false;
};

struct Failure {
    WriteError error = WriteError::None;
    int systemError = 0;
    std::size_t source = 0;  // the source an error about one concerns
    explicit operator bool() const { return error != WriteError::None; }
};

// Every file a job reads: none of them may be written.
using Sources = std::vector<FileIdentity>;

// Where a write to `path` lands: the end of its chain of links, which need
// not exist yet.
Failure FollowLinks(std::string path, std::string* target) {
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = std::move(path);
            return {};
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n < 0) return {WriteError::CannotCreate, errno};
        if (n == 0) return {WriteError::CannotCreate, ENOENT};
        if (static_cast<std::size_t>(n) == sizeof buffer) return {WriteError::CannotCreate, ENAMETOOLONG};
        std::string next(buffer, static_cast<std::size_t>(n));
        if (next.front() != '/') {
            next = GetDirectoryPart(path, Separators::System) + next;
        }
        path = std::move(next);
    }
    return {WriteError::CannotCreate, ELOOP};
}

// What stands at `path` now, links followed. A path that cannot be looked
// at passes: creating the file beside it says what is wrong.
WriteError CheckTarget(const std::string& path, const Sources& sources, std::optional<struct stat>* existing) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return WriteError::None;
    if (!S_ISREG(info.st_mode)) return WriteError::OutputNotRegular;
    for (const FileIdentity& source : sources)
        if (SameFile(info, source)) return WriteError::OutputIsSource;
    if (existing) *existing = info;
    return WriteError::None;
}

// Resolves an output path and checks what it would replace.
Failure Locate(const std::string& path, const Sources& sources, std::string* target,
               std::optional<struct stat>* existing) {
    if (Failure failure = FollowLinks(path, target)) return failure;
    if (WriteError error = CheckTarget(*target, sources, existing); error != WriteError::None) return {error, 0};
    if (ExtractFileName(*target, Separators::System).empty()) return {WriteError::CannotCreate, EISDIR};
    return {};
}

// The replacement belongs to whoever owned the old file and keeps its
// permissions, where the system allows; set-id bits never carry over to new
// content. Neither is worth failing the job over.
void KeepOwnerAndMode(int fd, const struct stat& old) {
    (void)!::fchown(fd, old.st_uid, old.st_gid);
    (void)!::fchmod(fd, old.st_mode & 0777);
}

// Returns 0 or errno.
int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// The bytes at the front of `output` that `ranges` of the job's source
// hold already, in the same order.
std::int64_t BytesInCommon(const std::vector<OutputDraft::Range>& ranges, const PlannedOutput& output) {
    std::int64_t common = 0;
    std::size_t r = 0;
    std::int64_t at = ranges.empty() ? 0 : ranges[0].begin;
    for (const Piece& piece : output.pieces) {
        if (piece.IsMade() || piece.file != 0) break;
        for (std::int64_t from = piece.begin; from < piece.end;) {
            if (r == ranges.size() || at != from) return common;
            const std::int64_t count = std::min(piece.end - from, ranges[r].end - at);
            common += count;
            from += count;
            at += count;
            if (at == ranges[r].end && ++r < ranges.size()) at = ranges[r].begin;
        }
    }
    return common;
}

}  // namespace

struct OutputDraft::File {
    TempFile temp;
    std::string folder;  // the temporary file's, links followed
    std::vector<Range> ranges;
    std::int64_t size = 0;
};

// What the writer takes over from a draft.
class OutputDraftAccess {
public:
    static OutputDraft::File& FileOf(OutputDraft& draft) { return *draft.file_; }
};

OutputDraft::OutputDraft(std::unique_ptr<File> file) : file_(std::move(file)) {}
OutputDraft::~OutputDraft() = default;

std::unique_ptr<OutputDraft> OutputDraft::Begin(const std::string& path, const FileIdentity& sourceIdentity) {
    std::string target;
    std::optional<struct stat> replaced;
    if (Locate(path, {sourceIdentity}, &target, &replaced)) return nullptr;
    auto file = std::make_unique<File>();
    file->folder = FolderOf(target, Separators::System);
    if (file->temp.Create(file->folder, ExtractFileName(target, Separators::System)) != 0) return nullptr;
    if (replaced) KeepOwnerAndMode(file->temp.fd(), *replaced);
    return std::unique_ptr<OutputDraft>(new OutputDraft(std::move(file)));
}

bool OutputDraft::Append(int in, std::int64_t begin, std::int64_t end) {
    const KernelCopy copy = g_kernelCopy.load();
    for (std::int64_t at = begin; at < end;) {
        const ssize_t n = copy(in, at, file_->temp.fd(), static_cast<std::size_t>(std::min(end - at, kChunk)));
        if (n < 0 && errno == EINTR) continue;
        // The writer copies what is left its own way, and says why it
        // cannot.
        if (n <= 0) return false;
        at += n;
    }
    if (!file_->ranges.empty() && file_->ranges.back().end == begin)
        file_->ranges.back().end = end;
    else
        file_->ranges.push_back({begin, end});
    file_->size += end - begin;
    return true;
}

const std::vector<OutputDraft::Range>& OutputDraft::ranges() const { return file_->ranges; }
std::int64_t OutputDraft::Size() const { return file_->size; }

namespace {

class Writer {
public:
    // `files[k]` is open on the source of `identities[k]`, or -1 when no
    // byte is read from it.
    Writer(std::vector<int> files, const Sources& identities, std::int64_t total, WriteProgress* progress,
           const CancelFlag* cancel)
        : files_(std::move(files)), identities_(identities), total_(total), progress_(progress), cancel_(cancel) {}

    bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    // With `draft`, whose file is beside the same target, the bytes it
    // holds that are the output's are kept and the rest is written after
    // them.
    Failure WriteOutput(const PlannedOutput& output, std::string* finalPath, OutputDraft* draft = nullptr) {
        std::string target;
        std::optional<struct stat> replaced;
        if (Failure failure = Locate(output.path, identities_, &target, &replaced)) return failure;

        TempFile fresh;
        TempFile* temp = &fresh;
        std::int64_t kept = 0;
        if (draft != nullptr && OutputDraftAccess::FileOf(*draft).folder == FolderOf(target, Separators::System)) {
            temp = &OutputDraftAccess::FileOf(*draft).temp;
            kept = BytesInCommon(draft->ranges(), output);
            if (::ftruncate(temp->fd(), kept) != 0 || ::lseek(temp->fd(), kept, SEEK_SET) < 0)
                return {WriteError::WriteFailed, errno};
            Advance(kept);
        } else if (int error = fresh.Create(FolderOf(target, Separators::System),
                                            ExtractFileName(target, Separators::System))) {
            return {WriteError::CannotCreate, error};
        }
        if (replaced) KeepOwnerAndMode(temp->fd(), *replaced);

        if (Failure failure = WritePieces(temp->fd(), output, kept)) return failure;
        if (int error = temp->Flush()) return {WriteError::WriteFailed, error};

        // A long job gives time for the target to become something that
        // must not be replaced, or for the source to be rewritten in place,
        // which would have mixed two files' bytes.
        if (WriteError error = CheckTarget(target, identities_, nullptr); error != WriteError::None) return {error, 0};
        if (Failure failure = CheckSourcesUnchanged()) return failure;

        if (int error = temp->Commit(target)) return {WriteError::WriteFailed, error};
        *finalPath = std::move(target);
        return {};
    }

    // The output's bytes into `out`, which the caller opened and closes.
    // A source rewritten meanwhile is said once every byte is out, as
    // there is nothing to take back.
    Failure WriteInto(int out, const PlannedOutput& output) {
        if (Failure failure = WritePieces(out, output)) return failure;
        return CheckSourcesUnchanged();
    }

    // A pipe or a terminal takes no copy inside the kernel: the read and
    // write path serves it from the start.
    void CopyByHandOnly() { useKernel_ = false; }

private:
    // The output's bytes after its first `skip`, which are there already:
    // only source ranges are ever skipped.
    Failure WritePieces(int out, const PlannedOutput& output, std::int64_t skip = 0) {
        for (const Piece& piece : output.pieces) {
            if (skip >= piece.Size()) {
                skip -= piece.Size();
                continue;
            }
            Failure failure = piece.IsRepeated() ? WriteRepeated(out, *piece.pattern, piece.repeat)
                              : piece.IsMade()   ? WriteMade(out, piece.made)
                                                 : CopyRange(out, piece.file, piece.begin + skip, piece.end);
            if (failure) return failure;
            skip = 0;
        }
        return {};
    }

    Failure CheckSourcesUnchanged() const {
        for (std::size_t k = 0; k < files_.size(); ++k)
            if (files_[k] >= 0 && !Unchanged(files_[k], identities_[k])) return {WriteError::SourceChanged, 0, k};
        return {};
    }

    void Advance(std::int64_t bytes) {
        done_ += bytes;
        if (progress_) progress_->OnBytesWritten(done_, total_);
    }

    Failure WriteMade(int out, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            if (Cancelled()) return {WriteError::Cancelled, 0};
            const std::size_t count = std::min(bytes.size() - at, static_cast<std::size_t>(kChunk));
            if (int error = WriteAll(out, bytes.data() + at, count)) return {WriteError::WriteFailed, error};
            at += count;
            Advance(static_cast<std::int64_t>(count));
        }
        return {};
    }

    // The pattern over and over, from one buffer of whole copies: a long
    // run costs writes of about a MiB each and no more memory than that.
    Failure WriteRepeated(int out, const std::vector<std::uint8_t>& pattern, std::int64_t times) {
        const std::int64_t perWrite = std::max<std::int64_t>(1, static_cast<std::int64_t>(kBufferSize / pattern.size()));
        std::vector<std::uint8_t> copies;
        copies.reserve(static_cast<std::size_t>(std::min(perWrite, times)) * pattern.size());
        for (std::int64_t i = 0; i < std::min(perWrite, times); ++i)
            copies.insert(copies.end(), pattern.begin(), pattern.end());
        for (std::int64_t done = 0; done < times;) {
            if (Cancelled()) return {WriteError::Cancelled, 0};
            const std::int64_t count = std::min(perWrite, times - done);
            const std::size_t bytes = static_cast<std::size_t>(count) * pattern.size();
            if (int error = WriteAll(out, copies.data(), bytes)) return {WriteError::WriteFailed, error};
            done += count;
            Advance(static_cast<std::int64_t>(bytes));
        }
        return {};
    }

    Failure CopyRange(int out, std::size_t file, std::int64_t begin, std::int64_t end) {
        if (file >= files_.size() || files_[file] < 0) return {WriteError::SourceUnreadable, EBADF, file};
        for (std::int64_t at = begin; at < end;) {
            if (Cancelled()) return {WriteError::Cancelled, 0};
            const std::int64_t count = std::min(end - at, kChunk);
            if (Failure failure = CopyChunk(out, file, at, static_cast<std::size_t>(count))) {
                if (failure.error == WriteError::SourceShortRead) failure.source = file;
                return failure;
            }
            at += count;
            Advance(count);
        }
        return {};
    }

    // Copies exactly `count` bytes from `position`, in the kernel while it
    // manages.
    Failure CopyChunk(int out, std::size_t file, std::int64_t position, std::size_t count) {
        const int source = files_[file];
        std::size_t copied = 0;
        while (copied < count && useKernel_) {
            const ssize_t n = kernelCopy_(source, position + static_cast<std::int64_t>(copied), out, count - copied);
            if (n > 0) {
                copied += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
                return {WriteError::WriteFailed, errno};
            // Nothing copied before the end: either the source is short,
            // which reading says, or the file system will not copy.
            if (n == 0 || KernelCannotCopy(errno)) {
                useKernel_ = false;
                break;
            }
            // Any other failure is retried by hand, once, for this chunk:
            // read and write tell a failing source from a failing disk.
            break;
        }
        if (copied == count) return {};
        return CopyByHand(out, source, position + static_cast<std::int64_t>(copied), count - copied);
    }

    Failure CopyByHand(int out, int source, std::int64_t position, std::size_t count) {
        if (!buffer_) buffer_.reset(new std::uint8_t[kBufferSize]);
        while (count > 0) {
            const ssize_t n = ::pread(source, buffer_.get(), std::min(count, kBufferSize), position);
            if (n < 0) {
                if (errno == EINTR) continue;
                return {WriteError::SourceShortRead, errno};
            }
            if (n == 0) return {WriteError::SourceShortRead, 0};
            if (int error = WriteAll(out, buffer_.get(), static_cast<std::size_t>(n)))
                return {WriteError::WriteFailed, error};
            position += n;
            count -= static_cast<std::size_t>(n);
        }
        return {};
    }

    const std::vector<int> files_;
    const Sources& identities_;
    const std::int64_t total_;
    WriteProgress* const progress_;
    const CancelFlag* const cancel_;
    const KernelCopy kernelCopy_ = g_kernelCopy.load();
    std::int64_t done_ = 0;
    bool useKernel_ = true;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace

WriteError CheckOutputPath(const std::string& path, const FileIdentity& sourceIdentity) {
    return CheckTarget(path, {sourceIdentity}, nullptr);
}

namespace {

// Opens a source to read from and checks that it is the file measured.
Failure OpenSourceFile(const std::string& path, const FileIdentity& identity, std::size_t index, UniqueFd* file) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return {WriteError::SourceUnreadable, errno, index};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return {WriteError::SourceUnreadable, errno, index};
    if (!S_ISREG(info.st_mode)) return {WriteError::SourceUnreadable, 0, index};
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (!Unchanged(fd.get(), identity)) return {WriteError::SourceChanged, 0, index};
    *file = std::move(fd);
    return {};
}

}  // namespace

namespace {

// The sources of a plan, opened and checked, ready to be read from.
struct OpenedSources {
    Sources identities;
    std::vector<UniqueFd> files;

    std::vector<int> Descriptors() const {
        std::vector<int> fds;
        for (const UniqueFd& file : files) fds.push_back(file.get());
        return fds;
    }
};

Failure OpenSources(const std::string& sourcePath, const FileIdentity& sourceIdentity, const JobPlan& plan,
                    OpenedSources* opened) {
    opened->identities = {sourceIdentity};
    opened->files.resize(1 + plan.otherSources.size());
    if (Failure failure = OpenSourceFile(sourcePath, sourceIdentity, 0, &opened->files[0])) return failure;
    for (std::size_t k = 0; k < plan.otherSources.size(); ++k) {
        const OtherSource& other = plan.otherSources[k];
        if (Failure failure = OpenSourceFile(other.path, other.identity, k + 1, &opened->files[k + 1])) return failure;
        opened->identities.push_back(other.identity);
    }
    return {};
}

// Records a failure of output `index` in `result`.
WriteResult& Failed(WriteResult& result, std::size_t index, Failure failure) {
    result.error = failure.error;
    result.systemError = failure.systemError;
    result.failedOutput = index;
    result.failedSource = failure.source;
    return result;
}

}  // namespace

WriteResult WritePlan(const std::string& sourcePath, const FileIdentity& sourceIdentity, const JobPlan& plan,
                      WriteProgress* progress, const CancelFlag* cancel, OutputDrafts* drafts) {
    WriteResult result;
    OpenedSources sources;
    if (Failure failure = OpenSources(sourcePath, sourceIdentity, plan, &sources)) return Failed(result, 0, failure);

    // Refuse a plan with an impossible output before any of it is written.
    for (std::size_t i = 0; i < plan.outputs.size(); ++i) {
        std::string target;
        if (Failure failure = Locate(plan.outputs[i].path, sources.identities, &target, nullptr))
            return Failed(result, i, failure);
    }

    Writer writer(sources.Descriptors(), sources.identities, plan.TotalBytes(), progress, cancel);
    for (std::size_t i = 0; i < plan.outputs.size(); ++i) {
        if (writer.Cancelled()) return Failed(result, i, {WriteError::Cancelled, 0});
        if (progress) progress->OnOutputStarted(i, plan.outputs[i]);
        std::string finalPath;
        OutputDraft* draft = drafts != nullptr && i < drafts->size() ? (*drafts)[i].get() : nullptr;
        if (Failure failure = writer.WriteOutput(plan.outputs[i], &finalPath, draft)) return Failed(result, i, failure);
        result.finishedPaths.push_back(finalPath);
        result.outputsFinished = i + 1;
        if (progress) progress->OnOutputFinished(i, finalPath);
    }
    return result;
}

WriteResult WritePlanToDescriptor(const std::string& sourcePath, const FileIdentity& sourceIdentity,
                                  const JobPlan& plan, int out, WriteProgress* progress, const CancelFlag* cancel) {
    WriteResult result;
    OpenedSources sources;
    if (Failure failure = OpenSources(sourcePath, sourceIdentity, plan, &sources)) return Failed(result, 0, failure);

    // A regular file behind the descriptor (`>> film.ac3`) may be one the
    // job reads.
    struct stat info {};
    if (::fstat(out, &info) != 0) return Failed(result, 0, {WriteError::WriteFailed, errno});
    if (S_ISREG(info.st_mode))
        for (std::size_t k = 0; k < sources.identities.size(); ++k)
            if (SameFile(info, sources.identities[k]))
                return Failed(result, 0, {WriteError::OutputIsSource, 0, k});

    Writer writer(sources.Descriptors(), sources.identities, plan.TotalBytes(), progress, cancel);
    if (!S_ISREG(info.st_mode)) writer.CopyByHandOnly();
    for (std::size_t i = 0; i < plan.outputs.size(); ++i) {
        if (writer.Cancelled()) return Failed(result, i, {WriteError::Cancelled, 0});
        if (progress) progress->OnOutputStarted(i, plan.outputs[i]);
        if (Failure failure = writer.WriteInto(out, plan.outputs[i])) return Failed(result, i, failure);
        result.finishedPaths.push_back(plan.outputs[i].path);
        result.outputsFinished = i + 1;
        if (progress) progress->OnOutputFinished(i, plan.outputs[i].path);
    }
    return result;
}

WriteResult WriteMadeFile(const std::string& path, std::vector<std::uint8_t> bytes,
                          const FileIdentity& sourceIdentity) {
    JobPlan plan;
    plan.outputs.push_back({path, {Piece::Made(std::move(bytes))}, 0, 0, -1});
    // No byte is read from the source: it is only what must not be written.
    const Sources identities{sourceIdentity};
    WriteResult result;
    std::string target;
    if (Failure failure = Locate(path, identities, &target, nullptr)) {
        result.error = failure.error;
        result.systemError = failure.systemError;
        return result;
    }
    Writer writer({-1}, identities, plan.TotalBytes(), nullptr, nullptr);
    std::string finalPath;
    if (Failure failure = writer.WriteOutput(plan.outputs[0], &finalPath)) {
        result.error = failure.error;
        result.systemError = failure.systemError;
        return result;
    }
    result.finishedPaths.push_back(finalPath);
    result.outputsFinished = 1;
    return result;
}

void SetKernelCopyForTesting(KernelCopy copy) { g_kernelCopy = copy ? copy : &CopyInKernel; }

}  // namespace engine
