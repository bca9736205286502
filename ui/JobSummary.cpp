// The line under the fields that shows, before Start, what the active mode
// will write: the times snapped to whole frames, or the parts and their
// lengths. It follows every change of the fields and of the source.
#include <algorithm>

#include "engine/SourceAccess.h"
#include "engine/TimeUnits.h"
#include "platform/IntegerField.h"
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"
#include "ui/SecondsField.h"
#include "ui/Texts.h"

namespace {

// "00:00:09.984 – 00:00:20.992, 344 frames".
std::string RangeText(const engine::Source& source, std::int64_t first, std::int64_t last) {
    // first and last are unit numbers. Each time comes from the index's UnitTime of that unit, and
    // the count is last - first, so the end unit is not counted: units 312 and 656 give "344
    // frames".
    return ui::FormatText(ui::kRangeSummary, {engine::FormatClockMs(source.index().UnitTime(first)),
                                              engine::FormatClockMs(source.index().UnitTime(last)),
                                              std::to_string(last - first)});
}

// "3 parts: 00:00:10.656, 00:00:10.656, 00:00:10.688", or for many parts
// the shortest and the longest.
std::string PartsText(const engine::Source& source, const engine::JobPlan& plan) {
    // A part's length is the time of the unit after its last minus the time of its first unit,
    // both taken from the index. Lengths are therefore in ticks and follow the index's unit times.
    std::vector<std::int64_t> lengths;
    for (const engine::PlannedOutput& output : plan.outputs)
        lengths.push_back(source.index().UnitTime(output.firstUnit + output.unitCount) -
                          source.index().UnitTime(output.firstUnit));
    // The count and its word come from CountText. The same parts text heads every form of the line
    // below.
    const std::string parts = ui::CountText(static_cast<std::int64_t>(lengths.size()), ui::kParts);
    // Up to four parts are listed one by one, separated by kListSeparator after the first. Five or
    // more collapse to the shortest and the longest.
    if (lengths.size() <= 4) {
        std::string list;
        for (std::size_t i = 0; i < lengths.size(); ++i)
            list += (i == 0 ? "" : ui::kListSeparator) + engine::FormatClockMs(lengths[i]);
        return ui::FormatText(ui::kPartsListed, {parts, list});
    }
    // This is reached only with more than four lengths, so neither iterator can be the end.
    const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
    // When every part has the same length, one length is shown instead of a range.
    if (*shortest == *longest) return ui::FormatText(ui::kPartsOfLength, {parts, engine::FormatClockMs(*shortest)});
    return ui::FormatText(ui::kPartsOfLengths,
                          {parts, engine::FormatClockMs(*shortest), engine::FormatClockMs(*longest)});
}

}  // namespace

// Every edit refreshes the summary. Only the part count also updates the per-part size label
// first, with 0 when the field holds no integer.
void MainDialog::OnEditChange(int id) {
    if (id == res::IDC_PART_COUNT) UpdatePartSizeLabel(PartCountField());
    UpdateJobSummary();
}

std::string MainDialog::SegmentsSummary(const engine::Source& source) {
    // Planned as one file per segment into any folder: the line shows
    // lengths, not names; joined, their sum.
    application::SegmentsForm form = ReadSegmentsForm();
    // joined is taken before each is overwritten. The wording follows the user's choice, while the
    // plan is always made per segment so that each segment's length can be read and summed.
    const bool joined = !form.each;
    form.each = true;
    form.outputFolder = ".";
    const engine::SegmentPlan planned = application::PlanForm(source, form);
    // A plan that fails leaves the summary line empty.
    if (planned.planned.error != engine::PlanError::None) return {};
    const engine::JobPlan& plan = planned.planned.plan;
    if (!joined) return PartsText(source, plan);
    // Joined, the ticks are the sum of the segments' index-time lengths and the frames the sum of
    // their unit counts: segments of 100 and 244 units give 344 frames.
    std::int64_t ticks = 0, frames = 0;
    for (const engine::PlannedOutput& output : plan.outputs) {
        ticks += source.index().UnitTime(output.firstUnit + output.unitCount) - source.index().UnitTime(output.firstUnit);
        frames += output.unitCount;
    }
    return ui::FormatText(ui::kSegmentsJoinedSummary,
                          {ui::CountText(static_cast<std::int64_t>(plan.outputs.size()), ui::kParts),
                           engine::FormatClockMs(ticks), std::to_string(frames)});
}

