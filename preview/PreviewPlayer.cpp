// The preview player's graph: opening a file, building the graph in the
// background and taking it when it is cued, releasing it, the play
// controls, seeking, the position poll and the graph events.
#include "preview/PreviewPlayer.h"

#include <cstdarg>
#include <cstdio>

#include "platform/DialogHandler.h"

using namespace platform;

CPreviewPlayer* g_pPreviewPlayer = nullptr;
int g_bPickerUsed = 0;

namespace {

unsigned Hex(HRESULT hr) { return static_cast<std::uint32_t>(hr); }

}  // namespace

CPreviewPlayer::CPreviewPlayer(Services* instance, UiServices* owner) : hwndOwner(owner), hInstance(instance) {}

// The owner closes the player first. Should it not have, the graph still
// goes before the window it draws into and notifies.
CPreviewPlayer::~CPreviewPlayer() { pGB.reset(); }

void CPreviewPlayer::ShowMessage(const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    hInstance->ui.MessageBox({BoxKind::Ownerless, "Message", text, BoxButtons::Ok, BoxIcon::None});
}

int CPreviewPlayer::OpenMedia() {
    if (szFileName.empty()) {
        hInstance->windows.ActivateMainDialog();
        std::string picked;
        // The desktop's pickers have no failure of their own to report: one
        // that returns nothing was cancelled, which ends the open silently.
        if (GetClipFileName(picked) == 0) return 0;
        // Playlists are refused whatever the letter case; the path itself
        // keeps its case, as file names on this platform depend on it.
        std::string lowered = picked;
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (lowered.find(".asx") != std::string::npos) {
            ShowMessage("ASX Playlists are not supported by this application.\n\nPlease select a valid media file.");
            return 0;
        }
        szFileName = picked;
    }
    nState = Opening;
    bPlayWhenReady = 0;
    CreatePreviewWindow();
    RefreshTitle();
    if (Failed(BuildGraph(szFileName))) {
        Close();
        return 0;
    }
    return 1;
}

int CPreviewPlayer::GetClipFileName(std::string& out) {
    out.clear();
    FileDialogSpec spec;
    spec.title = "Open Media File...";
    spec.filterName = "Any Files (*.*)";
    spec.filterPattern = "*.*";
    // The first picker of the process opens at the root folder; later ones
    // where the desktop left off.
    if (g_bPickerUsed == 0) {
        spec.initialDir = "/";
        g_bPickerUsed = 1;
    }
    auto picked = hInstance->ui.OpenFileDialog(spec);
    if (!picked) return 0;
    out = *picked;
    return 1;
}

namespace {

const char kCannotPlay[] =
    "Cannot play the file.  The file is either corrupt or\n"
    "the player does not support the format you are trying to play.\n"
    "If you want more decoders, please visit our website.";

}  // namespace

HRESULT CPreviewPlayer::BuildGraph(const std::string& path) {
    HRESULT hr = hInstance->media.CreateGraph(&pGB);
    if (Failed(hr)) {
        ShowMessage("FAILED(hr=0x%x) in CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, "
                    "IID_IGraphBuilder, (void **)&pGB)\n",
                    Hex(hr));
        return hr;
    }
    // The events first: they tell when the build is done.
    if (Failed(hr = pGB->QueryMediaEvent(&pME))) {
        ShowMessage("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaEventEx, (void **)&pME)\n", Hex(hr));
        return hr;
    }
    hr = pME->SetNotifyWindow(m_hWnd.get());
    if (Failed(hr)) {
        ShowMessage("FAILED(hr=0x%x) in pME->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hWnd), WM_GRAPHNOTIFY, 0)\n",
                    Hex(hr));
        return hr;
    }
    // The dialog goes on meanwhile; EC_RENDER_DONE brings the outcome to
    // FinishOpen.
    hr = pGB->StartRender(path);
    if (Failed(hr)) {
        hInstance->ui.MessageBox({BoxKind::Ownerless, "Error", kCannotPlay, BoxButtons::Ok, BoxIcon::None});
        return hr;
    }
    return hr;
}

