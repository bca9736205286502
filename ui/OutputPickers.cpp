// The two "Browse" buttons: the output folder of the splits and the output
// file of the cut. Each choice is saved in the settings at once.
#include <algorithm>

#include "res/ResourceIds.h"
#include "engine/PartNames.h"
#include "engine/PathNames.h"
#include "ui/MainDialog.h"
#include "ui/Texts.h"

bool MainDialog::BrowseForFolder(std::string& folder) {
    auto chosen = Ui().FolderDialog(ui::kChooseFolderTitle);
    if (!chosen) return false;
    folder = *chosen;
    return true;
}

void MainDialog::OnBrowseOutputDir() {
    std::string folder = session_.OutputFolder();
    if (BrowseForFolder(folder)) session_.SetOutputFolder(engine::FolderWithSeparator(folder));
    // Saved and shown also after a cancel: the edit then drops what was
    // typed into it since a job last took it over.
    Services().profile.WriteProfileString("Option", "output_folder", session_.OutputFolder());
    m_editOutputDir.SetText(session_.OutputFolder());
}

void MainDialog::OnBrowseOutputFile() {
    // The save dialog opens in the folder of the current output file.
    std::string initialDir = engine::FolderOf(session_.OutputFile());
    auto chosen = Ui().SaveFileDialog(
        {ui::kSelectOutputTitle, ui::kAc3OutputFilter, ui::kAc3Pattern, std::move(initialDir), {}, {}});
    if (!chosen) return;
    // An E-AC3 source's cut keeps its kind of extension.
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    const std::string extension =
        source ? engine::OutputExtension(source->stream().syntax, source->path()) : std::string(".ac3");
    session_.SetOutputFile(engine::WithExtension(*chosen, extension));
    Services().profile.WriteProfileString("Option", "output_cut_file", session_.OutputFile());
    Ui().SetControlText(res::IDC_OUTPUT_FILE, session_.OutputFile());
}
