// "Open AC3": choosing a source and making it the dialog's one source.
#include <cstdio>

#include "engine/PartNames.h"
#include "engine/PathNames.h"
#include "engine/TimeUnits.h"
#include "res/ResourceIds.h"
#include "ui/DialogJobPorts.h"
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
void MainDialog::ShowStreamInfo(std::int64_t problems) {
    std::string text;
    if (const std::shared_ptr<const engine::Source>& source = session_.Source()) {
        text = StreamDescription(source->stream());
        if (problems > 0) text = ui::FormatText(ui::kStreamWithProblems, {text, ui::CountText(problems, ui::kProblems)});
    }
    Ui().SetControlText(res::IDC_STREAM_INFO, text);
}

void MainDialog::OnOpenAc3() {
    platform::FileDialogSpec spec;
    spec.title = ui::kSelectAc3FileTitle;
    // E-AC3 files are sources too: the first filter shows both kinds.
    spec.filterName = ui::kAc3AndEac3Filter;
    spec.filterPattern = ui::kAc3AndEac3Pattern;
    spec.moreFilters = {{ui::kAc3FileFilter, ui::kAc3Pattern}, {ui::kAllFilesFilter, ui::kAllFilesPattern}};
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    spec.initialFile = source ? source->path() : std::string();  // opens on the current source, if any
    std::optional<std::string> chosen = Ui().OpenFileDialog(spec);
    if (!chosen) return;
    OpenSourcePath(*chosen);
}

namespace {

std::string WalkLine(int percent) { return ui::FormatText(ui::kReadingEveryFramePercent, {std::to_string(percent)}); }

}  // namespace

void MainDialog::OpenSourcePath(const std::string& path) {
    CancelOpen();
    const std::shared_ptr<application::SourceOpening> opening = session_.BeginOpen(path);
    // The name at once; the time comes with the walk's end.
    Ui().SetControlText(res::IDC_FILE_INFO, engine::ExtractFileName(path));
    Ui().SetControlText(res::IDC_STREAM_INFO, WalkLine(0));
    auto show = [this, opening](int percent) {
        if (opening == session_.Opening()) Ui().SetControlText(res::IDC_STREAM_INFO, WalkLine(percent));
    };
    Ui().RunInBackground(
        [opening, show](const platform::UiServices::UiPoster& post) {
            // The walk's progress goes to the user-interface thread, a step a percent.
            opening->Walk([&](int percent) { post([show, percent] { show(percent); }); });
        },
        [this, opening] { FinishOpen(opening); });
}

void MainDialog::ShowSourceLabel() {
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    Ui().SetControlText(res::IDC_FILE_INFO,
                        source ? ui::FormatText(ui::kSourceLabel, {engine::ExtractFileName(source->path()),
                                                                   engine::FormatClock(source->wholeSeconds())})
                               : std::string());
    ShowStreamInfo(source ? static_cast<std::int64_t>(source->damage().size()) : 0);
}

void MainDialog::CancelOpen() {
    // Back to what the current source shows.
    if (session_.CancelOpen()) ShowSourceLabel();
}

bool MainDialog::HaveSource() {
    if (!WaitForOpen()) return false;
    if (!session_.Source()) {
        ui::ShowMessage(*this, ui::kOpenSourceFirst);
        return false;
    }
    return true;
}

bool MainDialog::WaitForOpen() {
    if (const std::shared_ptr<application::SourceOpening> opening = session_.Opening()) {
        Ui().RunWithProgress(ui::kOpeningTitle, [&](platform::ProgressReporter& reporter) {
            const std::string text = ui::FormatText(ui::kReadingEveryFrameOf, {engine::ExtractFileName(opening->Path())});
            opening->Wait(reporter.CancelRequested(), [&](int percent) { reporter.Report(percent, text); });
        });
        FinishOpen(opening);
        return opening->Result().error == engine::OpenError::None;
    }
    return true;
}

void MainDialog::FinishOpen(const std::shared_ptr<application::SourceOpening>& opening) {
    // Nothing when the walk was cancelled, replaced by another or waited
    // for already.
    const std::optional<application::OpenOutcome> outcome = session_.FinishOpen(opening);
    if (!outcome) return;
    // The source's label: the new one's, or the one that stays.
    ShowSourceLabel();
    switch (outcome->refusal) {
    case application::OpenOutcome::Refusal::None: break;
    case application::OpenOutcome::Refusal::NoDuration: ui::ShowMessage(*this, ui::kCannotOpenTotalTime); return;
    case application::OpenOutcome::Refusal::Engine:
        switch (outcome->error) {
        case engine::OpenError::None: break;
        case engine::OpenError::CannotOpen:
        case engine::OpenError::NotRegularFile: ui::ShowMessage(*this, ui::kCannotOpenAc3); break;
        case engine::OpenError::CannotRead: ui::ShowMessage(*this, ui::kCannotReadHead); break;
        case engine::OpenError::Changed: ui::ShowMessage(*this, ui::kSourceChanged); break;
        case engine::OpenError::NoFrames: ui::ShowMessage(*this, ui::kCannotReadFrameSize); break;
        case engine::OpenError::ReservedSampleRate: ui::ShowMessage(*this, ui::kUnknownAc3Format); break;
        case engine::OpenError::NotAStream: ui::ShowMessage(*this, ui::kNotAnAc3Stream); break;
        case engine::OpenError::Cancelled: break;
        case engine::OpenError::Container:
            // "This file is a Matroska file, not an AC3 file! Please extract its
            // audio track first (for example with mkvextract)."
            ui::ShowMessage(*this, ui::kContainerNotAc3,
                            {engine::ContainerPhrase(outcome->container), engine::ContainerHint(outcome->container)});
            break;
        }
        return;
    }

    // The source, its label and the stream line have moved to the new file;
    // the part size, the output's extension and the preview follow. What the
    // user typed in the fields meanwhile stays.
    const engine::Source& source = *session_.Source();
    UpdatePartSizeLabel(PartCountField());
    // An output named for a stream takes the new source's kind of
    // extension: E-AC3 is not written under .ac3.
    const std::string output = Ui().GetControlText(res::IDC_OUTPUT_FILE);
    if (engine::HasStreamExtension(output)) {
        const std::string renamed =
            engine::WithExtension(output, engine::OutputExtension(source.stream().syntax, opening->Path()));
        if (renamed != output) Ui().SetControlText(res::IDC_OUTPUT_FILE, renamed);
    }
    // The segments' rows are placed on the new source's frames.
    ShowSegments();
    DestroyPreview();
    CreatePreview(opening->Path(), true);
    // The strip shows the whole of the new source, its levels as they come.
    stripView_.SetSource(session_.Source());
    stripPosition_ = 0;
    checkDamage_.clear();
    StartLevels(stripLoudnessView_);
}
