// Start-up, data exchange, command routing and tear-down of the main dialog.
#include "ui/MainDialog.h"

#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "ui/DefaultLocations.h"
#include "ui/DialogJobPorts.h"

using namespace res;

namespace {

// Which handler a command id runs.
struct CommandEntry {
    int id;
    void (MainDialog::*handler)();
};
// OnCommand searches this table in order and runs the first entry whose id matches. Ids not listed
// are ignored, and three ids share one handler.
constexpr CommandEntry kCommandMap[] = {
    {IDC_OPEN_AC3, &MainDialog::OnOpenAc3},
    {IDC_START_CUT, &MainDialog::OnStartCut},
    {IDC_PLAY, &MainDialog::OnPlay},
    {IDC_PAUSE, &MainDialog::OnPause},
    {IDC_STOP, &MainDialog::OnStop},
    {IDC_START_TIME, &MainDialog::OnStartTime},
    {IDC_END_TIME, &MainDialog::OnEndTime},
    {IDC_START_SPLIT_BY_SIZE, &MainDialog::OnStartSplitBySize},
    {IDC_BROWSE_OUTPUT_DIR, &MainDialog::OnBrowseOutputDir},
    {IDC_START_SPLIT_BY_TIME, &MainDialog::OnStartSplitByTime},
    {IDC_MODE_BY_FRAME, &MainDialog::OnModeByFrame},
    {IDC_MODE_BY_SIZE, &MainDialog::OnModeBySize},
    {IDC_MODE_BY_TIME, &MainDialog::OnModeByTime},
    {IDC_MODE_BY_DELAY, &MainDialog::OnModeByDelay},
    {IDC_CHECK_STREAM, &MainDialog::OnCheckStream},
    {IDC_START_DELAY, &MainDialog::OnStartDelay},
    {IDC_BROWSE_OUTPUT_FILE, &MainDialog::OnBrowseOutputFile},
    {IDC_HOMEPAGE, &MainDialog::OnHomepage},
    {IDC_HELP, &MainDialog::OnHelpButton},
    {IDC_CLOSE_PREVIEW, &MainDialog::OnClosePreview},
    {IDC_SEGMENT_LIST, &MainDialog::OnSegmentSelected},
    {IDC_ADD_SEGMENT, &MainDialog::OnAddSegment},
    {IDC_REPLACE_SEGMENT, &MainDialog::OnReplaceSegment},
    {IDC_REMOVE_SEGMENT, &MainDialog::OnRemoveSegment},
    {IDC_SEGMENT_UP, &MainDialog::OnSegmentUp},
    {IDC_SEGMENT_DOWN, &MainDialog::OnSegmentDown},
    {IDC_INVERT_SEGMENTS, &MainDialog::OnSegmentsOutputChoice},
    {IDC_SEGMENTS_JOINED, &MainDialog::OnSegmentsOutputChoice},
    {IDC_SEGMENTS_EACH, &MainDialog::OnSegmentsOutputChoice},
    {IDC_SAVE_CUT_LIST, &MainDialog::OnSaveCutList},
    {IDC_LOAD_CUT_LIST, &MainDialog::OnLoadCutList},
    {IDC_LOAD_CHAPTERS, &MainDialog::OnLoadChapters},
    {IDC_STRIP_VIEW, &MainDialog::OnStripView},
};

}  // namespace

MainDialog::MainDialog(platform::Services& services, void* /*parent*/)
    : m_iconId(IDR_MAINFRAME), services_(services) {
    // The plain default output file stands until OnStart reads the stored location.
    session_.SetOutputFile(PlainDefaultOutputFile(services.system));
}

MainDialog::~MainDialog() = default;

platform::DialogEnd MainDialog::Run() { return Ui().RunMainDialog(*this); }

void MainDialog::MessageBox(const std::string& text, const std::string& caption) {
    Ui().MessageBox({platform::BoxKind::Dialog, caption, text, platform::BoxButtons::Ok,
                     platform::BoxIcon::None});
}

void MainDialog::ShowProgramMessage(const std::string& text) {
    Ui().MessageBox({platform::BoxKind::App, services_.system.ApplicationName(), text,
                     platform::BoxButtons::Ok, platform::BoxIcon::Exclamation});
}

