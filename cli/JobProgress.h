// What a job shows while it writes: a progress line on standard error when
// that is a terminal (nothing when it is a file or a pipe, so logs stay
// clean), and on standard output one line per finished output, as soon as
// it is complete, for scripts to log.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/OutputWriter.h"
#include "engine/RepairPlanner.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"

namespace cli {

class JobProgress final : public engine::WriteProgress {
public:
    JobProgress(const engine::Source& source, const engine::JobPlan& plan, bool showProgress);

    void OnOutputStarted(std::size_t index, const engine::PlannedOutput& output) override;
    void OnBytesWritten(std::int64_t done, std::int64_t total) override;
    void OnOutputFinished(std::size_t index, const std::string& finalPath) override;

    // Clears the progress line, if one is shown.
    void Finish();
    // Bytes of the plan written so far.
    std::int64_t BytesDone() const { return done_; }
    // Whether each finished output gets its line on standard output (on
    // by default); a job that says more about its output, or says it in
    // JSON, prints it itself.
    void ListOutputs(bool list) { listOutputs_ = list; }
    // Frames the program made for every output (the silence of a delay),
    // counted in its frames and duration, and what to say about them.
    void SetMade(std::int64_t units, std::int64_t ticks, std::string note) {
        madeUnits_ = units;
        madeTicks_ = ticks;
        note_ = std::move(note);
    }

private:
    void Draw();

    const engine::Source& source_;
    const engine::JobPlan& plan_;
    bool showProgress_;
    bool listOutputs_ = true;
    std::int64_t madeUnits_ = 0;
    std::int64_t madeTicks_ = 0;
    std::string note_;
    std::size_t current_ = 0;
    int shownPermille_ = -1;
    int permille_ = 0;
    std::int64_t done_ = 0;
    bool lineShown_ = false;
};

// A percentage on standard error while a whole source is read, when that
// is a terminal: "checking  12.3%" as the check goes, "repairing  40.0%" as
// the repair walks its frames.
class ReadingLine final : public engine::WalkProgress, public engine::RepairProgress {
public:
    ReadingLine(const char* label, bool show) : label_(label), show_(show) {}
    ~ReadingLine() override { Clear(); }
    ReadingLine(const ReadingLine&) = delete;
    ReadingLine& operator=(const ReadingLine&) = delete;

    void OnWalked(std::int64_t done, std::int64_t total) override { Draw(done, total); }
    void OnPlanned(std::int64_t done, std::int64_t total) override { Draw(done, total); }
    void Clear();

private:
    void Draw(std::int64_t done, std::int64_t total);

    const char* label_;
    bool show_;
    int shown_ = -1;
};

// The frames and duration of an output of `source`, counting `madeUnits`
// frames of `madeTicks` the program made.
struct OutputLength {
    std::int64_t units = 0;
    std::int64_t ticks = 0;
};
OutputLength MeasureOutput(const engine::Source& source, const engine::PlannedOutput& output,
                           std::int64_t madeUnits = 0, std::int64_t madeTicks = 0);

// "PATH: 344 frames, 00:00:11.008" for an output of `source`, counting
// `madeUnits` frames of `madeTicks` the program made; "standard output"
// for the stream of -o -.
std::string DescribeOutput(const engine::Source& source, const engine::PlannedOutput& output, const std::string& path,
                           std::int64_t madeUnits = 0, std::int64_t madeTicks = 0);

}  // namespace cli
