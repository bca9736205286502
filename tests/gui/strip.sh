#!/bin/bash
# The level strip on a real recording: loud noise, silence, a stretch of
# short bursts like speech, silence and softer noise like music. The strip
# shows its levels; the wheel zooms it; the start marker, dragged with the
# mouse, puts the start field on a unit start (a multiple of 32 ms), read
# back from the field itself through the clipboard; the LUFS switch redraws
# it. Screenshots at the
# smallest size and maximised go to the build folder.
source "$GUI_DIR/common.bash"

# segment VOLUME UNITS: that many 32 ms units of 48 kHz stereo AC3 of white
# noise, so that no two stretches share their bytes; a volume of 0.0001
# (-80 dB) lies far below the strip's floor and shows as silence.
segment() {
    gst-launch-1.0 -q audiotestsrc wave=white-noise volume="$1" samplesperbuffer=1536 num-buffers="$2" \
        ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_ac3 bitrate=192000 \
        ! filesink location="$WORK/segment.ac3" >/dev/null
    cat "$WORK/segment.ac3" >>"$WORK/recording.ac3"
}
: >"$WORK/recording.ac3"
segment 0.8 190     # an advert, loud
segment 0.0001 95   # the break
for volume in 0.3 0.05 0.4 0.02 0.25 0.05 0.35 0.03; do segment "$volume" 22; done  # speech
segment 0.0001 60   # another break
segment 0.5 250     # music, softer
[ -s "$WORK/recording.ac3" ] || fail "no recording was made"

# clipboard_of NAME: the text of the edit NAME, copied with Ctrl+A Ctrl+C.
clipboard_of() {
    click "$1"
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    python3 - <<'PY'
try:
    import gi
    gi.require_version("Gtk", "3.0")
    from gi.repository import Gdk, Gtk
    print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or "")
except ImportError:
    import tkinter
    root = tkinter.Tk()
    root.withdraw()
    print(root.clipboard_get())
PY
}

start_program "$WORK/recording.ac3"
# The strip is measured in a moment; it shows once two shots agree.
sleep 2
park_mouse
shot "$WID" "$WORK/strip-smallest.png"
check_layout "with the strip, at the smallest size"
cp "$WORK/strip-smallest.png" "$BUILD/gui-strip-smallest.png"

# The levels: the loud advert (the first quarter) fills the strip far more
# than the silence after it (a third of the way): bright pixels against the
# strip's dark ground.
read -r sx sy sw sh <<<"$(widget level-strip)"
lit() {
    convert "$WORK/strip-smallest.png" -crop "$1x${sh}+$2+${sy}" +repage -colorspace gray -threshold 25% \
        -format '%[fx:mean]' info:
}
loud=$(lit $((sw / 10)) $((sx + sw / 10)))
quiet=$(lit $((sw / 20)) $((sx + sw * 29 / 100)))
python3 -c "import sys; sys.exit(0 if $loud > 5 * $quiet + 0.01 else 1)" ||
    fail "the strip does not show the loud part above the silence ($loud against $quiet)"

# An end for the range, so that the start marker stands alone at 0.
click end-second
xdotool key ctrl+a type 20
sleep 0.3
# Two notches of the wheel over the strip: a quarter of the source, around
# the play position, still at the start.
xdotool mousemove --window "$WID" "$sx" $((sy + sh / 2)) click 4 click 4
sleep 0.3
shot "$WID" "$WORK/strip-zoomed.png"
compare -metric AE "$WORK/strip-smallest.png" "$WORK/strip-zoomed.png" null: 2>/dev/null &&
    fail "the wheel did not zoom the strip"
[ "$(clipboard_of start-second)" = "0" ] || fail "the start is not 0 before the drag"
# The start marker dragged from the strip's left edge to a third of it.
xdotool mousemove --window "$WID" $((sx + 1)) $((sy + sh / 2)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove --window "$WID" $((sx + sw * step / 15)) $((sy + sh / 2))
    sleep 0.1
done
xdotool mouseup 1
sleep 0.3
start=$(clipboard_of start-second)
python3 - "$start" <<'PY' || fail "the start field holds $start, not a unit start after the drag"
import sys
ms = round(float(sys.argv[1]) * 1000)
# A third of a quarter of the 27 s recording, on a 32 ms unit start.
sys.exit(0 if ms % 32 == 0 and 1500 < ms < 3000 else 1)
PY
echo "start marker dragged to $start s"

# LUFS: the switch beside the strip redraws it as the loudness.
park_mouse
shot "$WID" "$WORK/strip-peak.png"
click strip-view
sleep 2
park_mouse
shot "$WID" "$WORK/strip-lufs.png"
crop_widget "$WORK/strip-peak.png" level-strip "$WORK/peak-only.png"
crop_widget "$WORK/strip-lufs.png" level-strip "$WORK/lufs-only.png"
[ "$(compare -metric AE "$WORK/peak-only.png" "$WORK/lufs-only.png" null: 2>&1 || true)" != "0" ] ||
    fail "the LUFS switch did not change the strip"

# Maximised: the strip takes the width.
read -r screen_w screen_h <<<"$(xdotool getdisplaygeometry)"
small_w=$sw
resize_dialog "$screen_w" "$screen_h"
park_mouse
shot "$WID" "$WORK/strip-maximised.png"
check_layout "with the strip, maximised"
read -r _ _ sw _ <<<"$(widget level-strip)"
((sw > small_w + 300)) || fail "the strip did not take the width: $sw against $small_w"
cp "$WORK/strip-maximised.png" "$BUILD/gui-strip-maximised.png"
cp "$WORK/strip-zoomed.png" "$BUILD/gui-strip-zoomed.png"
