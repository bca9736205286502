// The three jobs of the dialog: "By frame" (the frames between a start and
// an end time, into one file), "By size" (the whole source in parts of
// equal share) and "By time" (parts of a chosen number of seconds). Each
// reads its own mode's fields into a form and hands it to the job
// controller, which plans, asks, writes and reports.
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"

void MainDialog::OnStartCut() {
    if (!HaveSource()) return;
    if (SegmentJobChosen()) {
        jobs_.Run(ReadSegmentsForm());
        return;
    }
    if (const std::optional<application::CutForm> form = ReadCutForm()) jobs_.Run(*form);
}

void MainDialog::OnStartSplitBySize() {
    if (!WaitForOpen() || !session_.Source()) return;
    if (const std::optional<application::EqualPartsForm> form = ReadEqualPartsForm()) jobs_.Run(*form);
}

void MainDialog::OnStartSplitByTime() {
    if (!WaitForOpen() || !session_.Source()) return;
    jobs_.Run(ReadTimedPartsForm());
}

void MainDialog::OnPartCountStep(int pos, int delta) { UpdatePartSizeLabel(pos + delta); }

void MainDialog::UpdatePartSizeLabel(int count) {
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    if (count < 1 || !source) {
        m_staticPartSize.SetText("");
        return;
    }
    const std::int64_t kb = source->size() / count / 1024;
    m_staticPartSize.SetText(
        ui::FormatText(ui::kPartSizeKb, {std::to_string(static_cast<int>(static_cast<std::uint32_t>(kb)))}));
}
