// The names of the main dialog's controls: what each control is, in
// lowercase words joined by hyphens. One table, read by everything that
// names a control: the scenario driver takes a name wherever it takes an id
// and prints it beside the id, and the wx desktop gives each widget its name
// (wxWindow::SetName), by which the GUI tests find it on screen.
#pragma once
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "res/ResourceIds.h"

namespace res {

struct ControlName {
    int id;
    const char* name;
};

// Every control of the main dialog (template 102), by id. The dialog's one
// control without an id, the "Split mode" group box, is named by IDC_STATIC.
inline constexpr ControlName kControlNames[] = {
    {IDC_STATIC, "mode-group"},
    {IDC_OPEN_AC3, "open-source"},
    {IDC_FILE_INFO, "source-name"},
    {IDC_START_HOUR, "start-hour"},
    {IDC_START_MINUTE, "start-minute"},
    {IDC_START_SECOND, "start-second"},
    {IDC_END_HOUR, "end-hour"},
    {IDC_END_MINUTE, "end-minute"},
    {IDC_END_SECOND, "end-second"},
    {IDC_START_CUT, "start-cut"},
    {IDC_OUTPUT_FILE, "output-file"},
    {IDC_PLAY, "play"},
    {IDC_SEEK_SLIDER, "seek-slider"},
    {IDC_PAUSE, "pause"},
    {IDC_STOP, "stop"},
    {IDC_POSITION, "position"},
    {IDC_START_TIME, "mark-start"},
    {IDC_END_TIME, "mark-end"},
    {IDC_PART_COUNT, "part-count"},
    {IDC_START_SPLIT_BY_SIZE, "start-split-by-size"},
    {IDC_PART_SIZE, "part-size"},
    {IDC_OUTPUT_DIR, "output-folder"},
    {IDC_PART_COUNT_SPIN, "part-count-arrows"},
    {IDC_BROWSE_OUTPUT_DIR, "browse-output-folder"},
    {IDC_SPLIT_TIME, "part-time"},
    {IDC_SPLIT_TIME_SPIN, "part-time-arrows"},
    {IDC_START_SPLIT_BY_TIME, "start-split-by-time"},
    {IDC_MODE_BY_FRAME, "mode-by-frame"},
    {IDC_MODE_BY_SIZE, "mode-by-size"},
    {IDC_MODE_BY_TIME, "mode-by-time"},
    {IDC_BROWSE_OUTPUT_FILE, "browse-output-file"},
    {IDC_OUTPUT_FILE_LABEL, "output-file-label"},
    {IDC_START_COLON_1, "start-colon-1"},
    {IDC_START_COLON_2, "start-colon-2"},
    {IDC_END_COLON_1, "end-colon-1"},
    {IDC_END_COLON_2, "end-colon-2"},
    {IDC_PART_COUNT_LABEL, "part-count-label"},
    {IDC_PART_SIZE_LABEL, "part-size-label"},
    {IDC_SPLIT_TIME_LABEL, "part-time-label"},
    {IDC_OUTPUT_DIR_LABEL, "output-folder-label"},
    {IDC_SECONDS_LABEL, "part-time-unit-label"},
    {IDC_HOMEPAGE, "homepage"},
    {IDC_HELP, "help"},
    {IDC_CLOSE_PREVIEW, "close-preview"},
    {IDC_STREAM_INFO, "stream-info"},
    {IDC_JOB_SUMMARY, "job-summary"},
    {IDC_CHECK_STREAM, "check-stream"},
    {IDC_MODE_BY_DELAY, "mode-by-delay"},
    {IDC_DELAY_LABEL, "delay-label"},
    {IDC_DELAY, "delay"},
    {IDC_DELAY_UNIT_LABEL, "delay-unit-label"},
    {IDC_START_DELAY, "start-delay"},
    {IDC_SEGMENT_LIST, "segment-list"},
    {IDC_ADD_SEGMENT, "add-segment"},
    {IDC_REPLACE_SEGMENT, "replace-segment"},
    {IDC_REMOVE_SEGMENT, "remove-segment"},
    {IDC_SEGMENT_UP, "segment-up"},
    {IDC_SEGMENT_DOWN, "segment-down"},
    {IDC_SEGMENT_NAME_LABEL, "segment-name-label"},
    {IDC_SEGMENT_NAME, "segment-name"},
    {IDC_INVERT_SEGMENTS, "invert-segments"},
    {IDC_SEGMENTS_JOINED, "segments-joined"},
    {IDC_SEGMENTS_EACH, "segments-each"},
    {IDC_SAVE_CUT_LIST, "save-cut-list"},
    {IDC_LOAD_CUT_LIST, "load-cut-list"},
    {IDC_LOAD_CHAPTERS, "load-chapters"},
    {IDC_LEVEL_STRIP, "level-strip"},
    {IDC_STRIP_VIEW, "strip-view"},
};

// The name of the main dialog's control `id`; empty for an id it has not.
constexpr std::string_view ControlNameOf(int id) {
    for (const auto& c : kControlNames)
        if (c.id == id) return c.name;
    return {};
}

// The id of the main dialog's control named `name`.
constexpr std::optional<int> ControlIdNamed(std::string_view name) {
    for (const auto& c : kControlNames)
        if (name == c.name) return c.id;
    return std::nullopt;
}

namespace control_names_detail {

// Lowercase letters and digits in words joined by single hyphens: a name
// never reads as a number, so a scenario's word is one or the other.
constexpr bool WellFormed(std::string_view name) {
    if (name.empty() || name.front() == '-' || name.back() == '-') return false;
    if (name.front() >= '0' && name.front() <= '9') return false;
    char previous = 0;
    for (char c : name) {
        const bool letter = c >= 'a' && c <= 'z';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-') return false;
        if (c == '-' && previous == '-') return false;
        previous = c;
    }
    return true;
}

constexpr bool OneNameEach() {
    for (std::size_t i = 0; i < std::size(kControlNames); ++i) {
        if (!WellFormed(kControlNames[i].name)) return false;
        for (std::size_t j = i + 1; j < std::size(kControlNames); ++j)
            if (kControlNames[i].id == kControlNames[j].id ||
                std::string_view(kControlNames[i].name) == kControlNames[j].name)
                return false;
    }
    return true;
}
static_assert(OneNameEach(), "every control has one well-formed name of its own");

}  // namespace control_names_detail

}  // namespace res
