// "Open AC3": choosing a source and making it the dialog's one source.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>

#include "engine/PartNames.h"
#include "engine/PathNames.h"
#include "engine/TimeUnits.h"
#include "res/ResourceIds.h"
#include "ui/JobRunner.h"
#include "ui/MainDialog.h"

// "AC3, 5.1, 48 kHz, 448 kbit/s".
std::string StreamDescription(const engine::StreamParameters& stream) {
    // Whole kilohertz, else to a tenth: "48", "44.1".
    char kilohertz[32];
    if (stream.sampleRate % 1000 == 0)
        std::snprintf(kilohertz, sizeof kilohertz, "%d", stream.sampleRate / 1000);
    else
        std::snprintf(kilohertz, sizeof kilohertz, "%.1f", stream.sampleRate / 1000.0);
    return ui::FormatText(ui::kStreamDescription,
                          {stream.FormatName(), stream.layout, kilohertz, std::to_string(stream.bitRate / 1000)});
}

// The stream, and the problems the walk or the check found in it: the same
// count the check's report gives.
void CMainDialog::ShowStreamInfo(std::int64_t problems) {
    std::string text;
    if (m_source) {
        text = StreamDescription(m_source->stream());
        if (problems > 0) text = ui::FormatText(ui::kStreamWithProblems, {text, ui::CountText(problems, ui::kProblems)});
    }
    Ui().SetControlText(res::IDC_STREAM_INFO, text);
}

void CMainDialog::OnOpenAc3() {
    platform::FileDialogSpec spec;
    spec.title = ui::kSelectAc3FileTitle;
    // E-AC3 files are sources too: the first filter shows both kinds.
    spec.filterName = ui::kAc3AndEac3Filter;
    spec.filterPattern = ui::kAc3AndEac3Pattern;
    spec.moreFilters = {{ui::kAc3FileFilter, ui::kAc3Pattern}, {ui::kAllFilesFilter, ui::kAllFilesPattern}};
    spec.initialFile = m_source ? m_source->path() : std::string();  // opens on the current source, if any
    std::optional<std::string> chosen = Ui().OpenFileDialog(spec);
    if (!chosen) return;
    OpenSourcePath(*chosen);
}

// A source being opened: the walk of its frames on a worker, and what the
// user-interface thread needs to follow it and to wait for it.
struct CMainDialog::PendingOpen {
    std::string path;
    std::atomic<bool> cancel{false};
    std::atomic<int> percent{0};
    std::mutex mutex;
    std::condition_variable walked;
    bool finished = false;  // under `mutex`
    engine::OpenResult result;
};

namespace {

// Hands the walk's progress to the user-interface thread, a step a percent.
class OpenProgress final : public engine::WalkProgress {
public:
    OpenProgress(CMainDialog::PendingOpen& pending, const platform::UiServices::UiPoster& post,
                 std::function<void(int)> show)
        : pending_(pending), post_(post), show_(std::move(show)) {}
    void OnWalked(std::int64_t done, std::int64_t total) override;

private:
    CMainDialog::PendingOpen& pending_;
    const platform::UiServices::UiPoster& post_;
    std::function<void(int)> show_;
};

std::string WalkLine(int percent) { return ui::FormatText(ui::kReadingEveryFramePercent, {std::to_string(percent)}); }

}  // namespace

void OpenProgress::OnWalked(std::int64_t done, std::int64_t total) {
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (pending_.percent.exchange(percent) == percent) return;
    post_([show = show_, percent] { show(percent); });
}

void CMainDialog::OpenSourcePath(const std::string& path) {
    CancelOpen();
    auto pending = std::make_shared<PendingOpen>();
    pending->path = path;
    m_pendingOpen = pending;
    // The name at once; the time comes with the walk's end.
    Ui().SetControlText(res::IDC_FILE_INFO, engine::ExtractFileName(path));
    Ui().SetControlText(res::IDC_STREAM_INFO, WalkLine(0));
    auto show = [this, pending](int percent) {
        if (pending == m_pendingOpen) Ui().SetControlText(res::IDC_STREAM_INFO, WalkLine(percent));
    };
    Ui().RunInBackground(
        [pending, show](const platform::UiServices::UiPoster& post) {
            OpenProgress progress(*pending, post, show);
            engine::OpenResult result = engine::OpenSource(pending->path, &progress, &pending->cancel);
            std::lock_guard lock(pending->mutex);
            pending->result = std::move(result);
            pending->finished = true;
            pending->walked.notify_all();
        },
        [this, pending] { FinishOpen(pending); });
}

