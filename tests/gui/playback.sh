#!/bin/bash
# Playing a source in the real program. First a source GStreamer cannot play
# (a whole AC3 stream behind 4 KiB of zeros) is opened: its label shows, and
# the preview says in one message box that it cannot play it. Then "Open
# AC3" is clicked and a 32 s AC3 source is typed into the GTK file chooser;
# the preview plays it for a few seconds while screenshots of the position
# text and slider show them move on every second, then Stop puts them back
# at the start, where they stay. The main dialog's close box then closes the
# player and ends the program.
source "$GUI_DIR/common.bash"

# position FILE: a screenshot of the position slider and text into FILE.
position() {
    park_mouse
    import -window "$WID" "$WORK/dialog.png"
    crop_widgets "$WORK/dialog.png" "$1" seek-slider position
}
# differ A B: true when the two position shots differ.
differ() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != "0" ]; }

# label FILE: a screenshot of the source's label into FILE.
label() {
    park_mouse
    import -window "$WID" "$WORK/dialog.png"
    crop_widget "$WORK/dialog.png" source-name "$1"
}

# Started in the test's own folder, where the file chooser first looks.
mkdir -p "$WORK/sources"
ln -s "$MEDIA/tone48.ac3" "$WORK/sources/tone48.ac3"
{ head -c 4096 /dev/zero; cat "$MEDIA/tone48.ac3"; } >"$WORK/sources/padded.ac3"
cd "$WORK/sources"
start_program

label "$WORK/no-source.png"
open_through_chooser "padded.ac3"
error=$(find_window '^Error$' 30) ||
    fail "no message said that the preview cannot play the file"
label "$WORK/padded-label.png"
differ "$WORK/no-source.png" "$WORK/padded-label.png" || fail "the label did not show the source"
press "$error" Return
window_gone '^Error$' || fail "the message box stayed"
sleep 1
xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 && fail "the preview said it more than once"

open_through_chooser "tone48.ac3"
window_gone '^Select an AC3 file$' || fail "the file chooser did not close"
sleep 1.5
position "$WORK/opened.png"

click play
sleep 1.6
position "$WORK/played1.png"
sleep 1.2
position "$WORK/played2.png"
sleep 1.2
position "$WORK/played3.png"
differ "$WORK/opened.png" "$WORK/played1.png" || fail "the position did not move in the first second of play"
differ "$WORK/played1.png" "$WORK/played2.png" || fail "the position stood still while playing"
differ "$WORK/played2.png" "$WORK/played3.png" || fail "the position stood still while playing"

click stop
sleep 1.6
position "$WORK/stopped1.png"
sleep 1.2
position "$WORK/stopped2.png"
differ "$WORK/stopped1.png" "$WORK/stopped2.png" && fail "the position moved while stopped"
differ "$WORK/opened.png" "$WORK/stopped1.png" && fail "Stop did not go back to the start"

# For a person to look at: opened, playing (three), stopped.
convert "$WORK/opened.png" "$WORK/played1.png" "$WORK/played2.png" "$WORK/played3.png" "$WORK/stopped1.png" \
    -bordercolor white -border 2 -append "$BUILD/gui-playback.png"

close_program
echo "ok: playback"
