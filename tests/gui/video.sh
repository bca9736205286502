#!/bin/bash
# A film clip with AC3 sound in the real program: a Matroska file, which
# "Open AC3" refuses by its container's name in one message box, although
# AC3 frames lie in it. No preview window appears, the label stays empty,
# and once the box is answered the program closes as usual.
#
# No source the dialog opens has a picture, so the preview's video window
# is no longer reached from here; scenario preview_video keeps it in test
# through the scenario driver's `preview` command.
source "$GUI_DIR/common.bash"

cd "$MEDIA"
start_program

open_through_chooser "clip.mkv"
box=$(find_window '^Error$' 30) ||
    fail "no message box refused the Matroska clip"
# For a person to look at: the box over the dialog.
sleep 0.5
import -window root "$BUILD/gui-video-refused.png"

press "$box" Return
window_gone '^Error$' || fail "the message box did not close"
sleep 1
xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 && fail "the refusal was said more than once"
xdotool search --onlyvisible --name '^clip\.mkv  $' >/dev/null 2>&1 && fail "a preview window appeared for the clip"
park_mouse
shot "$WID" "$WORK/dialog.png"
blank_widget "$WORK/dialog.png" source-name || fail "the clip is shown as a source"
close_program
echo "ok: video"