void CMainDialog::CancelOpen() {
    if (!m_pendingOpen) return;
    m_pendingOpen->cancel = true;
    m_pendingOpen.reset();
    // Back to what the current source shows.
    Ui().SetControlText(res::IDC_FILE_INFO, m_sourceLabel);
    ShowStreamInfo(m_source ? static_cast<std::int64_t>(m_source->damage().size()) : 0);
}

bool CMainDialog::HaveSource() {
    if (!WaitForOpen()) return false;
    if (!m_source) {
        ui::ShowMessage(*this, ui::kOpenSourceFirst);
        return false;
    }
    return true;
}

bool CMainDialog::WaitForOpen() {
    if (const std::shared_ptr<PendingOpen> pending = m_pendingOpen) {
        Ui().RunWithProgress(ui::kOpeningTitle, [&](platform::ProgressReporter& reporter) {
            const std::string text = ui::FormatText(ui::kReadingEveryFrameOf, {engine::ExtractFileName(pending->path)});
            std::unique_lock lock(pending->mutex);
            while (!pending->finished) {
                if (reporter.CancelRequested()) pending->cancel = true;
                reporter.Report(pending->percent, text);
                pending->walked.wait_for(lock, std::chrono::milliseconds(50));
            }
        });
        FinishOpen(pending);
        return pending->result.error == engine::OpenError::None;
    }
    return true;
}

void CMainDialog::FinishOpen(const std::shared_ptr<PendingOpen>& pending) {
    // A walk that was cancelled, replaced by another or waited for already.
    if (pending != m_pendingOpen) return;
    CancelOpen();
    const engine::OpenResult& opened = pending->result;
    switch (opened.error) {
    case engine::OpenError::None: break;
    case engine::OpenError::CannotOpen:
    case engine::OpenError::NotRegularFile: ui::ShowMessage(*this, ui::kCannotOpenAc3); return;
    case engine::OpenError::CannotRead: ui::ShowMessage(*this, ui::kCannotReadHead); return;
    case engine::OpenError::NoFrames: ui::ShowMessage(*this, ui::kCannotReadFrameSize); return;
    case engine::OpenError::ReservedSampleRate: ui::ShowMessage(*this, ui::kUnknownAc3Format); return;
    case engine::OpenError::NotAStream: ui::ShowMessage(*this, ui::kNotAnAc3Stream); return;
    case engine::OpenError::Cancelled: return;
    case engine::OpenError::Container:
        // "This file is a Matroska file, not an AC3 file! Please extract its
        // audio track first (for example with mkvextract)."
        ui::ShowMessage(*this, ui::kContainerNotAc3,
                        {engine::ContainerPhrase(opened.container), engine::ContainerHint(opened.container)});
        return;
    }
    if (opened.source->durationTicks() <= 0) {
        ui::ShowMessage(*this, ui::kCannotOpenTotalTime);
        return;
    }

    // Only now does anything change: the source, its label, the fields and
    // the preview all move to the new file together.
    m_source = opened.source;
    m_sourceLabel = ui::FormatText(ui::kSourceLabel,
                                   {engine::ExtractFileName(pending->path), engine::FormatClock(m_source->wholeSeconds())});
    // Only the label: what the user typed in the fields meanwhile stays.
    Ui().SetControlText(res::IDC_FILE_INFO, m_sourceLabel);
    ShowStreamInfo(static_cast<std::int64_t>(m_source->damage().size()));
    UpdatePartSizeLabel(PartCountField());
    // An output named for a stream takes the new source's kind of
    // extension: E-AC3 is not written under .ac3.
    const std::string output = Ui().GetControlText(res::IDC_OUTPUT_FILE);
    if (engine::HasStreamExtension(output)) {
        const std::string renamed =
            engine::WithExtension(output, engine::OutputExtension(m_source->stream().syntax, pending->path));
        if (renamed != output) Ui().SetControlText(res::IDC_OUTPUT_FILE, renamed);
    }
    UpdateJobSummary();
    DestroyPreview();
    CreatePreview(pending->path);
}
