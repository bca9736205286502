// "Open AC3": choosing a source and making it the dialog's one source.
#include <cstdio>

#include "engine/PathNames.h"
#include "engine/TimeUnits.h"
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"

namespace {

const char kError[] = "Error";

// "This file is a Matroska file, not an AC3 file! Please extract its audio
// track first (for example with mkvextract)."
std::string ContainerText(engine::ContainerKind kind) {
    return std::string("This file is ") + engine::ContainerPhrase(kind) + ", not an AC3 file! Please " +
           engine::ContainerHint(kind) + ".";
}

}  // namespace

// "AC3, 5.1, 48 kHz, 448 kbit/s".
std::string StreamDescription(const engine::StreamParameters& stream) {
    char rate[32];
    if (stream.sampleRate % 1000 == 0)
        std::snprintf(rate, sizeof rate, "%d kHz", stream.sampleRate / 1000);
    else
        std::snprintf(rate, sizeof rate, "%.1f kHz", stream.sampleRate / 1000.0);
    return stream.FormatName() + ", " + stream.layout + ", " + rate + ", " + std::to_string(stream.bitRate / 1000) +
           " kbit/s";
}

void CMainDialog::ShowStreamInfo(std::int64_t damaged) {
    std::string text;
    if (m_source) {
        text = StreamDescription(m_source->stream());
        if (damaged > 0) text += " \u2014 " + std::to_string(damaged) + (damaged == 1 ? " damaged frame" : " damaged frames");
    }
    Ui().SetControlText(res::IDC_STREAM_INFO, text);
}

void CMainDialog::OnOpenAc3() {
    platform::FileDialogSpec spec;
    spec.title = "Select an AC3 file";
    // E-AC3 files are sources too: the first filter shows both kinds.
    spec.filterName = "AC3 and E-AC3 File(*.ac3;*.ec3;*.eac3)";
    spec.filterPattern = "*.ac3;*.ec3;*.eac3;*.AC3;*.EC3;*.EAC3";
    spec.moreFilters = {{"AC3 File(*.ac3)", "*.ac3"}, {"All files(*)", "*"}};
    spec.initialFile = m_source ? m_source->path() : std::string();  // opens on the current source, if any
    std::optional<std::string> chosen = Ui().OpenFileDialog(spec);
    if (!chosen) return;
    OpenSourcePath(*chosen);
}

bool CMainDialog::OpenSourcePath(const std::string& path) {
    const engine::OpenResult opened = engine::OpenSource(path);
    switch (opened.error) {
    case engine::OpenError::None: break;
    case engine::OpenError::CannotOpen:
    case engine::OpenError::NotRegularFile: MessageBox("Can not open the AC3 file!", kError); return false;
    case engine::OpenError::CannotRead: MessageBox("Can not read the AC3 file head!", kError); return false;
    case engine::OpenError::NoFrames: MessageBox("Can not read the AC3 file frame size!", kError); return false;
    case engine::OpenError::ReservedSampleRate: MessageBox("Unknown AC3 format!", kError); return false;
    case engine::OpenError::Container: MessageBox(ContainerText(opened.container), kError); return false;
    }
    if (opened.source->durationTicks() <= 0) {
        AfxMessageBox(
            "Can not open the AC3 total time! You may not install the AC3 decoder, or the file is corrupt.");
        return false;
    }

    // Only now does anything change: the source, its label, the fields and
    // the preview all move to the new file together.
    m_source = opened.source;
    m_strFileInfo = engine::ExtractFileName(path) + "  (" + engine::FormatClock(m_source->wholeSeconds()) + ")";
    UpdateData(false);
    ShowStreamInfo(m_source->index().DamageSeen());
    UpdateJobSummary();
    DestroyPreview();
    CreatePreview(path);
    return true;
}
