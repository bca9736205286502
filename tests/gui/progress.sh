#!/bin/bash
# A long split behind the progress box: the box appears with the part
# being written, Cancel stops the job, and the folder then holds only the
# parts finished before it, each whole, and no trace of the one cut off.
# The gate lets the first part through and holds the job at the
# first write of the second until the box has taken the test's Cancel
# (the program's test hook QUORVANE_TEST_CANCEL_SEEN says when), so the job
# is caught in the middle however fast or loaded the machine is. Each part (about
# 17 MiB) takes more than one of the writer's 16 MiB chunks, so the job
# looks at Cancel again before the second part is whole.
source "$GUI_DIR/common.bash"

source=$WORK/big.ac3
for _ in $(seq 90); do cat "$MEDIA/tone48.ac3"; done >"$source"
mkdir "$WORK/parts"

QUORVANE_GATE_DIR=$WORK/parts QUORVANE_GATE_OPEN=$WORK/gate-open \
    QUORVANE_TEST_CANCEL_SEEN=$WORK/cancel-seen start_gated_program "$source"
sleep 1

click mode-by-size
click part-count
xdotool key ctrl+a && xdotool type "8"
click output-folder
xdotool key ctrl+a && xdotool type "$WORK/parts/"
click start-split-by-size

box=$(find_window '^Splitting$' 30) ||
    fail "the progress box did not appear"
sleep 0.5
import -window root "$BUILD/quorvane-progress.png"
press "$box" Escape
for _ in $(seq 300); do
    [ -e "$WORK/cancel-seen" ] && break
    sleep 0.1
done
[ -e "$WORK/cancel-seen" ] || fail "the progress box did not take Cancel"
touch "$WORK/gate-open"
message=$(find_window '^Message$' 30) ||
    fail "no message after Cancel"
import -window root "$BUILD/quorvane-cancelled.png"
press "$message" Return

parts=("$WORK"/parts/big_*.ac3)
[ -e "${parts[0]}" ] || fail "no part was finished before Cancel"
[ "${#parts[@]}" -eq 1 ] || fail "${#parts[@]} parts were written: the job was not held at the second"
[ "$(basename "${parts[0]}")" = big_0.ac3 ] || fail "the finished part is ${parts[0]}"
[ -z "$(find "$WORK/parts" -name '.*' -type f)" ] || fail "a temporary file was left behind"
cmp <(head -c "$(cat "${parts[@]}" | wc -c)" "$source") <(cat "${parts[@]}") ||
    fail "the finished parts are not the start of the source"
"$GUI_DIR/x11-close" "$WID"
wait "$PID" || true
echo "ok: progress.sh (${#parts[@]} of 8 parts finished before Cancel)"
