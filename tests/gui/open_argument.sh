#!/bin/bash
# A source named on the command line.
# - One that cannot be opened: the program starts, and the open's message
#   box comes up over its dialog, already on screen. Once the box is
#   answered the dialog stands without a source and closes as usual.
# - A name that is not ASCII opens also under the C locale, whose character
#   set cannot spell it: the name reaches the program as the bytes on disk.
source "$GUI_DIR/common.bash"

"$EXE" "$WORK/missing.ac3" &
PID=$!
box=$(find_window '^Error$' 30) ||
    fail "no message box for a missing source"
WID=$(xdotool search --onlyvisible --name '^Quorvane$' | head -n 1) ||
    fail "the message box came up without the dialog on screen"
# For a person to look at: the box over the dialog.
sleep 0.5
import -window root "$BUILD/gui-open-argument-missing.png"

press "$box" Return
window_gone '^Error$' || fail "the message box did not close"
park_mouse
shot "$WID" "$WORK/dialog.png"
blank_widget "$WORK/dialog.png" source-name || fail "a source is shown although none opened"
close_program

cp "$MEDIA/tone32.ac3" "$WORK/tøne.ac3"
LC_ALL=C LANG=C "$EXE" "$WORK/tøne.ac3" &
PID=$!
WID=$(find_window '^Quorvane$' 30) ||
    fail "the main dialog did not appear"
for _ in $(seq 50); do
    park_mouse
    import -window "$WID" "$WORK/dialog.png"
    blank_widget "$WORK/dialog.png" source-name || break
    xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 && fail "a name that is not ASCII did not open"
    sleep 0.2
done
blank_widget "$WORK/dialog.png" source-name && fail "a name that is not ASCII did not open"
close_program
echo "ok: open_argument"
