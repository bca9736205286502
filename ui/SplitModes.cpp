// The four modes: each shows its own group of controls and hides the
// others. The checked radio button is the only record of the mode.
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"

using namespace res;

namespace {

// The "By frame" group, which the other modes hide (the output file row
// apart, which "By delay" shares).
constexpr int kByFrameControls[] = {
    IDC_SEEK_SLIDER, IDC_POSITION,      IDC_PLAY,          IDC_PAUSE,       IDC_STOP,
    IDC_START_TIME,  IDC_END_TIME,      IDC_START_HOUR,    IDC_START_COLON_1, IDC_START_MINUTE,
    IDC_START_COLON_2, IDC_START_SECOND, IDC_END_HOUR,     IDC_END_COLON_1, IDC_END_MINUTE,
    IDC_END_COLON_2, IDC_END_SECOND,    IDC_START_CUT,
    IDC_SEGMENT_LIST, IDC_ADD_SEGMENT, IDC_REPLACE_SEGMENT, IDC_REMOVE_SEGMENT, IDC_SEGMENT_UP,
    IDC_SEGMENT_DOWN, IDC_SEGMENT_NAME_LABEL, IDC_SEGMENT_NAME, IDC_INVERT_SEGMENTS, IDC_SEGMENTS_JOINED,
    IDC_SEGMENTS_EACH, IDC_SAVE_CUT_LIST, IDC_LOAD_CUT_LIST, IDC_LOAD_CHAPTERS,
};
// The output file of the cut and of the delay.
constexpr int kOutputFileControls[] = {IDC_OUTPUT_FILE_LABEL, IDC_OUTPUT_FILE, IDC_BROWSE_OUTPUT_FILE};
// The controls of "By size" that "By time" does not share.
constexpr int kBySizeOwnControls[] = {
    IDC_PART_COUNT_LABEL, IDC_PART_COUNT, IDC_PART_COUNT_SPIN,
    IDC_PART_SIZE_LABEL,  IDC_PART_SIZE,  IDC_START_SPLIT_BY_SIZE,
};
// The controls of "By time" that "By size" does not share.
constexpr int kByTimeOwnControls[] = {
    IDC_SPLIT_TIME_LABEL, IDC_SPLIT_TIME, IDC_SPLIT_TIME_SPIN, IDC_SECONDS_LABEL, IDC_START_SPLIT_BY_TIME,
};
// The output-folder row both splits use.
constexpr int kOutputDirControls[] = {IDC_OUTPUT_DIR_LABEL, IDC_OUTPUT_DIR, IDC_BROWSE_OUTPUT_DIR};
// The delay's own controls.
constexpr int kByDelayOwnControls[] = {IDC_DELAY_LABEL, IDC_DELAY, IDC_DELAY_UNIT_LABEL, IDC_START_DELAY};

enum class Mode { ByFrame, BySize, ByTime, ByDelay };

template <std::size_t N>
void ShowAll(platform::UiServices& ui, const int (&ids)[N], bool show) {
    for (int id : ids) ui.ShowControl(id, show);
}

void ShowMode(platform::UiServices& ui, Mode mode) {
    // "By frame" writes one file per segment into the output folder.
    const bool eachSegment = mode == Mode::ByFrame && ui.IsRadioChecked(IDC_SEGMENTS_EACH);
    ShowAll(ui, kByFrameControls, mode == Mode::ByFrame);
    ShowAll(ui, kOutputFileControls, (mode == Mode::ByFrame && !eachSegment) || mode == Mode::ByDelay);
    ShowAll(ui, kBySizeOwnControls, mode == Mode::BySize);
    ShowAll(ui, kByTimeOwnControls, mode == Mode::ByTime);
    ShowAll(ui, kOutputDirControls, mode == Mode::BySize || mode == Mode::ByTime || eachSegment);
    ShowAll(ui, kByDelayOwnControls, mode == Mode::ByDelay);
}

}  // namespace

void MainDialog::OnModeByFrame() {
    ShowMode(Ui(), Mode::ByFrame);
    UpdateJobSummary();
}

void MainDialog::OnModeBySize() {
    ShowMode(Ui(), Mode::BySize);
    UpdateJobSummary();
}

void MainDialog::OnModeByTime() {
    ShowMode(Ui(), Mode::ByTime);
    UpdateJobSummary();
}

void MainDialog::OnModeByDelay() {
    ShowMode(Ui(), Mode::ByDelay);
    UpdateJobSummary();
}