bool CPreviewPlayer::FinishOpen(HRESULT hr) {
    if (Failed(hr)) {
        // The source stays open in the dialog: it can still be cut and
        // split. Closed first, so that nothing of the player is touched
        // while the message box lets the dialog run.
        Close();
        hInstance->ui.MessageBox({BoxKind::Ownerless, "Error", kCannotPlay, BoxButtons::Ok, BoxIcon::None});
        return false;
    }

    // A role the graph lacks: the player closes and says so.
    auto lacks = [this](const char* text, HRESULT failed) {
        Close();
        ShowMessage(text, Hex(failed));
        return false;
    };
    if (Failed(hr = pGB->QueryMediaControl(&pMC)))
        return lacks("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaControl, (void **)&pMC)\n", hr);
    if (Failed(hr = pGB->QueryMediaSeeking(&pMS)))
        return lacks("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaSeeking, (void **)&pMS)\n", hr);
    if (Failed(hr = pGB->QueryVideoWindow(&pVW)))
        return lacks("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IVideoWindow, (void **)&pVW)\n", hr);
    if (Failed(hr = pGB->QueryBasicVideo(&pBV)))
        return lacks("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IBasicVideo, (void **)&pBV)\n", hr);
    if (Failed(hr = pGB->QueryBasicAudio(&pBA)))
        return lacks("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IBasicAudio, (void **)&pBA)\n", hr);

    DetectVideo();

    if (bAudioOnly == 0) {
        // The picture is drawn straight into the preview window's client
        // area, so there is no separate video window to restyle as a child.
        pVW->put_Owner(m_hWnd.get());
        pVW->put_MessageDrain(m_hWnd.get());
        const HRESULT sized = InitVideoWindow(1, 1);
        if (Failed(sized)) return lacks("FAILED(hr=0x%x) in InitVideoWindow(1, 1)\n", sized);
    }

    nState = Stopped;
    if (bAudioOnly == 0) {
        bVideoShown = 1;
        m_hWnd->Show(true);
    } else {
        m_hWnd->Show(false);
    }
    // For a hidden window too; the main dialog does not take the focus back.
    m_hWnd->Activate();
    RefreshTitle();
    m_hWnd->SetTimer(kPollTimer, 1000);
    if (bPlayWhenReady == 1) {
        bPlayWhenReady = 0;
        Play();
    }
    return true;
}

void CPreviewPlayer::DetectVideo() {
    if (pVW == nullptr || pBV == nullptr) {
        bAudioOnly = 1;
        return;
    }
    bAudioOnly = 0;
    bool visible = false;
    const HRESULT hr = pVW->get_Visible(&visible);
    if (hr == E_NOINTERFACE)
        bAudioOnly = 1;
    else if (Failed(hr))
        ShowMessage("Failed(%08lx) in pVW->get_Visible()!\r\n", static_cast<unsigned long>(Hex(hr)));
}

void CPreviewPlayer::Play() {
    // Pressed before the graph is cued: it plays as soon as it is, as the
    // user asked.
    if (nState == Opening) {
        bPlayWhenReady = 1;
        return;
    }
    if (pMC == nullptr) return;
    if (nState == Stopped || nState == Paused) {
        if (Succeeded(pMC->Run())) nState = Running;
    }
    if (Succeeded(pMS->SetRate(1.0))) RefreshTitle();
}

void CPreviewPlayer::Pause() {
    // Before the graph is cued: it will not start playing after all.
    if (nState == Opening) {
        bPlayWhenReady = 0;
        return;
    }
    if (pMC == nullptr) return;
    if (nState == Running) {
        if (Succeeded(pMC->Pause())) nState = Paused;
    }
    RefreshTitle();
}

void CPreviewPlayer::Stop() {
    if (nState == Opening) {
        bPlayWhenReady = 0;
        return;
    }
    if (pMC == nullptr || pMS == nullptr) return;
    if (nState == Paused || nState == Running) {
        if (m_hWnd) m_hWnd->KillTimer(kIdleCursorTimer);
        pMC->Stop();
        nState = Stopped;
        // The graph ends paused on position 0, the first frame cued, while
        // the state says Stopped.
        pMS->SetPositions(0);
        pMC->Pause();
    }
    RefreshTitle();
}

