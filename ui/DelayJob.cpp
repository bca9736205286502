// "By delay": the source moved later (silent frames in front) or earlier
// (its first frames dropped) by a number of milliseconds, rounded to whole
// frames, into one file.
#include "engine/DelayPlanner.h"
#include "platform/IntegerField.h"
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"

std::string MainDialog::DelaySummary() {
    const std::optional<int> delay = platform::ParseIntegerField(Ui().GetControlText(res::IDC_DELAY));
    const std::shared_ptr<const engine::Source>& opened = session_.Source();
    if (!opened || !delay) return {};
    const engine::Source& source = *opened;
    const std::int64_t ticks = engine::TicksFromMilliseconds(*delay);
    const std::int64_t units = engine::DelayUnits(source, ticks);
    if (units <= -source.unitCount() || units * source.unitTicks() > engine::kMaxDelayTicks) return {};
    const std::int64_t applied = engine::MillisecondsOf(units * source.unitTicks());
    return ui::FormatText(ui::kDelayApplied, {(applied > 0 ? "+" : "") + std::to_string(applied),
                                              ui::CountText(units, ui::kFrames),
                                              std::to_string(source.unitCount() + units)});
}

void MainDialog::OnStartDelay() {
    if (!HaveSource()) return;
    if (const std::optional<application::DelayForm> form = ReadDelayForm()) jobs_.Run(*form);
}
