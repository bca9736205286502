// The fields of the four modes read into the application's forms, and
// the start and end times shown in theirs. Each job reads its own mode's
// fields only, once.
#include <climits>

#include "engine/TimeUnits.h"
#include "platform/IntegerField.h"
#include "res/ResourceIds.h"
#include "ui/DialogJobPorts.h"
#include "ui/MainDialog.h"
#include "ui/SecondsField.h"

// On text that does not parse, shows kEnterInteger and focuses the field so the user lands on the
// bad value; callers only have to stop on nullopt.
std::optional<int> MainDialog::ReadInteger(int id) {
    const std::optional<int> value = platform::ParseIntegerField(Ui().GetControlText(id));
    if (!value) {
        ui::ShowMessage(*this, ui::kEnterInteger);
        Ui().FocusControl(id);
    }
    return value;
}

// Fields are read as hours, then minutes, then seconds, stopping at the first bad one so that only
// one message appears.
std::optional<std::int64_t> MainDialog::ReadTime(const TimeFields& fields) {
    const std::optional<int> hours = ReadInteger(fields.hour);
    if (!hours) return std::nullopt;
    const std::optional<int> minutes = ReadInteger(fields.minute);
    if (!minutes) return std::nullopt;
    // The seconds, with their fraction, as whole seconds a field of the
    // dialog has always held.
    const auto seconds = ui::ParseSecondsField(Ui().GetControlText(fields.second));
    // The whole-second part, *seconds / 1000, must fit an int; if it does not, or the text does
    // not parse, kEnterNumber is shown and the seconds field is focused.
    if (!seconds || *seconds / 1000 > INT_MAX || *seconds / 1000 < INT_MIN) {
        ui::ShowMessage(*this, ui::kEnterNumber);
        Ui().FocusControl(fields.second);
        return std::nullopt;
    }
    return ui::TimeFieldMilliseconds(*hours, *minutes, *seconds);
}

void MainDialog::ShowTime(const TimeFields& fields, std::int64_t milliseconds) {
    // Splits milliseconds back into the three fields: 3,723,500 ms shows as 1 hour, 62 % 60 = 2
    // minutes, and 3,500 ms formatted as seconds.
    Ui().SetControlText(fields.hour, std::to_string(milliseconds / 3'600'000));
    Ui().SetControlText(fields.minute, std::to_string(milliseconds / 60'000 % 60));
    Ui().SetControlText(fields.second, ui::FormatSecondsField(milliseconds % 60'000));
}

std::optional<application::CutForm> MainDialog::ReadCutForm() {
    // The end time is read only when the start time parsed, so one bad field gives one message.
    const auto start = ReadTime(kStartTime);
    if (!start) return std::nullopt;
    const auto end = ReadTime(kEndTime);
    if (!end) return std::nullopt;
    return application::CutForm{engine::TicksFromMilliseconds(*start), engine::TicksFromMilliseconds(*end),
                                Ui().GetControlText(res::IDC_OUTPUT_FILE)};
}

std::optional<application::EqualPartsForm> MainDialog::ReadEqualPartsForm() {
    const std::optional<int> count = ReadInteger(res::IDC_PART_COUNT);
    if (!count) return std::nullopt;
    return application::EqualPartsForm{*count, m_editOutputDir.Text()};
}

// No optional and no message here: the value ReadSplitMilliseconds returns goes straight into the
// form.
application::TimedPartsForm MainDialog::ReadTimedPartsForm() {
    return {engine::TicksFromMilliseconds(ui::ReadSplitMilliseconds(m_editSplitTime.Text())),
            m_editOutputDir.Text()};
}

std::optional<application::DelayForm> MainDialog::ReadDelayForm() {
    // Parsed like ReadInteger, but with the delay's own message, kDelayNotANumber, in place of
    // kEnterInteger.
    const std::optional<int> delay = platform::ParseIntegerField(Ui().GetControlText(res::IDC_DELAY));
    if (!delay) {
        ui::ShowMessage(*this, ui::kDelayNotANumber);
        Ui().FocusControl(res::IDC_DELAY);
        return std::nullopt;
    }
    return application::DelayForm{engine::TicksFromMilliseconds(*delay), Ui().GetControlText(res::IDC_OUTPUT_FILE)};
}
