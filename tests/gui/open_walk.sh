#!/bin/bash
# Opening walks the source in the background: held at its first read, the
# dialog shows the file's name without its time and stays responsive; a
# split started meanwhile waits for the walk behind the "Opening" box and
# then runs on the new source; the time shows once the walk has ended.
source "$GUI_DIR/common.bash"

source=$WORK/film.ac3
for _ in $(seq 8); do cat "$MEDIA/tone48.ac3"; done >"$source"
mkdir "$WORK/parts"

QUORVANE_GATE_READ=$source QUORVANE_GATE_OPEN=$WORK/gate-open start_gated_program "$source"
sleep 1

label() {
    xdotool mousemove --window "$WID" 1 1
    import -window "$WID" "$WORK/dialog.png"
    crop_widget "$WORK/dialog.png" source-name "$1"
}
label "$WORK/label-walking.png"
import -window root "$BUILD/quorvane-open-walking.png"

click mode-by-size # the dialog answers while the walk is held
click part-count
xdotool key ctrl+a && xdotool type "2"
click output-folder
xdotool key ctrl+a && xdotool type "$WORK/parts/"
click start-split-by-size

find_window '^Opening$' 30 >/dev/null ||
    fail "the split did not wait for the walk behind the Opening box"
[ -z "$(ls -A "$WORK/parts")" ] || fail "a part was written before the walk ended"
touch "$WORK/gate-open"

message=$(find_window '^Message$' 30) ||
    fail "no message after the split"
press "$message" Return
sleep 0.5
label "$WORK/label-walked.png"
[ "$(compare -metric AE "$WORK/label-walking.png" "$WORK/label-walked.png" null: 2>&1 || true)" != 0 ] ||
    fail "the label did not change when the walk ended"

parts=("$WORK"/parts/film_*.ac3)
[ "${#parts[@]}" -eq 2 ] || fail "${#parts[@]} parts were written, not 2"
cmp <(cat "${parts[@]}") "$source" || fail "the parts are not the source"
"$GUI_DIR/x11-close" "$WID"
wait "$PID" || true
echo "ok: open_walk.sh"
