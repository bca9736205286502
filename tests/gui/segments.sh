#!/bin/bash
# The segment list with real clicks: two ranges typed into the start and end
# fields and added, a third with a name, the one in the middle removed, and
# Start writes the two left joined into the output file, byte for byte the
# source's frames of those ranges. The list lays out cleanly at the
# smallest size and maximised; screenshots of both go to the build folder.
source "$GUI_DIR/common.bash"

cp "$MEDIA/noise48.ac3" "$WORK/film.ac3"
start_program "$WORK/film.ac3"
for _ in $(seq 50); do
    park_mouse
    import -window "$WID" "$WORK/opened.png"
    blank_widget "$WORK/opened.png" source-name || break
    sleep 0.2
done

# set_field NAME TEXT: the text typed into the edit NAME over what it held.
set_field() {
    click "$1"
    xdotool key ctrl+a && xdotool type --delay 20 "${2:-}"
    [ -n "${2:-}" ] || xdotool key BackSpace
    sleep 0.2
}
# add START END [NAME]: a segment from START to END seconds.
add() {
    set_field start-second "$1"
    set_field end-second "$2"
    set_field segment-name "${3:-}"
    click add-segment
}

# 1 s to 2.5 s: frames 31 to 78 of 32 ms; 4 s to 5 s (125 to 156), which
# goes again; 8 s to 9.6 s: frames 250 to 300.
add 1 2.5 Intro
add 4 5 Advert
add 8 9.6 Scene
# The middle row, clicked, then removed.
read -r lx ly lw lh <<<"$(widget segment-list)"
row_height=$(((lh - 4) / 7))
xdotool mousemove --window "$WID" $((lx + lw / 2)) $((ly + 2 + row_height * 2 + row_height / 2)) click 1
sleep 0.3
click remove-segment
set_field output-file "$WORK/joined.ac3"
park_mouse
shot "$WID" "$BUILD/quorvane-segments-smallest.png"
check_layout "the segment list at the smallest size"

click start-cut
message=$(find_window '^Message$' 30) || fail "no message after Start"
press "$message" Return
frames() { python3 "$GUI_DIR/../scenarios/frames.py" "$WORK/film.ac3" slice "$1" "$2"; }
cmp <(frames 31 78; frames 250 300) "$WORK/joined.ac3" ||
    fail "the joined output is not frames 31-78 and 250-300 of the source"

# Maximised, as a window manager would.
read -r screen_w screen_h <<<"$(xdotool getdisplaygeometry)"
resize_dialog "$screen_w" "$screen_h"
park_mouse
shot "$WID" "$BUILD/quorvane-segments-maximised.png"
check_layout "the segment list maximised"
close_program
