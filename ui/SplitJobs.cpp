// The three jobs of the dialog: "By frame" (the frames between a start and
// an end time, into one file), "By size" (the whole source in parts of
// equal share) and "By time" (parts of a chosen number of seconds). Each
// reads its own mode's fields, has the engine plan it, and runs the plan.
#include <algorithm>
#include <climits>

#include "engine/SourceAccess.h"
#include "engine/TimeUnits.h"
#include "platform/FileChecks.h"
#include "res/ResourceIds.h"
#include "ui/JobRunner.h"
#include "ui/MainDialog.h"
#include "ui/SecondsField.h"

void CMainDialog::OnStartCut() {
    if (!HaveSource()) return;
    if (!ExchangeTimeFields(true)) return;
    m_outputFile = Ui().GetControlText(res::IDC_OUTPUT_FILE);
    const std::int64_t start = engine::TicksFromMilliseconds(
        ui::TimeFieldMilliseconds(m_startHour, m_startMinute, m_startSecond * 1000LL + m_startMillisecond));
    const std::int64_t end = engine::TicksFromMilliseconds(
        ui::TimeFieldMilliseconds(m_endHour, m_endMinute, m_endSecond * 1000LL + m_endMillisecond));

    engine::SourceAccess access(*m_source);
    if (!ui::CheckSourceAccess(*this, access)) return;
    ui::RunPlannedJob(*this, engine::PlanCut(*m_source, start, end, m_outputFile),
                      ui::kCannotSplit);
}

void CMainDialog::OnStartSplitBySize() {
    if (!WaitForOpen() || !m_source) return;
    if (!ExchangePartCount(true)) return;
    if (m_partCount < 1) return;
    m_outputFolder = m_editOutputDir.GetWindowText();

    engine::SourceAccess access(*m_source);
    if (!ui::CheckSourceAccess(*this, access)) return;
    ui::RunPlannedJob(*this, engine::PlanEqualParts(*m_source, m_partCount, m_outputFolder),
                      ui::kCannotSplit);
}

void CMainDialog::OnStartSplitByTime() {
    if (!WaitForOpen() || !m_source) return;
    const std::int64_t partMs = ui::ReadSplitMilliseconds(m_editSplitTime.GetWindowText());
    m_splitSeconds = static_cast<int>(std::clamp<std::int64_t>(partMs / 1000, INT_MIN, INT_MAX));
    if (partMs <= 0) {
        ui::ShowMessage(*this, ui::kSplitSecondsTooSmall);
        return;
    }
    m_outputFolder = m_editOutputDir.GetWindowText();

    engine::SourceAccess access(*m_source);
    if (!ui::CheckSourceAccess(*this, access)) return;
    ui::RunPlannedJob(*this,
                      engine::PlanPartsByDuration(*m_source,
                                                  engine::TicksFromMilliseconds(partMs), m_outputFolder),
                      ui::kCannotSplitEndNotAfterBegin);
}

int CMainDialog::OnPartCountDeltaPos(int pos, int delta) {
    UpdatePartSizeLabel(pos + delta);
    return 0;  // the step is always allowed
}

void CMainDialog::UpdatePartSizeLabel(int count) {
    if (count < 1 || !m_source) {
        m_staticPartSize.SetWindowText("");
        return;
    }
    const std::int64_t kb = m_source->size() / count / 1024;
    m_staticPartSize.SetWindowText(
        ui::FormatText(ui::kPartSizeKb, {std::to_string(static_cast<int>(static_cast<std::uint32_t>(kb)))}));
}

bool CMainDialog::OutputFileExists(const std::string& path) {
    // Anything but a folder counts, readable or not, so that no file is
    // replaced without the question.
    return platform::FileExists(path);
}
