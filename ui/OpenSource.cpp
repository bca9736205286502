// "Open AC3": choosing a source and making it the dialog's one source.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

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
    workBeforeOpen_.reset();
    if (session_.Source()) workBeforeOpen_ = CurrentWork();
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

namespace {

// The fields of a recording's work, each with what it holds at the start
// (the output's is the one last chosen, filled in by StartClean).
struct RecordingField {
    int id;
    const char* clean;
};
constexpr RecordingField kRecordingFields[] = {
    {res::IDC_START_HOUR, "0"}, {res::IDC_START_MINUTE, "0"}, {res::IDC_START_SECOND, "0"},
    {res::IDC_END_HOUR, "0"},   {res::IDC_END_MINUTE, "0"},   {res::IDC_END_SECOND, "0"},
    {res::IDC_SEGMENT_NAME, ""}, {res::IDC_OUTPUT_FILE, nullptr},
};

bool SameSegments(const std::vector<engine::Segment>& a, const std::vector<engine::Segment>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const engine::Segment& x, const engine::Segment& y) {
        return x.startTick == y.startTick && x.endTick == y.endTick && x.name == y.name;
    });
}

}  // namespace

MainDialog::RecordingWork MainDialog::CurrentWork() {
    RecordingWork work;
    for (const RecordingField& field : kRecordingFields) work.fields.push_back(Ui().GetControlText(field.id));
    work.segments = segments_.Segments();
    work.invert = Ui().IsRadioChecked(res::IDC_INVERT_SEGMENTS);
    return work;
}

// Another recording starts clean: the times, segments and Invert of the
// one before are not its own, and one Start would cut it at them. The
// output is the one last chosen, not one typed for the recording before.
void MainDialog::StartClean(const RecordingWork& before) {
    const RecordingWork now = CurrentWork();
    for (std::size_t i = 0; i < std::size(kRecordingFields); ++i) {
        if (now.fields[i] != before.fields[i]) continue;
        const char* clean = kRecordingFields[i].clean;
        Ui().SetControlText(kRecordingFields[i].id, clean != nullptr ? std::string(clean) : session_.OutputFile());
    }
    if (SameSegments(now.segments, before.segments)) segments_.Assign({});
    if (now.invert == before.invert) Ui().SetRadioChecked(res::IDC_INVERT_SEGMENTS, false);
    // The output row follows Invert.
    if (Ui().IsRadioChecked(res::IDC_MODE_BY_FRAME)) OnModeByFrame();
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
    const std::string previousPath = session_.Source() ? session_.Source()->path() : std::string();
    // Nothing when the walk was cancelled, replaced by another or waited
    // for already.
    const std::optional<application::OpenOutcome> outcome = session_.FinishOpen(opening);
    if (!outcome) return;
    const std::optional<RecordingWork> before = std::exchange(workBeforeOpen_, std::nullopt);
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
    // the part size, the output's extension and the preview follow.
    const engine::Source& source = *session_.Source();
    if (before && source.path() != previousPath) StartClean(*before);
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
