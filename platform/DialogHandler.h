// What the backends call on the main dialog: one entry per kind of user
// action or window message. Control notifications carry the control id; the
// dialog routes them to its handlers.
#pragma once
#include <string>
#include <vector>

#include "platform/StripPicture.h"

namespace platform {

// The messages posted to the main dialog (UiServices::PostMessage), which
// its OnPostedMessage gets back on the user-interface thread.
enum DialogMessage : unsigned {
    Command = 1,         // param: the command id, run as that button's click
    PositionPolled = 2,  // the player polled its position
    OpenAtStart = 3,     // open the source named on the command line
};

// Keys the dialog handles wherever the focus is (but in an edit, where
// the plain keys go to the edit).
enum class Shortcut {
    PlayPause,     // Space
    ToStart,       // Home
    Back,          // Left: 5 s back
    Forward,       // Right: 5 s on
    FrameBack,     // Ctrl+Left: one frame back, while paused
    FrameForward,  // Ctrl+Right: one frame on, while paused
    Open,          // Ctrl+O: the file dialog of "Open AC3"
    ZoomIn,        // +: the level strip's span halved around the play position
    ZoomOut,       // -: doubled
    MarkStart,     // I: the range's start at the play position
    MarkEnd,       // O: its end
    PreviousMark,  // [: the play position back to the range's start or end before it
    NextMark,      // ]: on to the one after it
};

// How the main dialog ended: Enter (the fields hold numbers) or Esc, the
// close box and the window menu's Close. The scenario driver prints the
// number.
enum class DialogEnd { Accepted = 1, Cancelled = 2 };

// The window menu's Close, numbered as the scenario scripts number it; the
// items the dialog appends to that menu carry their own ids.
inline constexpr unsigned kWindowMenuClose = 0xF060;

class DialogHandler {
public:
    virtual ~DialogHandler() = default;

    // The controls exist and show their template texts.
    virtual bool OnStart() = 0;
    // The dialog is going away (after CloseMainDialog).
    virtual void OnDestroy() = 0;

    // A push button or radio button was clicked, or a command was posted
    // to the dialog (1053 from the preview window).
    virtual void OnCommand(int id) = 0;
    // An arrow of up-down control `id` was pressed: the buddy edit holds
    // `pos` and the arrow proposes `delta`. True lets the step happen; the
    // backend then writes pos + delta (kept in range) into the buddy edit.
    virtual bool OnSpinStep(int id, int pos, int delta) = 0;
    // The left mouse button went down or up on the slider `id`. Releasing
    // it is the moment the slider reports that it let the mouse go.
    virtual void OnSliderButton(int id, bool down) = 0;

    // An item of the window menu (the title bar's menu) was chosen.
    virtual void OnWindowMenu(unsigned command) = 0;
    // The close box, Alt+F4. Enter and Esc never end the dialog: Enter
    // presses the focused button or does nothing, Esc closes the topmost box
    // or menu, which take it themselves.
    virtual void OnClose() = 0;
    virtual void OnHelpKey() = 0; // F1
    virtual void OnPaint(bool minimized) = 0;
    // A message posted with UiServices::PostMessage.
    virtual void OnPostedMessage(unsigned message, int param) = 0;
    // The user changed the text of edit `id`.
    virtual void OnEditChange(int /*id*/) {}
    // Files were dropped on the dialog.
    virtual void OnDropFiles(const std::vector<std::string>& /*paths*/) {}
    // A shortcut key was pressed; false lets the key go on as usual.
    virtual bool OnShortcut(Shortcut /*key*/) { return false; }
    // The mouse on the level strip `id`, or the strip resized.
    virtual void OnStripEvent(int /*id*/, const StripEvent& /*event*/) {}
};

}  // namespace platform