bool MainDialog::OnStart() {
    auto& ui = Ui();
    m_spinSplitTime.Attach(ui, IDC_SPLIT_TIME_SPIN);
    m_editSplitTime.Attach(ui, IDC_SPLIT_TIME);
    m_editOutputDir.Attach(ui, IDC_OUTPUT_DIR);
    m_spinPartCount.Attach(ui, IDC_PART_COUNT_SPIN);
    m_staticPartSize.Attach(ui, IDC_PART_SIZE);
    m_staticPosition.Attach(ui, IDC_POSITION);
    m_sliderSeek.Attach(ui, IDC_SEEK_SLIDER);
    // The slider's release runs OnSeekReleased.
    m_sliderSeek.OnReleased([this] { OnSeekReleased(); });
    // No source, times at zero, two parts.
    ui.SetControlText(IDC_FILE_INFO, "");
    ShowTime(kStartTime, 0);
    ShowTime(kEndTime, 0);
    ui.SetControlText(IDC_OUTPUT_FILE, session_.OutputFile());
    ui.SetControlText(IDC_PART_COUNT, "2");

    // The About item is added to the window menu only when its string loads non-empty.
    if (std::string about = LoadString(IDS_ABOUTBOX); !about.empty())
        ui.AppendSystemMenuItem(IDM_ABOUTBOX, about);
    ui.SetDialogIcon(m_iconId);

    // A framework that does not start says so when a preview is made.
    static_cast<void>(services_.media.Initialize());

    // The range 0..600 matches the scale that SeekToSlider takes.
    m_sliderSeek.SetRange(0, 600);
    m_sliderSeek.SetPos(0);
    m_spinPartCount.SetSpinRange(1, 10000);

    // Stored locations replace the defaults, and both the folder and the file fields are written
    // again.
    session_.SetOutputFolder(ReadOutputLocation("output_folder", PlainDefaultOutputFolder(services_.system)));
    m_editOutputDir.SetText(session_.OutputFolder());
    session_.SetOutputFile(ReadOutputLocation("output_cut_file", PlainDefaultOutputFile(services_.system)));
    ui.SetControlText(IDC_OUTPUT_FILE, session_.OutputFile());

    m_spinSplitTime.SetSpinRange(1, 10000);
    m_editSplitTime.SetText("60");

    ui.SetControlText(IDC_DELAY, "0");
    // No segments: Start writes the fields' one range, as it always did.
    ui.SetListColumns(IDC_SEGMENT_LIST, {ui::kSegmentNumberColumn, ui::kSegmentStartColumn, ui::kSegmentEndColumn,
                                         ui::kSegmentDurationColumn, ui::kSegmentNameColumn});
    ui.SetRadioChecked(IDC_SEGMENTS_JOINED, true);
    // By frame is checked and its handler run directly, so the dialog starts in that mode.
    ui.SetRadioChecked(IDC_MODE_BY_FRAME, true);
    OnModeByFrame();
    ui.ShowControl(IDC_CLOSE_PREVIEW, false);
    // Runs after the position control is attached, which ShowStrip requires before it draws.
    ShowStrip();
    // The message is posted only when the command line named a file.
    if (!m_pathToOpenAtStart.empty()) ui.PostMessage(platform::DialogMessage::OpenAtStart, 0);
    return true;
}

void MainDialog::OnDestroy() {
    // Enter and Esc end the dialog without the close steps; the player must
    // not outlive the dialog its window reports to; nor a walk of a source
    // being opened.
    CancelOpen();
    StopLevels();
    DestroyPreview();
    // The media framework is uninitialized last, after the open, the measure and the preview have
    // been stopped.
    services_.media.Uninitialize();
}

void MainDialog::OnCommand(int id) {
    // Linear search; the first match wins.
    for (const auto& entry : kCommandMap)
        if (entry.id == id) {
            (this->*entry.handler)();
            return;
        }
}

bool MainDialog::OnSpinStep(int id, int pos, int delta) {
    if (id == IDC_PART_COUNT_SPIN) OnPartCountStep(pos, delta);
    // Always reports the step as handled; only the part count spin acts on it.
    return true;
}

void MainDialog::OnSliderButton(int id, bool down) {
    if (id != IDC_SEEK_SLIDER) return;
    if (down)
        m_sliderSeek.OnButtonDown();
    else
        m_sliderSeek.OnButtonUp();
}

void MainDialog::OnWindowMenu(unsigned command) {
    // The low four bits are masked off before comparing, so an item matches whatever those bits
    // hold.
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        Ui().RunAboutBox();
        return;
    }
    // The window menu's Close arrives as the close box does.
    if ((command & 0xFFF0) == platform::kWindowMenuClose) OnClose();
}

// F1 does nothing: help is the "Help" button.
void MainDialog::OnHelpKey() {}

// OnCommand receives posted commands just as it does direct ones. Messages not listed are ignored.
void MainDialog::OnPostedMessage(unsigned message, int param) {
    switch (message) {
    case platform::DialogMessage::PositionPolled: RefreshPosition(); return;
    case platform::DialogMessage::Command: OnCommand(param); return;
    case platform::DialogMessage::OpenAtStart: OnOpenAtStart(); return;
    }
}
