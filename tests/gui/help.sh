#!/bin/bash
# The "Help" button opens the help book beside the program in the help
# viewer, at its introduction: at a size to read it, over the main dialog
# and kept above it (a window the dialog owns, not one that can fall under
# it). The viewer closes on its own, and the main dialog closes as usual
# afterwards.
source "$GUI_DIR/common.bash"

start_program
click help
help=$(find_window '^Help: ' 15) ||
    fail "the help viewer did not appear"
park_mouse
shot "$help" "$BUILD/gui-help.png"
eval "$(xdotool getwindowgeometry --shell "$help")"
[ "$WIDTH" -ge 800 ] && [ "$HEIGHT" -ge 600 ] || fail "the help viewer is ${WIDTH}x$HEIGHT, too small to read"
[ "$X" -gt 0 ] && [ "$Y" -gt 0 ] || fail "the help viewer is in the screen's corner ($X,$Y), not over the dialog"
owner=$(xprop -id "$help" WM_TRANSIENT_FOR | sed -n "s/.*window id # //p")
[ -n "$owner" ] && [ $((owner)) -eq "$WID" ] || fail "the help viewer is not kept above the main dialog"

close_box "$help"
window_gone '^Help: ' || fail "the help viewer did not close"
close_program
echo "help: the help viewer shows the book; see $BUILD/gui-help.png"
