// The main dialog: the whole user interface and all of the program's state.
// The stream itself is the engine's: the dialog holds the one open source
// as an immutable value and turns the engine's plans and results into the
// program's messages.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/JobPlanner.h"
#include "engine/Source.h"
#include "platform/DialogControl.h"
#include "platform/DialogHandler.h"
#include "platform/Services.h"
#include "preview/PreviewPlayer.h"
#include "preview/SeekSlider.h"

class CMainDialog : public platform::DialogHandler {
public:
    // A source being opened (ui/OpenSource.cpp).
    struct PendingOpen;

    // `parent` is unused: the main dialog has no owner window.
    CMainDialog(platform::Services& services, void* parent);
    ~CMainDialog() override;
    CMainDialog(const CMainDialog&) = delete;
    CMainDialog& operator=(const CMainDialog&) = delete;

    // Runs the dialog modally; returns IDOK or IDCANCEL.
    int DoModal();

    // Reads the label, the time fields, the output file and the count of
    // parts into their members. Fails, after "Please enter an integer." and
    // focus on the field, when an integer field holds none.
    bool ReadFields();
    // Shows those members in their controls.
    void ShowFields();

    // --- platform::DialogHandler ---
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnCommand(int id) override;
    int OnSpinDeltaPos(int id, int pos, int delta) override;
    void OnSliderButton(int id, bool down) override;
    void OnSysCommand(unsigned command) override;
    void OnClose() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelpKey() override;
    void OnPaint(bool minimized) override;
    void WindowProc(unsigned message, int param) override;
    void OnDropFiles(const std::vector<std::string>& paths) override;
    bool OnShortcut(platform::Shortcut key) override;

    // --- Members, in declaration order ---
    platform::DialogControl m_spinSplitTime;   // 1028
    platform::DialogControl m_editSplitTime;   // 1027
    platform::DialogControl m_editOutputDir;   // 1021
    platform::DialogControl m_spinPartCount;   // 1025
    platform::DialogControl m_staticPartSize;  // 1020
    platform::DialogControl m_staticPosition;  // 1015
    CSeekSlider m_sliderSeek;                  // 1012
    std::string m_sourceLabel;                 // 1001; empty means no source is open
    int m_startHour = 0;                       // 1003
    int m_startMinute = 0;                     // 1004
    int m_startSecond = 0;                     // 1005, whole seconds
    int m_startMillisecond = 0;                // 1005, the fraction, with the seconds' sign
    int m_endHour = 0;                         // 1006
    int m_endMinute = 0;                       // 1007
    int m_endSecond = 0;                       // 1008, whole seconds
    int m_endMillisecond = 0;                  // 1008, the fraction
    std::string m_outputFile;                  // 1010
    int m_partCount = 2;                       // 1018
    int m_iconId = 0;                          // the program icon's resource id
    // The open source, null when none. Set only by a successful open, so
    // the label, the preview and every job describe the same file.
    std::shared_ptr<const engine::Source> m_source;
    // The preview of the open source, null when there is none; made and
    // let go only by CreatePreview and DestroyPreview.
    std::unique_ptr<PreviewPlayer> m_preview;
    // What the players remember from one to the next.
    PreviewMemory m_previewMemory;
    int m_sliderPosition = 0;
    std::string m_outputFolder;
    int m_splitSeconds = 0;
    // The source being opened, while its walk runs; null otherwise.
    std::shared_ptr<PendingOpen> m_pendingOpen;
    void FinishOpen(const std::shared_ptr<PendingOpen>& pending);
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
    // The stream's description under the label, with the problems known.
    void ShowStreamInfo(std::int64_t problems);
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
    // The delay field in milliseconds, into m_delayMs; nothing when it
    // holds no whole number.
    std::optional<int> ReadDelayField();
    // "Delay applied: +192 ms (6 frames), 1006 frames in all".
    std::string DelaySummary();
    int m_delayMs = 0;

    // --- The stream check (ui/CheckStream.cpp) ---
    void OnCheckStream();

    // --- Keys, dropped files, the command line's file (ui/Shortcuts.cpp) ---
    // Posted from OnInitDialog, so that a message box about the file
    // appears over the dialog.
    static constexpr unsigned WM_OPENATSTART = 0x0400 + 20;
    void OnOpenAtStart();

    // --- Split jobs and output pickers (ui/SplitJobs.cpp, ui/OutputPickers.cpp) ---
    bool OutputFileExists(const std::string& path);
    void OnStartCut();
    void OnStartSplitBySize();
    void OnStartSplitByTime();
    int OnPartCountDeltaPos(int pos, int delta);
    // "each size": one part's size of the current source, empty when there
    // is no source or no count.
    void UpdatePartSizeLabel(int count);
    // The count of parts as the field holds it; 0 when it holds none.
    int PartCountField();
    bool BrowseForFolder(std::string& folder);
    void OnBrowseOutputDir();
    void OnBrowseOutputFile();

    // --- Preview controls (ui/PreviewControls.cpp) ---
    int CreatePreview(const std::string& path);
    // The preview player, or null.
    PreviewPlayer* Preview() const { return m_preview.get(); }
    int DestroyPreview();
    void RefreshPosition();
    int SeekToSlider(int pos);
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnStartTime();
    void OnEndTime();
    void OnClosePreview();
    void OnSeekReleased();

    // --- Message boxes ---
    // Modal to the dialog, one OK button, no icon.
    void MessageBox(const std::string& text, const std::string& caption);
    // Modal to the dialog, the application's name as caption, exclamation icon.
    void AfxMessageBox(const std::string& text);

    platform::Services& Services() { return services_; }
    platform::UiServices& Ui() { return services_.ui; }

private:
    bool ExchangeInt(bool save, int id, int& value);
    bool ExchangeSeconds(bool save, int id, int& seconds, int& milliseconds);
    // The fields of one mode only: a job reads nothing of the others.
    // A start or end time's three fields, or both times'.
    bool ExchangeStartTime(bool save);
    bool ExchangeEndTime(bool save);
    bool ExchangeTimeFields(bool save);
    bool ExchangePartCount(bool save);

    platform::Services& services_;
};

// Free helpers of the main dialog.
// "AC3, 5.1, 48 kHz, 448 kbit/s".
std::string StreamDescription(const engine::StreamParameters& stream);
// The close-time question about a newer version, at most every 180 days.
void PromptForUpdate(platform::Services& services, const std::string& url);
