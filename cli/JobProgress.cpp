/*
 * Reports the progress of a write on standard error and the finished outputs on standard output,
 * and shows a percentage while a source is read. JobProgress receives the writer's calls in order:
 * OnOutputStarted picks the output to name, OnBytesWritten updates the percentage, and
 * OnOutputFinished clears the line before printing its summary. Both classes count in tenths of a
 * percent and redraw only when that number changes. ReadingLine uses -1 in shown_ to mean that no
 * line is on screen.
 */
#include "cli/JobProgress.h"

#include <cstdio>

#include "cli/Diagnostics.h"
#include "engine/PathNames.h"
#include "engine/TimeUnits.h"

namespace cli {

OutputLength MeasureOutput(const engine::Source& source, const engine::PlannedOutput& output, std::int64_t madeUnits,
                           std::int64_t madeTicks) {
    const engine::ChainIndex& index = source.index();
    // A negative ticks is read as unknown, so the duration comes from the index: for firstUnit 10
    // and unitCount 5 it is UnitTime(15) minus UnitTime(10).
    const std::int64_t ticks =
        output.ticks >= 0 ? output.ticks
                          : index.UnitTime(output.firstUnit + output.unitCount) - index.UnitTime(output.firstUnit);
    // Frames the program made itself are added to both the frame count and the duration.
    return {output.unitCount + madeUnits, ticks + madeTicks};
}

std::string DescribeOutput(const engine::Source& source, const engine::PlannedOutput& output, const std::string& path,
                           std::int64_t madeUnits, std::int64_t madeTicks) {
    const OutputLength length = MeasureOutput(source, output, madeUnits, madeTicks);
    return OutputName(path) + ": " + Counted(length.units, "frame", "frames") + ", " +
           engine::FormatClockMs(length.ticks);
}

JobProgress::JobProgress(const engine::Source& source, const engine::JobPlan& plan, bool showProgress)
    : source_(source), plan_(plan), showProgress_(showProgress) {}

void JobProgress::OnOutputStarted(std::size_t index, const engine::PlannedOutput&) {
    current_ = index;
    // -1 is never a computed permille, so the next byte report redraws unless Draw below records a
    // value first.
    shownPermille_ = -1;
    Draw();
}

void JobProgress::OnBytesWritten(std::int64_t done, std::int64_t total) {
    done_ = done;
    // Tenths of a percent: 1234 bytes of 5000 gives 246, drawn as 24.6%; a total of zero counts as
    // 1000, drawn as 100.0%.
    permille_ = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
    // Redrawing for every chunk would cost more than the copy on a fast disk.
    if (permille_ != shownPermille_) Draw();
}

void JobProgress::OnOutputFinished(std::size_t index, const std::string& finalPath) {
    // The progress line is cleared first, so a summary printed to the same terminal does not land
    // on the end of it.
    Finish();
    if (!listOutputs_) return;
    std::printf("wrote %s%s\n",
                DescribeOutput(source_, plan_.outputs[index], finalPath, madeUnits_, madeTicks_).c_str(),
                note_.c_str());
    std::fflush(stdout);
}

void JobProgress::Draw() {
    // When progress is off, nothing is drawn and lineShown_ stays false, so Finish writes nothing
    // either.
    if (!showProgress_ || current_ >= plan_.outputs.size()) return;
    shownPermille_ = permille_;
    const std::string name = OutputName(engine::ExtractFileName(plan_.outputs[current_].path));
    // Carriage return plus erase-line makes each draw replace the previous one in place; the
    // position is shown one-based.
    std::fprintf(stderr, "\r\033[Kwriting %s (%zu of %zu)  %d.%d%%", name.c_str(), current_ + 1, plan_.outputs.size(),
                 permille_ / 10, permille_ % 10);
    std::fflush(stderr);
    lineShown_ = true;
}

void JobProgress::Finish() {
    // Nothing was drawn, so there is nothing to erase and standard error gets no bytes.
    if (!lineShown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    lineShown_ = false;
}

void ReadingLine::Draw(std::int64_t done, std::int64_t total) {
    if (!show_) return;
    const int permille = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
    // An unchanged tenth of a percent is not redrawn, which keeps frequent reports from flooding
    // the terminal.
    if (permille == shown_) return;
    shown_ = permille;
    std::fprintf(stderr, "\r\033[K%s  %d.%d%%", label_, permille / 10, permille % 10);
    std::fflush(stderr);
}

void ReadingLine::Clear() {
    // -1 means nothing has been drawn since construction or the last Clear, so a second Clear,
    // such as the one in the destructor, does nothing.
    if (shown_ < 0) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = -1;
}

}  // namespace cli
