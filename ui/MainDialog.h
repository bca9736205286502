// The main dialog: the user interface on the application layer. The dialog
// reads its fields into the application's forms, hands them to its job
// controller, and words what comes back; the session holds the one open
// source and the one being opened.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "application/Forms.h"
#include "application/JobController.h"
#include "application/SegmentFiles.h"
#include "application/SegmentList.h"
#include "application/Session.h"
#include "application/StripLevels.h"
#include "application/StripView.h"
#include "engine/Source.h"
#include "platform/DialogControl.h"
#include "platform/DialogHandler.h"
#include "platform/Services.h"
#include "preview/PreviewPlayer.h"
#include "preview/SeekSlider.h"
#include "res/ResourceIds.h"
#include "ui/DialogJobPorts.h"

class MainDialog : public platform::DialogHandler {
public:
    // `parent` is unused: the main dialog has no owner window.
    MainDialog(platform::Services& services, void* parent);
    ~MainDialog() override;
    MainDialog(const MainDialog&) = delete;
    MainDialog& operator=(const MainDialog&) = delete;

    // Runs the dialog until it ends; says how it ended.
    platform::DialogEnd Run();

    // What the dialog works on: the open source and the output locations.
    const application::Session& Session() const { return session_; }

    // --- platform::DialogHandler ---
    bool OnStart() override;
    void OnDestroy() override;
    void OnCommand(int id) override;
    bool OnSpinStep(int id, int pos, int delta) override;
    void OnSliderButton(int id, bool down) override;
    void OnWindowMenu(unsigned command) override;
    void OnClose() override;
    void OnHelpKey() override;
    void OnPaint(bool minimized) override;
    void OnPostedMessage(unsigned message, int param) override;
    void OnDropFiles(const std::vector<std::string>& paths) override;
    bool OnShortcut(platform::Shortcut key) override;
    void OnStripEvent(int id, const platform::StripEvent& event) override;

    // --- Members, in declaration order ---
    platform::DialogControl m_spinSplitTime;   // 1028
    platform::DialogControl m_editSplitTime;   // 1027
    platform::DialogControl m_editOutputDir;   // 1021
    platform::DialogControl m_spinPartCount;   // 1025
    platform::DialogControl m_staticPartSize;  // 1020
    platform::DialogControl m_staticPosition;  // 1015
    SeekSlider m_sliderSeek;                   // 1012
    int m_iconId = 0;                          // the program icon's resource id
    // The preview of the open source, null when there is none; made and
    // let go only by CreatePreview and DestroyPreview.
    std::unique_ptr<PreviewPlayer> m_preview;
    // What the players remember from one to the next.
    PreviewMemory m_previewMemory;
    int m_sliderPosition = 0;
    // The source named on the command line, opened once the dialog is up.
    std::string m_pathToOpenAtStart;

    // --- Split modes (ui/SplitModes.cpp) ---
    void OnModeByFrame();
    void OnModeBySize();
    void OnModeByTime();
    void OnModeByDelay();
    // The line that shows what the active mode will write, snapped to
    // whole frames (ui/JobSummary.cpp).
    void UpdateJobSummary();
    void OnEditChange(int id) override;

    // --- Settings (ui/Settings.cpp) ---
    // The stored output location "Option"/`key`, or `defaultPath` moved
    // into the user's music folder; the plain default when there is none.
    std::string ReadOutputLocation(const std::string& key, const std::string& defaultPath);

    // --- About, help, home page, closing (ui/AboutAndHelp.cpp) ---
    void OnHomepage();
    void OnHelpButton();

    // --- Opening a source (ui/OpenSource.cpp) ---
    void OnOpenAc3();
    // Starts opening `path` as the source: the label shows its name at
    // once, and the walk of its frames runs in the background, its progress
    // on the stream line. When the walk ends the source, label, fields and
    // preview move to the new file together; on failure a message says why
    // and the current source, label and preview stay as they were.
    void OpenSourcePath(const std::string& path);
    // Ends an opening whose walk is over: the source, its label and
    // preview move to it, or a message says why not.
    void FinishOpen(const std::shared_ptr<application::SourceOpening>& opening);
    // The stream's description under the label, with the problems known.
    void ShowStreamInfo(std::int64_t problems);
    // The current source's label and stream line.
    void ShowSourceLabel();
    // Whether there is a source for a job: a source still being walked is
    // waited for behind a progress box. Says "open a source first" when
    // there is none; false too when the open being waited for failed.
    bool HaveSource();
    // Waits as HaveSource does; false only when the open failed.
    bool WaitForOpen();
    // Stops the walk of a source being opened, if any; it changes nothing.
    void CancelOpen();

