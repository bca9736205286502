/*
 * Holds the main dialog's control list, the preview window's context menu and the string table as
 * constant data, and gives them out through accessors that return function-local statics. Every
 * returned span and pointer points into arrays with static storage, so callers may keep them for
 * the life of the program. A compile-time check ties the control list to the name table in
 * ControlNames.h: a control added here without a name, or a name left behind for a control taken
 * out, stops the build. Find searches a template's controls one by one, and LoadString answers a
 * single id.
 */
#include "res/Templates.h"

#include <array>

#include "res/ControlNames.h"
#include "res/ResourceIds.h"
#include "res/Version.h"

namespace res {
namespace {

using K = ControlKind;

// The main dialog's controls, in the order the scenario driver's `show`
// prints them. Where each one stands is the wx dialog's own layout.
constexpr auto kMainControls = std::to_array<ControlTemplate>({
    {IDC_PART_COUNT, K::Edit, ""},
    {IDC_PART_COUNT_SPIN, K::UpDown, "Spin2"},
    {IDC_FILE_INFO, K::Static, ""},
    {IDC_OPEN_AC3, K::PushButton, "Open AC3"},
    {IDC_START_HOUR, K::Edit, ""},
    {IDC_START_MINUTE, K::Edit, ""},
    {IDC_START_SECOND, K::Edit, ""},
    {IDC_START_COLON_1, K::Static, ":"},
    {IDC_START_COLON_2, K::Static, ":"},
    {IDC_END_HOUR, K::Edit, ""},
    {IDC_END_MINUTE, K::Edit, ""},
    {IDC_END_SECOND, K::Edit, ""},
    {IDC_END_COLON_1, K::Static, ":"},
    {IDC_END_COLON_2, K::Static, ":"},
    {IDC_START_CUT, K::PushButton, "Start"},
    {IDC_OUTPUT_FILE, K::Edit, ""},
    {IDC_OUTPUT_FILE_LABEL, K::Static, "Output File"},
    {IDC_PLAY, K::PushButton, "Play"},
    {IDC_SEEK_SLIDER, K::Trackbar, "Slider1"},
    {IDC_PAUSE, K::PushButton, "Pause"},
    {IDC_STOP, K::PushButton, "Stop"},
    {IDC_POSITION, K::Static, ""},
    {IDC_START_TIME, K::PushButton, "Start Time"},
    {IDC_END_TIME, K::PushButton, "End Time"},
    {IDC_PART_COUNT_LABEL, K::Static, "Split file number"},
    {IDC_START_SPLIT_BY_SIZE, K::PushButton, "Start"},
    {IDC_PART_SIZE_LABEL, K::Static, "each size"},
    {IDC_PART_SIZE, K::Static, ""},
    {IDC_OUTPUT_DIR, K::Edit, ""},
    {IDC_BROWSE_OUTPUT_DIR, K::PushButton, "Browse"},
    {IDC_SPLIT_TIME_LABEL, K::Static, "Split file time"},
    {IDC_SPLIT_TIME, K::Edit, ""},
    {IDC_SPLIT_TIME_SPIN, K::UpDown, "Spin1"},
    {IDC_SECONDS_LABEL, K::Static, "Seconds"},
    {IDC_START_SPLIT_BY_TIME, K::PushButton, "Start"},
    {IDC_OUTPUT_DIR_LABEL, K::Static, "Output directory"},
    {IDC_MODE_BY_FRAME, K::RadioButton, "By frame"},
    {IDC_MODE_BY_SIZE, K::RadioButton, "By size"},
    {IDC_MODE_BY_TIME, K::RadioButton, "By time"},
    {IDC_MODE_BY_DELAY, K::RadioButton, "By delay"},
    {IDC_STATIC, K::GroupBox, "Split mode"},
    {IDC_HOMEPAGE, K::PushButton, "Homepage"},
    {IDC_HELP, K::PushButton, "Help"},
    {IDC_BROWSE_OUTPUT_FILE, K::PushButton, "Browse"},
    {IDC_CLOSE_PREVIEW, K::PushButton, "Close"},
    {IDC_STREAM_INFO, K::Static, ""},
    {IDC_JOB_SUMMARY, K::Static, ""},
    {IDC_CHECK_STREAM, K::PushButton, "Check"},
    {IDC_DELAY_LABEL, K::Static, "Delay"},
    {IDC_DELAY, K::Edit, ""},
    {IDC_DELAY_UNIT_LABEL, K::Static, "ms"},
    {IDC_START_DELAY, K::PushButton, "Start"},
    {IDC_SEGMENT_LIST, K::List, ""},
    {IDC_ADD_SEGMENT, K::PushButton, "Add"},
    {IDC_REPLACE_SEGMENT, K::PushButton, "Replace"},
    {IDC_REMOVE_SEGMENT, K::PushButton, "Remove"},
    {IDC_SEGMENT_UP, K::PushButton, "Up"},
    {IDC_SEGMENT_DOWN, K::PushButton, "Down"},
    {IDC_SEGMENT_NAME_LABEL, K::Static, "Name"},
    {IDC_SEGMENT_NAME, K::Edit, ""},
    {IDC_INVERT_SEGMENTS, K::CheckBox, "Invert: everything but the segments"},
    {IDC_SEGMENTS_JOINED, K::RadioButton, "Join into one file"},
    {IDC_SEGMENTS_EACH, K::RadioButton, "One file per segment"},
    {IDC_SAVE_CUT_LIST, K::PushButton, "Save list..."},
    {IDC_LOAD_CUT_LIST, K::PushButton, "Load list..."},
    {IDC_LOAD_CHAPTERS, K::PushButton, "Load chapters..."},
    {IDC_LEVEL_STRIP, K::LevelStrip, ""},
    {IDC_STRIP_VIEW, K::PushButton, "LUFS"},
});

// Every control of the main dialog has its name.
constexpr bool AllNamed(std::span<const ControlTemplate> controls) {
    // Each control of the template must map to a non-empty name; ControlNameOf returns an empty
    // view for any id missing from kControlNames.
    for (const auto& c : controls)
        if (ControlNameOf(c.id).empty()) return false;
    // The name table already rejects a repeated id at compile time, so when the template also
    // holds each id once, equal counts mean the table names no control outside the template.
    return std::size(kControlNames) == controls.size();
}
// Runs at compile time, so adding a control to kMainControls without a matching kControlNames
// entry fails the build and not a GUI test.
static_assert(AllNamed(kMainControls), "each control of the main dialog is in kControlNames, and only they");

// Entries with id 0 are separators, so the menu shows three groups: the two view sizes, the three
// playback commands, and Close.
constexpr auto kPreviewMenuItems = std::to_array<MenuItem>({
    {ID_PREVIEW_FULL_SCREEN, "Full screen"},
    {ID_PREVIEW_NORMAL_SIZE, "Normal size"},
    {0, ""},
    {ID_PREVIEW_PLAY, "Play"},
    {ID_PREVIEW_PAUSE, "pause"},
    {ID_PREVIEW_STOP, "Stop"},
    {0, ""},
    {ID_PREVIEW_CLOSE, "Close"},
});

}  // namespace

// Linear search in template order. It returns a pointer into the template's own array, or nullptr
// when no control has the id; IDC_STATIC (-1) finds the "Split mode" group box, the only control
// with that id.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const auto& c : controls)
        if (c.id == controlId) return &c;
    return nullptr;
}

const DialogTemplate& MainDialogTemplate() {
    // Built on the first call; the span views kMainControls, which lives for the whole program, so
    // the reference returned stays valid.
    static const DialogTemplate t{IDD_MAIN_DIALOG, "Quorvane", kMainControls};
    return t;
}

const AboutBoxTexts& AboutBox() {
    // The version macro is pasted onto the literal by string-literal concatenation, so it must
    // expand to a string literal.
    static const AboutBoxTexts t{"About Quorvane", "Quorvane Version " QUORVANE_VERSION,
                                 "Copyright (C) 2026 Pellimor. GNU GPL 3 or later."};
    return t;
}

const MenuTemplate& PreviewMenuTemplate() {
    // Built once on first use, like the dialog template; the span views kPreviewMenuItems.
    static const MenuTemplate m{IDR_PREVIEW_MENU, "PREVIEW", kPreviewMenuItems};
    return m;
}

std::string LoadString(int id) {
    // The only entry in the table: the text of the system-menu item IDM_ABOUTBOX. Every other id
    // gives an empty string.
    if (id == IDS_ABOUTBOX) return "&About Quorvane";
    return {};
}

}  // namespace res
