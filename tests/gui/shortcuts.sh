#!/bin/bash
# The real program started as "Open with" starts it, with a source named on
# its command line, and then driven from the keyboard and by dropping files
# on it:
# - the source is open once the dialog shows;
# - Space plays and pauses, also with the focus on a push button, which it
#   does not press; Right steps on and Home goes back to the start;
# - Tab visits the controls row by row from the top, left to right;
# - in an edit, Home and Space are the edit's, and Ctrl+O still opens the
#   file chooser;
# - a file dropped on the dialog opens, and a drop whose first item is not
#   an AC3 file, or not a file at all, gets the open's message box. The drag
#   comes from a small GTK window of the test's (drag-source), as it would
#   from a file manager; without GTK 3 for Python that part is skipped.
source "$GUI_DIR/common.bash"

# No blinking caret and no text selected on Tab: a screenshot then changes
# only where the focus moves.
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-cursor-blink=false\ngtk-entry-select-on-focus=false\n' \
    >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

# dialog_shot FILE: the whole dialog, the mouse parked off it.
dialog_shot() {
    park_mouse
    import -window "$WID" "$1"
}
# position FILE: the position slider and text.
position() {
    dialog_shot "$WORK/dialog.png"
    crop_widgets "$WORK/dialog.png" "$1" seek-slider position
}
# label FILE: the source's label.
label() {
    dialog_shot "$WORK/dialog.png"
    crop_widget "$WORK/dialog.png" source-name "$1"
}
differ() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != "0" ]; }
# keys KEY...: typed into the dialog wherever its focus is; the mouse rests
# on the dialog's margin, where it highlights nothing.
keys() { press "$WID" "$@"; }

# A relative name, from the folder the program starts in.
cd "$MEDIA"
"$EXE" tone48.ac3 &
PID=$!
WID=$(find_window '^Quorvane$' 30) ||
    fail "the main dialog did not appear"
[ -n "$WID" ] || fail "the main dialog did not appear"
for _ in $(seq 50); do
    dialog_shot "$WORK/opened-dialog.png"
    blank_widget "$WORK/opened-dialog.png" source-name || break
    sleep 0.2
done
blank_widget "$WORK/opened-dialog.png" source-name && fail "the source named on the command line did not open"
cp "$WORK/opened-dialog.png" "$BUILD/gui-shortcuts-opened.png"
sleep 1.5
position "$WORK/opened.png"

# The focus is on "Open AC3": Space plays rather than pressing it.
keys space
sleep 1.6
position "$WORK/played1.png"
sleep 1.2
position "$WORK/played2.png"
xdotool search --onlyvisible --name '^Select an AC3 file$' >/dev/null 2>&1 && fail "Space pressed Open AC3"
differ "$WORK/opened.png" "$WORK/played1.png" || fail "Space did not start playing"
differ "$WORK/played1.png" "$WORK/played2.png" || fail "the position stood still while playing"

keys space
sleep 1.2
position "$WORK/paused1.png"
sleep 1.2
position "$WORK/paused2.png"
differ "$WORK/paused1.png" "$WORK/paused2.png" && fail "Space did not pause"

keys Right
sleep 0.5
position "$WORK/stepped.png"
differ "$WORK/paused2.png" "$WORK/stepped.png" || fail "Right did not step on"
keys Home
sleep 0.5
position "$WORK/home.png"
differ "$WORK/opened.png" "$WORK/home.png" && fail "Home did not go back to the start"

# Tab, with the player paused and nothing else moving.
xdotool mousemove --window "$WID" 2 2
shot "$WID" "$WORK/tab00.png"
for step in $(seq -w 1 60); do
    xdotool key Tab
    shot "$WID" "$WORK/tab$step.png"
done
"$GUI_DIR/focus-path" --reading-order "$WORK"/tab*.png >"$WORK/focus-path.txt" ||
    fail "Tab does not follow the layout: $(tr '\n' ';' <"$WORK/focus-path.txt")"

# In the output file's edit Home and Space edit the text; the player stays
# paused at the start.
click output-file
dialog_shot "$WORK/edit-focused.png"
keys Home
dialog_shot "$WORK/edit-home.png"
same_widgets "$WORK/edit-focused.png" "$WORK/edit-home.png" output-file && fail "Home did not move the edit's caret"
keys space
dialog_shot "$WORK/edit-space.png"
same_widgets "$WORK/edit-home.png" "$WORK/edit-space.png" output-file && fail "Space did not type into the edit"
sleep 1.2
position "$WORK/after-edit-position.png"
differ "$WORK/home.png" "$WORK/after-edit-position.png" && fail "a key typed into the edit moved the player"
keys ctrl+o
chooser=$(find_window '^Select an AC3 file$' 30) ||
    fail "Ctrl+O in an edit did not open the file chooser"
press "$chooser" Escape
window_gone '^Select an AC3 file$' || fail "the file chooser did not close"

drag_python=""
for python in python3 /usr/bin/python3; do
    if "$python" -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk' 2>/dev/null; then
        drag_python=$python
        break
    fi
done

# drop NAME PATH_OR_URI...: dragged from a file manager's window and let go
# on the dialog's control NAME.
drop() {
    local centre x y source source_pid _
    centre=$(widget_centre "$1") || exit 1
    read -r x y <<<"$centre"
    shift
    "$drag_python" "$GUI_DIR/drag-source" "drag source" "$@" &
    source_pid=$!
    source=$(find_window '^drag source$' 30) ||
        fail "the drag source did not appear"
    xdotool mousemove --window "$source" 40 30 mousedown 1
    # Past the drag threshold, then onto the dialog in steps, as a hand moves.
    for _ in $(seq 5); do
        xdotool mousemove_relative 10 10
        sleep 0.05
    done
    for step in $(seq 5); do
        xdotool mousemove --window "$WID" $((x + step)) "$y"
        sleep 0.2
    done
    xdotool mouseup 1
    sleep 0.5
    kill "$source_pid" 2>/dev/null || true
    wait "$source_pid" 2>/dev/null || true
}

# error_box: the open's message box is up; Enter closes it.
error_box() {
    local box
    box=$(find_window '^Error$' 30) || return 1
    press "$box" Return
    window_gone '^Error$' || fail "the message box did not close"
}

if [ -z "$drag_python" ]; then
    echo "SKIP: dropping files (no GTK 3 for Python: python3-gi, gir1.2-gtk-3.0)"
else
    printf 'These are notes, not an AC3 stream.\n' >"$WORK/notes.ac3"
    label "$WORK/label48.png"
    # On the "Play" button: a drop anywhere but in an edit is the dialog's.
    drop play "$MEDIA/tone44.ac3"
    sleep 1
    label "$WORK/label44.png"
    differ "$WORK/label48.png" "$WORK/label44.png" || fail "a dropped file did not open"
    dialog_shot "$BUILD/gui-shortcuts-dropped.png"

    # The first of two files is not AC3: refused, though the second is.
    drop play "$WORK/notes.ac3" "$MEDIA/tone48.ac3"
    error_box || fail "a dropped text file got no message"
    drop mode-by-time "http://example.com/tone.ac3"
    error_box || fail "a dropped web address got no message"
    label "$WORK/label-after.png"
    differ "$WORK/label44.png" "$WORK/label-after.png" && fail "a refused drop changed the source"
fi

close_program
echo "ok: shortcuts"
