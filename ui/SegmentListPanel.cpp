// The segment list of "By frame": the current range added as a segment,
// a segment selected (its times go into the fields, the preview seeks to
// its start), replaced by the fields, removed or moved; the list saved as
// a cut list and loaded from one or from chapters. With segments (or with
// Invert, or one file per segment), Start writes them instead of the one
// range of the fields.
#include "application/SegmentFiles.h"
#include "engine/PathNames.h"
#include "engine/TimeUnits.h"
#include "res/ResourceIds.h"
#include "ui/DialogJobPorts.h"
#include "ui/MainDialog.h"
#include "ui/PreviewTime.h"
#include "ui/Texts.h"

namespace {

// A segment's row: its number, start, end, length and name. Times as a
// job places them; as given, with no length, when it holds no frame.
std::vector<std::string> RowOf(const engine::Source* source, std::size_t index, const engine::Segment& segment) {
    std::vector<std::string> row{std::to_string(index + 1)};
    std::optional<application::PlacedSegment> placed;
    if (source != nullptr) placed = application::PlaceSegment(*source, segment);
    if (placed) {
        row.push_back(engine::FormatClockMs(placed->startTicks));
        row.push_back(engine::FormatClockMs(placed->endTicks));
        row.push_back(engine::FormatClockMs(placed->DurationTicks()));
    } else {
        row.push_back(engine::FormatClockMs(segment.startTick));
        row.push_back(engine::FormatClockMs(segment.endTick));
        row.push_back(ui::kSegmentNoFrame);
    }
    row.push_back(segment.name);
    return row;
}

}  // namespace

void MainDialog::ShowSegments() {
    std::vector<std::vector<std::string>> rows;
    const engine::Source* source = session_.Source().get();
    for (std::size_t i = 0; i < segments_.Size(); ++i) rows.push_back(RowOf(source, i, segments_.Segments()[i]));
    Ui().SetListRows(res::IDC_SEGMENT_LIST, rows);
    const std::optional<std::size_t> selected = segments_.Selected();
    Ui().SetListSelection(res::IDC_SEGMENT_LIST, selected ? static_cast<int>(*selected) : -1);
    UpdateJobSummary();
    ShowStrip();
}

std::optional<engine::Segment> MainDialog::ReadSegmentFields() {
    const auto start = ReadTime(kStartTime);
    if (!start) return std::nullopt;
    const auto end = ReadTime(kEndTime);
    if (!end) return std::nullopt;
    return engine::Segment{engine::TicksFromMilliseconds(*start), engine::TicksFromMilliseconds(*end),
                           Ui().GetControlText(res::IDC_SEGMENT_NAME)};
}

void MainDialog::OnAddSegment() {
    if (std::optional<engine::Segment> segment = ReadSegmentFields()) {
        segments_.Add(std::move(*segment));
        // Ready for the next: nothing selected, no name, so that neither
        // Replace nor the next Add takes this one's name by mistake.
        segments_.Select(std::nullopt);
        Ui().SetControlText(res::IDC_SEGMENT_NAME, "");
        ShowSegments();
    }
}

void MainDialog::OnReplaceSegment() {
    if (!segments_.Selected()) {
        ui::ShowMessage(*this, ui::kSelectSegmentFirst);
        return;
    }
    if (std::optional<engine::Segment> segment = ReadSegmentFields()) {
        segments_.ReplaceSelected(std::move(*segment));
        ShowSegments();
    }
}

void MainDialog::OnRemoveSegment() {
    if (!segments_.RemoveSelected()) {
        ui::ShowMessage(*this, ui::kSelectSegmentFirst);
        return;
    }
    // The name was the removed segment's.
    Ui().SetControlText(res::IDC_SEGMENT_NAME, "");
    ShowSegments();
}

void MainDialog::OnSegmentUp() {
    if (!segments_.Selected()) ui::ShowMessage(*this, ui::kSelectSegmentFirst);
    if (segments_.MoveSelectedUp()) ShowSegments();
}

void MainDialog::OnSegmentDown() {
    if (!segments_.Selected()) ui::ShowMessage(*this, ui::kSelectSegmentFirst);
    if (segments_.MoveSelectedDown()) ShowSegments();
}

void MainDialog::OnSegmentSelected() {
    const int row = Ui().GetListSelection(res::IDC_SEGMENT_LIST);
    segments_.Select(row >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(row)) : std::nullopt);
    const std::optional<std::size_t> selected = segments_.Selected();
    if (!selected) return;
    const engine::Segment& segment = segments_.Segments()[*selected];
    ShowTime(kStartTime, application::ShownMilliseconds(segment.startTick));
    ShowTime(kEndTime, application::ShownMilliseconds(segment.endTick));
    Ui().SetControlText(res::IDC_SEGMENT_NAME, segment.name);
    // The preview plays from where the segment starts.
    if (PreviewPlayer* player = Preview()) {
        std::int64_t start = segment.startTick;
        if (const std::shared_ptr<const engine::Source>& source = session_.Source())
            if (const auto placed = application::PlaceSegment(*source, segment)) start = placed->startTicks;
        player->SeekTo(ui::PreviewTimeAt(std::max<std::int64_t>(start, 0)));
        // The position text and the slider follow at once.
        player->PollPosition();
        RefreshPosition();
    }
    UpdateJobSummary();
}