HRESULT CPreviewPlayer::SeekTo(std::int64_t rt) {
    if (pMS == nullptr) return 0;
    if (pMS->IsFormatSupported(TimeFormat::MediaTime) != S_OK) return E_NOINTERFACE;
    TimeFormat saved = TimeFormat::MediaTime;
    HRESULT hr = pMS->GetTimeFormat(&saved);
    if (Failed(hr)) return hr;
    hr = pMS->SetTimeFormat(TimeFormat::MediaTime);
    if (Failed(hr)) return hr;
    if (rt < 0) rt = 0;
    hr = pMS->SetPositions(rt);
    if (Failed(hr)) return hr;
    if (saved != TimeFormat::MediaTime) hr = pMS->SetTimeFormat(saved);
    return hr;
}

HRESULT CPreviewPlayer::PollPosition() {
    if (pMS == nullptr) return E_POINTER;
    HRESULT hr = pMS->IsFormatSupported(TimeFormat::MediaTime);
    if (hr != S_OK) return hr;
    TimeFormat saved = TimeFormat::MediaTime;
    if (Failed(hr = pMS->GetTimeFormat(&saved))) return hr;
    if (Failed(hr = pMS->SetTimeFormat(TimeFormat::MediaTime))) return hr;
    if (Failed(hr = pMS->GetStopPosition(&rtStop))) return hr;
    if (Failed(hr = pMS->GetCurrentPosition(&rtCurrent))) return hr;
    if (saved != TimeFormat::MediaTime && Failed(hr = pMS->SetTimeFormat(saved))) return hr;
    if (hwndOwner != nullptr) hwndOwner->PostMessage(WM_POSITIONNOTIFY, 0);
    return hr;
}

void CPreviewPlayer::ProcessGraphEvents() {
    if (pME == nullptr) return;
    long code = 0;
    std::intptr_t param1 = 0, param2 = 0;
    while (Succeeded(pME->GetEvent(&code, &param1, &param2, 0))) {
        if (code == EC_RENDER_DONE) {
            pME->FreeEventParams(code, param1, param2);
            // Closed (the file cannot be played): pME is gone.
            if (!FinishOpen(static_cast<HRESULT>(param1))) return;
            continue;
        }
        if (code == EC_ERRORABORT) {
            // The graph stopped on an error: stop cleanly and say why, rather
            // than leave the player Running on a graph that no longer plays.
            const bool playing = nState == Running || nState == Paused;
            std::string why = param2 != 0 ? reinterpret_cast<const char*>(param2) : "";
            const HRESULT hr = static_cast<HRESULT>(param1);
            pME->FreeEventParams(code, param1, param2);
            if (!playing) continue;
            Stop();
            // Last: the message box lets other events run meanwhile.
            ShowMessage("Failed(%08lx) while playing the file: %s\n", static_cast<unsigned long>(Hex(hr)),
                        why.c_str());
            return;
        }
        pME->FreeEventParams(code, param1, param2);
        if (code == EC_COMPLETE) Stop();
    }
}

void CPreviewPlayer::Close() {
    if (pMC != nullptr) pMC->Stop();
    nState = Stopped;
    bPlayWhenReady = 0;
    bAudioOnly = 1;
    if (bWindowCreated) DestroyPreviewWindow();
    ReleaseGraph();
    szFileName.clear();
    nState = Closed;
    // The main dialog repaints, and its paint refreshes the time display.
    if (hwndOwner != nullptr) hwndOwner->InvalidateDialog();
}

void CPreviewPlayer::ReleaseGraph() {
    if (pVW != nullptr) {
        pVW->put_Visible(false);
        pVW->put_Owner(nullptr);
    }
    if (pME != nullptr) pME->SetNotifyWindow(nullptr);
    pME = nullptr;
    pMS = nullptr;
    pMC = nullptr;
    pBA = nullptr;
    pBV = nullptr;
    pVW = nullptr;
    pGB.reset();
}
