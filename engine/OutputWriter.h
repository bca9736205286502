// Writes the outputs of a job plan from its source.
//
// Each output goes to a hidden temporary file beside its target and is
// renamed over the target only once every byte is written and the file is
// closed without error: a file the user agreed to replace survives a failed
// or cancelled job, and no half-written output is ever left behind. Source
// ranges are copied inside the kernel where it can, in chunks, so that
// progress and cancel are seen between chunks and memory stays small
// whatever the size of the job.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileIdentity.h"
#include "engine/JobPlan.h"

namespace engine {

// Reported as the writer goes; called on the writer's thread.
class WriteProgress {
public:
    virtual ~WriteProgress() = default;
    virtual void OnOutputStarted(std::size_t /*index*/, const PlannedOutput& /*output*/) {}
    // Bytes of the whole plan written so far, and the plan's total.
    virtual void OnBytesWritten(std::int64_t /*done*/, std::int64_t /*total*/) {}
    // The output is complete on disk at `finalPath` (where a link led).
    virtual void OnOutputFinished(std::size_t /*index*/, const std::string& /*finalPath*/) {}
};

// Set from any thread to stop the writer at the next chunk.
using CancelFlag = std::atomic<bool>;

enum class WriteError {
    None,
    SourceUnreadable,  // the source cannot be opened for reading, or is not a regular file
    SourceChanged,     // its identity differs from the one given (replaced, rewritten, truncated)
    SourceShortRead,   // a read error, or the source ended before a range did
    OutputNotRegular,  // an existing output (after following links) is a device, FIFO, socket or folder
    OutputIsSource,    // the output is the source file itself (same device and inode)
    CannotCreate,      // the temporary file beside the output cannot be created
    WriteFailed,       // a write, flush, close or the final rename failed (e.g. a full disk)
    Cancelled,
};

struct WriteResult {
    WriteError error = WriteError::None;
    std::size_t outputsFinished = 0;         // outputs 0 .. outputsFinished-1 are complete on disk
    std::size_t failedOutput = 0;            // index of the output the error concerns
    int systemError = 0;                     // errno where one applies
    // For the errors about a source: 0 the job's source, k the plan's
    // otherSources[k - 1].
    std::size_t failedSource = 0;
    std::vector<std::string> finishedPaths;  // where each finished output ended up
};

// An output begun before its plan was made, while the source was still
// being walked: a new hidden file beside its target holding the source
// ranges copied into it so far, in order. WritePlan finishes it when the
// plan's output begins with those bytes, and starts afresh where it does
// not; a draft nobody finishes is removed with it, so it never shows.
class OutputDraft {
public:
    struct Range {
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };

    // A draft of the output at `path`, or null where WritePlan would refuse
    // to write it (not a regular file, the source of `sourceIdentity`) or
    // cannot create a file beside it.
    static std::unique_ptr<OutputDraft> Begin(const std::string& path, const FileIdentity& sourceIdentity);
    ~OutputDraft();
    OutputDraft(const OutputDraft&) = delete;
    OutputDraft& operator=(const OutputDraft&) = delete;

    // Copies bytes [begin, end) of the source open at `in` after those the
    // draft holds. False when the copy failed: the draft is of no use then.
    bool Append(int in, std::int64_t begin, std::int64_t end);
    // The source ranges copied, adjacent ones merged.
    const std::vector<Range>& ranges() const;
    std::int64_t Size() const;

    struct File;

private:
    explicit OutputDraft(std::unique_ptr<File> file);
    friend class OutputDraftAccess;
    std::unique_ptr<File> file_;
};

// Each output's draft, by the index of the output in the plan; null or
// missing where there is none.
using OutputDrafts = std::vector<std::unique_ptr<OutputDraft>>;

// Writes every output of `plan`, in order, from the source at `sourcePath`,
// which must still have `sourceIdentity`, and from the plan's other
// sources, which must still have theirs. Every output path is checked
// before the first byte is written; none may be any of the sources. An
// output with a draft in `drafts` (read from a source of
// `sourceIdentity`) keeps the bytes the draft holds as far as they are
// the output's own, and is written on from there.
WriteResult WritePlan(const std::string& sourcePath, const FileIdentity& sourceIdentity, const JobPlan& plan,
                      WriteProgress* progress = nullptr, const CancelFlag* cancel = nullptr,
                      OutputDrafts* drafts = nullptr);

// Writes every output of `plan`, in order, into `out`, a descriptor the
// caller opened (standard output, a pipe): the bytes WritePlan would put in
// the outputs' files, one output after the other, with the same progress
// and cancel. The outputs' paths are not used. Nothing is renamed, so a
// failed or cancelled job leaves what was written so far at `out`; a
// regular file behind `out` may not be any of the sources (OutputIsSource).
// Writing to a pipe whose reader went away fails with EPIPE (when SIGPIPE
// does not end the process first). `finishedPaths` holds the outputs'
// paths as planned.
WriteResult WritePlanToDescriptor(const std::string& sourcePath, const FileIdentity& sourceIdentity,
                                  const JobPlan& plan, int out, WriteProgress* progress = nullptr,
                                  const CancelFlag* cancel = nullptr);

// Writes `bytes` made by the program (a report) to `path` the same safe
// way: beside it first, then renamed over it; never into anything that is
// not a regular file, nor onto the source of `sourceIdentity` (also
// through a link), when one is given.
WriteResult WriteMadeFile(const std::string& path, std::vector<std::uint8_t> bytes,
                          const FileIdentity& sourceIdentity = {});

// Checks one output path before anything is written: OutputNotRegular,
// OutputIsSource or None. A path that does not exist yet is fine.
WriteError CheckOutputPath(const std::string& path, const FileIdentity& sourceIdentity);

// How the writer copies source bytes inside the kernel: `count` bytes from
// `offset` of `in` to the current position of `out`. Returns the number
// copied, 0 when none could be, or -1 with errno set.
using KernelCopy = ssize_t (*)(int in, std::int64_t offset, int out, std::size_t count);
// Tests only: replaces the kernel copy, to drive the read-and-write path
// taken on file systems that cannot copy by themselves. nullptr restores it.
void SetKernelCopyForTesting(KernelCopy copy);

}  // namespace engine