void MainDialog::OnSegmentsOutputChoice() {
    OnModeByFrame();
}

bool MainDialog::SegmentJobChosen() {
    return !segments_.Empty() || Ui().IsRadioChecked(res::IDC_INVERT_SEGMENTS) ||
           Ui().IsRadioChecked(res::IDC_SEGMENTS_EACH);
}

application::SegmentsForm MainDialog::ReadSegmentsForm() {
    return {segments_.Segments(), Ui().IsRadioChecked(res::IDC_INVERT_SEGMENTS),
            Ui().IsRadioChecked(res::IDC_SEGMENTS_EACH), Ui().GetControlText(res::IDC_OUTPUT_FILE),
            m_editOutputDir.Text()};
}

void MainDialog::OnSaveCutList() {
    if (segments_.Empty()) {
        ui::ShowMessage(*this, ui::kNoSegments);
        return;
    }
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    platform::FileDialogSpec spec{ui::kSaveCutListTitle, ui::kCutListFilter, ui::kCutListPattern, {}, {}, {}};
    if (source) {
        spec.initialDir = engine::FolderOf(source->path());
        spec.initialFile =
            ui::FormatText(ui::kCutListFileName, {engine::ExtractFileName(engine::WithoutExtension(source->path()))});
    }
    const std::optional<std::string> path = Ui().SaveFileDialog(spec);
    if (!path) return;
    // Never onto the source, nor into anything but a regular file; an
    // existing file only after the question.
    const engine::FileIdentity identity = source ? source->identity() : engine::FileIdentity{};
    engine::WriteError refused = engine::CheckOutputPath(*path, identity);
    if (refused == engine::WriteError::None) {
        if (!ui::MayReplace(*this, *path)) return;
        const std::string text = application::CutListText(segments_.Segments());
        refused = engine::WriteMadeFile(*path, {text.begin(), text.end()}, identity).error;
    }
    switch (refused) {
    case engine::WriteError::None: return;
    case engine::WriteError::OutputIsSource: ui::ShowMessage(*this, ui::kOutputIsSource); return;
    case engine::WriteError::OutputNotRegular: ui::ShowMessage(*this, ui::kOutputNotRegular, {*path}); return;
    default: ui::ShowMessage(*this, ui::kListNotWritten); return;
    }
}

bool MainDialog::TakeLoadedSegments(const std::string& path, application::SegmentFileResult loaded) {
    using Error = application::SegmentFileResult::Error;
    switch (loaded.error) {
    case Error::None: break;
    case Error::CannotRead: ui::ShowMessage(*this, ui::kListFileUnreadable, {path}); return false;
    case Error::NotRegular: ui::ShowMessage(*this, ui::kListFileNotRegular, {path}); return false;
    case Error::TooLarge: ui::ShowMessage(*this, ui::kListFileTooLarge, {path}); return false;
    case Error::BadLine:
        ui::ShowMessage(*this, ui::kListFileBadLine, {path, std::to_string(loaded.line), loaded.what});
        return false;
    case Error::NoSegment: ui::ShowMessage(*this, ui::kListFileEmpty, {path}); return false;
    }
    if (!segments_.Empty() &&
        Ui().MessageBox({platform::BoxKind::Dialog, ui::kReplaceCaption,
                         ui::FormatText(ui::kReplaceSegmentsQuestion, {engine::ExtractFileName(path)}),
                         platform::BoxButtons::YesNo, platform::BoxIcon::Exclamation}) != platform::BoxAnswer::Yes)
        return false;
    segments_.Assign(std::move(loaded.segments));
    ShowSegments();
    return true;
}

std::optional<std::string> MainDialog::PickListFile(const char* title, const char* filter, const char* pattern) {
    platform::FileDialogSpec spec{title, filter, pattern, {}, {}, {{ui::kAllFilesFilter, ui::kAllFilesPattern}}};
    if (const std::shared_ptr<const engine::Source>& source = session_.Source())
        spec.initialDir = engine::FolderOf(source->path());
    return Ui().OpenFileDialog(spec);
}

void MainDialog::OnLoadCutList() {
    const std::optional<std::string> path = PickListFile(ui::kLoadCutListTitle, ui::kCutListFilter, ui::kCutListPattern);
    if (path) TakeLoadedSegments(*path, application::LoadCutListFile(*path));
}

void MainDialog::OnLoadChapters() {
    // The last chapter runs to the end of the source.
    if (!HaveSource()) return;
    const std::optional<std::string> path =
        PickListFile(ui::kLoadChaptersTitle, ui::kChaptersFilter, ui::kChaptersPattern);
    if (!path) return;
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    if (source) TakeLoadedSegments(*path, application::LoadChapterFile(*path, source->durationTicks()));
}