    // --- The delay (ui/DelayJob.cpp) ---
    void OnStartDelay();
    // "Delay applied: +192 ms (6 frames), 1006 frames in all".
    std::string DelaySummary();

    // --- The stream check (ui/CheckStream.cpp) ---
    void OnCheckStream();

    // --- Keys, dropped files, the command line's file (ui/Shortcuts.cpp) ---
    // DialogMessage::OpenAtStart, posted from OnStart, so that a
    // message box about the file appears over the dialog.
    void OnOpenAtStart();

    // --- The fields of the modes as forms (ui/FormFields.cpp) ---
    // Each reads its mode's fields once. A field that holds no number gets
    // its message ("Please enter an integer.") and the focus, and the form
    // is nothing.
    std::optional<application::CutForm> ReadCutForm();
    std::optional<application::EqualPartsForm> ReadEqualPartsForm();
    // The seconds per part are read leniently, as they always were.
    application::TimedPartsForm ReadTimedPartsForm();
    std::optional<application::DelayForm> ReadDelayForm();
    // The start or the end time's three fields.
    struct TimeFields {
        int hour, minute, second;
    };
    static constexpr TimeFields kStartTime{res::IDC_START_HOUR, res::IDC_START_MINUTE, res::IDC_START_SECOND};
    static constexpr TimeFields kEndTime{res::IDC_END_HOUR, res::IDC_END_MINUTE, res::IDC_END_SECOND};
    // Milliseconds, or nothing after the message and focus.
    std::optional<std::int64_t> ReadTime(const TimeFields& fields);
    void ShowTime(const TimeFields& fields, std::int64_t milliseconds);

    // --- The segment list of "By frame" (ui/SegmentListPanel.cpp) ---
    void OnAddSegment();
    void OnReplaceSegment();
    void OnRemoveSegment();
    void OnSegmentUp();
    void OnSegmentDown();
    // A row of the list was selected: its times go into the fields, its
    // name into the name field, and the preview seeks to its start.
    void OnSegmentSelected();
    // Invert, or one file / one file per segment, was clicked: the output
    // row follows (a file, or a folder).
    void OnSegmentsOutputChoice();
    // A recording's work when another began to open: at the open's end,
    // whatever still stands as it stood is the recording before's and is
    // cleared, and what the user changed meanwhile stays.
    struct RecordingWork {
        std::vector<std::string> fields;  // as kRecordingFields lists them
        std::vector<engine::Segment> segments;
        bool invert = false;
    };
    RecordingWork CurrentWork();
    // A newly opened recording's fields, list and Invert as at the start,
    // where they still stand as they did in `before`.
    void StartClean(const RecordingWork& before);
    void OnSaveCutList();
    void OnLoadCutList();
    void OnLoadChapters();
    // The list's rows and selection as the list holds them.
    void ShowSegments();
    // The segments of the list that lie in the strip's visible part, by column.
    std::vector<platform::StripSpan> VisibleSegments() const;
    // The fields' range and name as a segment, or nothing after the
    // message and focus.
    std::optional<engine::Segment> ReadSegmentFields();
    // Whether Start writes the segments rather than the fields' one range:
    // when there are any, or Invert or one file per segment is chosen.
    bool SegmentJobChosen();
    application::SegmentsForm ReadSegmentsForm();
    // The segments a file gave become the list (after the question when it
    // holds some); false, after its message, when the file gave none.
    bool TakeLoadedSegments(const std::string& path, application::SegmentFileResult loaded);
    std::optional<std::string> PickListFile(const char* title, const char* filter, const char* pattern);
    // The line of what the segments will write, or empty.
    std::string SegmentsSummary(const engine::Source& source);

