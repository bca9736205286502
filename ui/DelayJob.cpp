// "By delay": the source moved later (silent frames in front) or earlier
// (its first frames dropped) by a number of milliseconds, rounded to whole
// frames, into one file.
#include "engine/DelayPlanner.h"
#include "engine/SourceAccess.h"
#include "platform/IntegerField.h"
#include "res/ResourceIds.h"
#include "ui/JobRunner.h"
#include "ui/MainDialog.h"

std::optional<int> CMainDialog::ReadDelayField() {
    const std::optional<int> delay = platform::ParseIntegerField(Ui().GetControlText(res::IDC_DELAY));
    if (delay) m_delayMs = *delay;
    return delay;
}

std::string CMainDialog::DelaySummary() {
    const std::optional<int> delay = platform::ParseIntegerField(Ui().GetControlText(res::IDC_DELAY));
    if (!m_source || !delay) return {};
    const engine::Source& source = *m_source;
    const std::int64_t ticks = engine::TicksFromMilliseconds(*delay);
    const std::int64_t units = engine::DelayUnits(source, ticks);
    if (units <= -source.unitCount() || units * source.unitTicks() > engine::kMaxDelayTicks) return {};
    const std::int64_t applied = engine::MillisecondsOf(units * source.unitTicks());
    return ui::FormatText(ui::kDelayApplied, {(applied > 0 ? "+" : "") + std::to_string(applied),
                                              ui::CountText(units, ui::kFrames),
                                              std::to_string(source.unitCount() + units)});
}

void CMainDialog::OnStartDelay() {
    if (!HaveSource()) return;
    if (!ReadDelayField()) {
        ui::ShowMessage(*this, ui::kDelayNotANumber);
        Ui().FocusControl(res::IDC_DELAY);
        return;
    }
    m_outputFile = Ui().GetControlText(res::IDC_OUTPUT_FILE);

    engine::SourceAccess access(*m_source);
    if (!ui::CheckSourceAccess(*this, access)) return;
    const engine::DelayPlan delay = engine::PlanDelay(*m_source, access.reader(),
                                                      engine::TicksFromMilliseconds(m_delayMs), m_outputFile);
    ui::RunPlannedJob(*this, delay.planned, ui::kCannotSplit);
}
