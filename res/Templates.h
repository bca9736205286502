// The main dialog's controls, the about box's texts, the context menu and
// the string table as data, read by both desktop backends. Where a control
// stands on screen is no part of this: the wx dialog lays its widgets out
// with sizers, and the scripted desktop has no screen.
#pragma once
#include <span>
#include <string>

namespace res {

enum class ControlKind {
    PushButton,
    Edit,
    Static,
    GroupBox,
    RadioButton,  // automatic radio button
    UpDown,
    Trackbar,
    CheckBox,
    List,  // rows of columns, one row selected or none
    LevelStrip,  // drawn by the dialog (platform::StripPicture)
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
};
// Radio buttons that follow each other in a template are one group: checking
// one unchecks the others of its run only.

struct DialogTemplate {
    int id;
    const char* caption;
    std::span<const ControlTemplate> controls;  // the order `show` prints them in

    const ControlTemplate* Find(int controlId) const;
};

const DialogTemplate& MainDialogTemplate();  // 102

// The about box (100): its caption, the version line and the maker's notice.
struct AboutBoxTexts {
    const char* caption;
    const char* version;
    const char* notice;
};
const AboutBoxTexts& AboutBox();

struct MenuItem {
    int id;            // 0 for a separator
    const char* text;
};
// Radio buttons that follow each other in a template are one group: checking
// one unchecks the others of its run only.
struct MenuTemplate {
    int id;
    const char* popupTitle;
    std::span<const MenuItem> items;
};
const MenuTemplate& PreviewMenuTemplate();  // 130

// The string table; empty for an unknown id.
std::string LoadString(int id);

}  // namespace res
