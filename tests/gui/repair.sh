#!/bin/bash
# "Repair..." in the check's report, on the desktop: the button stands
# beside "Save...", its file chooser opens in the source's folder on
# film_repaired.ac3 (not in the program's working folder), Return there
# writes the copy, and a second report lists what was done. The copy
# passes the check and has the undamaged 400 frames.
source "$GUI_DIR/common.bash"

mkdir "$WORK/source"
python3 - "$MEDIA/noise48.ac3" "$WORK/source/film.ac3" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())  # 400 frames of 1536 bytes
data[1536 * 100 + 700] ^= 0xFF  # a flipped byte in frame 100
junk = bytes((i * 37 + 11) % 256 for i in range(300))
open(sys.argv[2], "wb").write(data[:1536 * 300] + junk + data[1536 * 300:])
PY

cd "$WORK"
start_program "$WORK/source/film.ac3"
sleep 1

click check-stream
report=$(find_window '^Stream check$' 30) ||
    fail "the check's report did not appear"
sleep 0.5
# The table has the focus; Save..., then Repair...
press "$report" Tab Tab
# For a person to look at: the report with its buttons.
import -window root "$BUILD/gui-repair-report.png"
press "$report" Return
chooser=$(find_window '^Save the repaired file$' 30) ||
    fail "Repair... did not ask for the repaired file"
sleep 0.5
press "$chooser" Return
done_report=$(find_window '^Repair$' 30) ||
    fail "no report of the repair"
sleep 0.5
import -window root "$BUILD/gui-repair-done.png"
press "$done_report" Escape
window_gone '^Repair$' || fail "the repair's report did not close"

[ -f "$WORK/source/film_repaired.ac3" ] || fail "no film_repaired.ac3 beside the source: $(ls "$WORK" "$WORK/source")"
[ "$(stat -c %s "$WORK/source/film_repaired.ac3")" = 614400 ] || fail "the copy is not the undamaged size"
"$BUILD/quorvane-cli" check "$WORK/source/film_repaired.ac3" >/dev/null || fail "the copy does not pass the check"
close_program
echo "ok: repair"