    // --- Split jobs and output pickers (ui/SplitJobs.cpp, ui/OutputPickers.cpp) ---
    void OnStartCut();
    void OnStartSplitBySize();
    void OnStartSplitByTime();
    // An arrow of the count of parts: "each size" follows the new count.
    void OnPartCountStep(int pos, int delta);
    // "each size": one part's size of the current source, empty when there
    // is no source or no count.
    void UpdatePartSizeLabel(int count);
    // The count of parts as the field holds it; 0 when it holds none.
    int PartCountField();
    bool BrowseForFolder(std::string& folder);
    void OnBrowseOutputDir();
    void OnBrowseOutputFile();

    // --- Preview controls (ui/PreviewControls.cpp) ---
    // A new preview of `path`: false when the player opened nothing.
    // `soundOnly` for the source, an AC3 stream: none of its bytes is a
    // picture, whatever a player may take them for.
    bool CreatePreview(const std::string& path, bool soundOnly = false);
    // The preview player, or null.
    PreviewPlayer* Preview() const { return m_preview.get(); }
    void DestroyPreview();
    void RefreshPosition();
    // Seeks the preview to the slider's `pos` (of 600): false when there is
    // nothing to seek yet.
    bool SeekToSlider(int pos);
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnStartTime();
    void OnEndTime();
    void OnClosePreview();
    void OnSeekReleased();

    // --- The level strip (ui/LevelStrip.cpp) ---
    // The strip of a source just opened: its levels from the cache, or
    // measured in the background, the visible part first.
    void StartLevels(bool loudness);
    // Stops a measure under way; what it measured stays.
    void StopLevels();
    // The strip drawn afresh from its view, levels, markers and position.
    void ShowStrip();
    // + - I O [ ] (ui/Shortcuts.cpp); false without a source.
    bool OnStripKey(platform::Shortcut key);
    // The switch between peak and RMS and the loudness in LUFS.
    void OnStripView();
    // The damage the check found, marked on the strip.
    void MarkDamage(const std::vector<std::int64_t>& ticks);
    // The play position in ticks: the player's, or where the strip last
    // sent it when there is no player to ask.
    std::int64_t PlayTicks();
    // Moves the play position (player, slider, readout) to `ticks`.
    void SeekToTicks(std::int64_t ticks);
    // The start or the end field's time in ticks, read without a message.
    std::optional<std::int64_t> FieldTicks(const TimeFields& fields);
    // What the strip shows, one line (the scenario driver's `show strip`):
    // "strip from=MS to=MS columns=N filled=N start=MS end=MS ...".
    std::string DescribeStrip();
    // True once the strip's levels are complete, failed or not wanted.
    bool LevelsSettled() const;
    const application::StripView& Strip() const { return stripView_; }

    // --- Message boxes ---
    // Modal to the dialog, one OK button, no icon.
    void MessageBox(const std::string& text, const std::string& caption);
    // Modal to the dialog, the application's name as caption, exclamation icon.
    void ShowProgramMessage(const std::string& text);

    platform::Services& Services() { return services_; }
    platform::UiServices& Ui() { return services_.ui; }

private:
    // An integer field, or nothing after the message and focus.
    std::optional<int> ReadInteger(int id);

    platform::Services& services_;
    application::Session session_;
    std::optional<RecordingWork> workBeforeOpen_;
    application::SegmentList segments_;
    ui::DialogJobPorts jobPorts_{*this};
    // The level strip: its view, the levels measured, a measure under way
    // (shared with its worker) and what the strip says instead of levels.
    struct LevelsMeasure;
    application::StripView stripView_;
    application::StripLevels stripLevels_;
    std::shared_ptr<LevelsMeasure> stripMeasure_;
    std::string stripMessage_;
    std::string stripOrigin_ = "none";  // "none", "measuring", "measured", "cache"
    bool stripLoudnessView_ = false;
    application::StripMarker stripDragging_ = application::StripMarker::None;
    std::int64_t stripPosition_ = 0;
    std::vector<std::int64_t> checkDamage_;
    application::JobController jobs_{session_, {jobPorts_, jobPorts_, jobPorts_}};
};

// Free helpers of the main dialog.
// "AC3, 5.1, 48 kHz, 448 kbit/s".
std::string StreamDescription(const engine::StreamParameters& stream);
// The close-time question about a newer version, at most every 180 days.
void PromptForUpdate(platform::Services& services, const std::string& url);