int MainDialog::PartCountField() {
    const auto count = platform::ParseIntegerField(Ui().GetControlText(res::IDC_PART_COUNT));
    // A field with no integer gives 0. The parsed value is narrowed to int by the cast.
    return count ? static_cast<int>(*count) : 0;
}

// Each mode builds its own text. No source, no checked mode, unparsed fields or a failed plan
// leave it empty, and the empty text is still written so the old line is cleared.
void MainDialog::UpdateJobSummary() {
    auto& ui = Ui();
    std::string text;
    if (const std::shared_ptr<const engine::Source>& opened = session_.Source()) {
        const engine::Source& source = *opened;
        // Segment jobs are tested first, so the fields' single range is summarised only when no
        // segment job is chosen.
        if (ui.IsRadioChecked(res::IDC_MODE_BY_FRAME) && SegmentJobChosen()) {
            text = SegmentsSummary(source);
        } else if (ui.IsRadioChecked(res::IDC_MODE_BY_FRAME)) {
            // The fields as they stand, read without complaint: a field that
            // holds no number yet shows no line.
            auto whole = [&](int id) { return platform::ParseIntegerField(ui.GetControlText(id)); };
            auto seconds = [&](int id) { return ui::ParseSecondsField(ui.GetControlText(id)); };
            const auto sh = whole(res::IDC_START_HOUR), sm = whole(res::IDC_START_MINUTE),
                       eh = whole(res::IDC_END_HOUR), em = whole(res::IDC_END_MINUTE);
            const auto ss = seconds(res::IDC_START_SECOND), es = seconds(res::IDC_END_SECOND);
            // All six fields must parse; one empty field leaves the line blank.
            if (sh && sm && ss && eh && em && es) {
                const std::int64_t start = engine::TicksFromMilliseconds(ui::TimeFieldMilliseconds(*sh, *sm, *ss));
                const std::int64_t end = engine::TicksFromMilliseconds(ui::TimeFieldMilliseconds(*eh, *em, *es));
                // start must lie before end, and both must lie within the source. end may equal
                // the duration but start may not. Both are turned into units by UnitAtTime, so the
                // line shows frame-snapped times.
                if (start < end && start < source.durationTicks() && end <= source.durationTicks())
                    text = RangeText(source, source.index().UnitAtTime(start), source.index().UnitAtTime(end));
            }
        } else if (ui.IsRadioChecked(res::IDC_MODE_BY_SIZE) || ui.IsRadioChecked(res::IDC_MODE_BY_TIME)) {
            engine::SourceAccess access(source);
            // Without an Ok status from SourceAccess, the size and time modes show no line.
            if (access.status() == engine::SourceAccess::Status::Ok) {
                engine::PlanResult planned;
                if (ui.IsRadioChecked(res::IDC_MODE_BY_SIZE)) {
                    const auto count = platform::ParseIntegerField(ui.GetControlText(res::IDC_PART_COUNT));
                    // Only counts from 1 to 100000 are planned. Anything else is recorded as
                    // NoParts, so no line is shown.
                    if (count && *count > 0 && *count <= 100'000)
                        planned = application::PlanForm(source, application::EqualPartsForm{*count, "."});
                    else
                        planned.error = engine::PlanError::NoParts;
                } else {
                    // Any folder will do: the line shows lengths, not names.
                    application::TimedPartsForm form = ReadTimedPartsForm();
                    form.outputFolder = ".";
                    planned = application::PlanForm(source, form);
                }
                if (planned.error == engine::PlanError::None) text = PartsText(source, planned.plan);
            }
        } else if (ui.IsRadioChecked(res::IDC_MODE_BY_DELAY)) {
            // The delay mode takes its whole line from DelaySummary.
            text = DelaySummary();
        }
    }
    ui.SetControlText(res::IDC_JOB_SUMMARY, text);
    // The markers follow the start and end fields.
    ShowStrip();
}
