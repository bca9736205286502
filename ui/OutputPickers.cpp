// The two "Browse" buttons: the output folder of the splits and the output
// file of the cut. Each choice is saved in the settings at once.
#include <algorithm>

#include "res/ResourceIds.h"
#include "engine/PartNames.h"
#include "engine/PathNames.h"
#include "ui/MainDialog.h"
#include "ui/Texts.h"

bool CMainDialog::BrowseForFolder(std::string& folder) {
    auto chosen = Ui().FolderDialog(ui::kChooseFolderTitle);
    if (!chosen) return false;
    folder = *chosen;
    return true;
}

void CMainDialog::OnBrowseOutputDir() {
    if (BrowseForFolder(m_outputFolder)) m_outputFolder = engine::FolderWithSeparator(m_outputFolder);
    // Saved and shown also after a cancel: the edit then drops what was
    // typed into it since a job last took it over.
    Services().profile.WriteProfileString("Option", "output_folder", m_outputFolder);
    m_editOutputDir.SetWindowText(m_outputFolder);
}

void CMainDialog::OnBrowseOutputFile() {
    // The save dialog opens in the folder of the current output file.
    std::string initialDir = engine::FolderOf(m_outputFile);
    auto chosen = Ui().SaveFileDialog(
        {ui::kSelectOutputTitle, ui::kAc3OutputFilter, ui::kAc3Pattern, std::move(initialDir), {}, {}});
    if (!chosen) return;
    // An E-AC3 source's cut keeps its kind of extension.
    const std::string extension =
        m_source ? engine::OutputExtension(m_source->stream().syntax, m_source->path()) : std::string(".ac3");
    m_outputFile = engine::WithExtension(*chosen, extension);
    Services().profile.WriteProfileString("Option", "output_cut_file", m_outputFile);
    Ui().SetControlText(res::IDC_OUTPUT_FILE, m_outputFile);
}
