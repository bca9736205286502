// The preview controls of the main dialog: creating and destroying the
// player with the source, Play, Pause, Stop, the position text and the
// 600-step slider, seeking from the slider, "Start Time", "End Time" and the
// hidden "Close" command of the preview window.
#include "app/MainApp.h"
#include "engine/Source.h"
#include "engine/TimeUnits.h"
#include "preview/PreviewPlayer.h"
#include "ui/MainDialog.h"

namespace {

// The play position to the millisecond, so that a step of one frame shows,
// and the source's whole length after it: "00:01:02.016 / 00:42:00.000".
// The player counts in 100-ns steps.
std::string PositionText(std::int64_t rt, const engine::Source* source) {
    std::string text = engine::FormatClockMs(engine::TicksFromMilliseconds(rt / 10'000));
    if (source != nullptr) text += " / " + engine::FormatClockMs(source->durationTicks());
    return text;
}

}  // namespace

// Returns at once: the player builds its graph in the background while the
// dialog goes on, and Play pressed meanwhile plays once it is ready. A
// source the player cannot play stays open all the same: it can still be
// cut and split. The player says once why it cannot play it and closes; a
// closed player stays until the source goes, its controls doing nothing.
int CMainDialog::CreatePreview(const std::string& path) {
    g_pPreviewPlayer = new CPreviewPlayer(m_hInstance, &Ui());
    // Read and not used: nothing writes it, and a new player always opens
    // in a window.
    services_.profile.GetProfileInt("Setup", "g_bFullscreen", 0);
    g_pPreviewPlayer->szFileName = path;
    if (g_pPreviewPlayer->OpenMedia()) return 1;
    DestroyPreview();
    return 0;
}

int CMainDialog::DestroyPreview() {
    if (g_pPreviewPlayer != nullptr) {
        if (g_pPreviewPlayer->nState != CPreviewPlayer::Closed) g_pPreviewPlayer->Close();
        delete g_pPreviewPlayer;
        g_pPreviewPlayer = nullptr;
    }
    m_nSliderPos = 0;
    m_sliderSeek.SetPos(0);
    // The repaint refreshes the position text, then "00:00:00.000 / ...".
    Ui().InvalidateDialog();
    return 1;
}

void CMainDialog::RefreshPosition() {
    if (m_staticPosition.GetDlgCtrlID() == 0) return;  // not attached yet
    // While the user drags the slider, its thumb follows the mouse.
    if (AfxGetApp() != nullptr && AfxGetApp()->m_bSeekDragging == 1) return;
    if (g_pPreviewPlayer == nullptr) {
        m_staticPosition.SetWindowText(PositionText(0, m_source.get()));
        return;
    }
    const std::int64_t rtCurrent = g_pPreviewPlayer->rtCurrent;
    const std::int64_t rtStop = g_pPreviewPlayer->rtStop;
    m_staticPosition.SetWindowText(PositionText(rtCurrent, m_source.get()));
    // Until the first poll the end of the media is not known.
    m_nSliderPos = rtStop == 0 ? 0
                               : static_cast<int>(static_cast<double>(rtCurrent) / static_cast<double>(rtStop) * 600);
    m_sliderSeek.SetPos(m_nSliderPos);
}

int CMainDialog::SeekToSlider(int pos) {
    if (g_pPreviewPlayer == nullptr || g_pPreviewPlayer->rtStop == 0) return 0;
    // A multiplication by 1/600, as the player has always seeked.
    const auto target = static_cast<std::int64_t>(static_cast<double>(g_pPreviewPlayer->rtStop * pos) *
                                                  0.0016666666666666668);
    g_pPreviewPlayer->SeekTo(target);
    return 1;
}

void CMainDialog::OnPlay() {
    if (g_pPreviewPlayer != nullptr) g_pPreviewPlayer->Play();
}

void CMainDialog::OnPause() {
    if (g_pPreviewPlayer != nullptr) g_pPreviewPlayer->Pause();
}

void CMainDialog::OnStop() {
    if (g_pPreviewPlayer != nullptr) g_pPreviewPlayer->Stop();
}

// The play position, to the millisecond, into the start or the end time's
// fields, and into those fields only: what is typed in the others stays.
// The player is asked afresh: its last poll may be up to a second old.
// Without a player, or with one that could not play the source, the fields
// stay as they are.
static bool TakePlayPosition(int& hours, int& minutes, int& seconds, int& milliseconds) {
    if (g_pPreviewPlayer == nullptr || g_pPreviewPlayer->nState == CPreviewPlayer::Closed) return false;
    g_pPreviewPlayer->PollPosition();
    const std::int64_t ms = g_pPreviewPlayer->rtCurrent / 10'000;
    hours = static_cast<int>(ms / 3'600'000);
    minutes = static_cast<int>(ms / 60'000 % 60);
    seconds = static_cast<int>(ms / 1000 % 60);
    milliseconds = static_cast<int>(ms % 1000);
    return true;
}

void CMainDialog::OnStartTime() {
    if (!TakePlayPosition(m_nStartHour, m_nStartMinute, m_nStartSecond, m_nStartMillisecond)) return;
    ExchangeStartTime(false);
    UpdateJobSummary();
}

void CMainDialog::OnEndTime() {
    if (!TakePlayPosition(m_nEndHour, m_nEndMinute, m_nEndSecond, m_nEndMillisecond)) return;
    ExchangeEndTime(false);
    UpdateJobSummary();
}

// The preview window was closed: the player goes, and with it the source.
void CMainDialog::OnClosePreview() {
    DestroyPreview();
    m_strFileInfo.clear();
    m_source.reset();
    m_nStartHour = m_nStartMinute = m_nStartSecond = m_nStartMillisecond = 0;
    m_nEndHour = m_nEndMinute = m_nEndSecond = m_nEndMillisecond = 0;
    m_staticPosition.SetWindowText(PositionText(0, nullptr));
    UpdateData(false);
    ShowStreamInfo(0);
    UpdateJobSummary();
}

void CMainDialog::OnSeekReleased() {
    m_nSliderPos = m_sliderSeek.GetPos();
    SeekToSlider(m_nSliderPos);
}
