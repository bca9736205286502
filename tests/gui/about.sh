#!/bin/bash
# The about box, reached as a Linux user reaches a window's commands: a
# right click on the dialog's background opens the window menu, whose last
# item is "About Quorvane". Esc closes the box; Esc in the main dialog then
# closes nothing: only its close box ends the program.
source "$GUI_DIR/common.bash"

start_program
# A right click on the dialog's background: the empty place between "Check"
# and "Homepage", there in every mode.
click_background 3
# The menu has the keyboard: its last item, then Enter.
sleep 0.3
xdotool key Up
xdotool key Return

about=$(find_window '^About Quorvane$' 15) ||
    fail "the about box did not appear"
park_mouse
shot "$about" "$BUILD/gui-about.png"
# The box has text and an icon: it is not an empty window.
[ "$(convert "$BUILD/gui-about.png" -format '%k' info:)" -gt 1 ] ||
    fail "the about box is empty"

press "$about" Escape
window_gone '^About Quorvane$' || fail "Esc did not close the about box"
xdotool search --onlyvisible --name '^Quorvane$' >/dev/null || fail "the main dialog went with the about box"

# Esc in the main dialog closes nothing; its close box ends the program.
press "$WID" Escape
sleep 0.5
xdotool search --onlyvisible --name '^Quorvane$' >/dev/null || fail "Esc in the main dialog ended the program"
close_box "$WID"
status=0
wait_program || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "about: the window menu opens the about box; see $BUILD/gui-about.png"
