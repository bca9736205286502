// "Open AC3": choosing a source and making it the dialog's one source.
#include "engine/PathNames.h"
#include "engine/TimeUnits.h"
#include "ui/MainDialog.h"

namespace {

const char kError[] = "Error";

}  // namespace

void CMainDialog::OnOpenAc3() {
    platform::FileDialogSpec spec;
    spec.title = "Select an AC3 file";
    spec.filterName = "AC3 File(*.ac3)";
    spec.filterPattern = "*.ac3";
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
    DestroyPreview();
    CreatePreview(path);
    return true;
}
