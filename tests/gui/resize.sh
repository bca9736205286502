#!/bin/bash
# The main window resized, with a source open. It starts at its smallest
# size, which it gives the window manager as its minimum, and lays out
# cleanly there. Made larger, and then as large as the screen (maximised:
# there is no window manager here, so the test sizes it as one would), the
# seek slider and the output edits take all the width gained, the buttons
# keep their size, and nothing overlaps or is clipped; the same holds in
# By size. Made small again, the window looks as it did at first.
source "$GUI_DIR/common.bash"

# width NAME, size_of NAME: the control's width, its width and height.
width() { widget "$1" | awk '{ print $3 }'; }
size_of() { widget "$1" | awk '{ print $3, $4 }'; }
buttons="open-source play pause stop mark-start mark-end browse-output-file start-cut check-stream homepage help"

start_program "$MEDIA/tone48.ac3"
for _ in $(seq 50); do
    park_mouse
    import -window "$WID" "$WORK/smallest.png"
    blank_widget "$WORK/smallest.png" source-name || break
    sleep 0.2
done
blank_widget "$WORK/smallest.png" source-name && fail "the source did not open"
shot "$WID" "$WORK/smallest.png"
check_layout "at the smallest size"
read -r min_w min_h <<<"$(dialog_size)"

# The smallest size is the window's minimum; its maximum (when it gives
# one) is beyond the screen.
screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1) screen_h=$(xdotool getdisplaygeometry | cut -d' ' -f2)
hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
grep -q "program specified minimum size: $min_w by $min_h" <<<"$hints" ||
    fail "the window's minimum is not its first size $min_w x $min_h: $hints"
read -r max_w max_h <<<"$(sed -n 's/.*maximum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p' <<<"$hints")"
[ -z "$max_w" ] || { ((max_w >= screen_w && max_h >= screen_h)) || fail "the window's maximum is $max_w x $max_h"; }

slider=$(width seek-slider) output=$(width output-file) summary=$(width job-summary)
declare -A button_size
for b in $buttons; do button_size[$b]=$(size_of "$b"); done
help_right=$(widget help | awk -v w="$min_w" '{ print w - $1 - $3 }')

# grown WHAT GAINED: the slider, the output edit and the summary are wider
# by GAINED pixels than at the smallest size; the buttons are as they were,
# Help as near the right edge.
grown() {
    local what=$1 gained=$2 b
    [ "$(width seek-slider)" -eq $((slider + gained)) ] ||
        fail "$what: the slider is $(width seek-slider) wide, not $((slider + gained))"
    [ "$(width output-file)" -eq $((output + gained)) ] ||
        fail "$what: the output file is $(width output-file) wide, not $((output + gained))"
    [ "$(width job-summary)" -eq $((summary + gained)) ] ||
        fail "$what: the summary is $(width job-summary) wide, not $((summary + gained))"
    for b in $buttons; do
        [ "$(size_of "$b")" = "${button_size[$b]}" ] || fail "$what: $b is $(size_of "$b"), not ${button_size[$b]}"
    done
    [ "$(widget help | awk -v w="$(dialog_size | cut -d' ' -f1)" '{ print w - $1 - $3 }')" = "$help_right" ] ||
        fail "$what: Help is not at the right edge: $(widget help) in $(dialog_size)"
}

resize_dialog $((min_w + 300)) $((min_h + 120))
check_layout "300 pixels wider"
grown "300 pixels wider" 300

resize_dialog "$screen_w" "$screen_h"
park_mouse
shot "$WID" "$WORK/maximised.png"
check_layout "maximised"
grown "maximised" $((screen_w - min_w))

click mode-by-size
park_mouse
check_layout "maximised, By size"
[ "$(width output-folder)" -eq "$(awk '$1 == "output-file" { print $4 }' "$QUORVANE_TEST_WIDGET_MAP")" ] ||
    fail "maximised, By size: the output folder is not as wide as the output file"
shot "$WID" "$WORK/maximised-by-size.png"
click mode-by-frame

resize_dialog "$min_w" "$min_h"
park_mouse
shot "$WID" "$WORK/smallest-again.png"
check_layout "back at the smallest size"
[ "$(width seek-slider)" -eq "$slider" ] || fail "back at the smallest size the slider is not as it was"
same_rect "$WORK/smallest.png" "$WORK/smallest-again.png" "$(widgets_box seek-slider output-file job-summary help)" ||
    fail "back at the smallest size the window does not look as it did"

# For a person to look at: the smallest size, then maximised in both modes.
convert "$WORK/smallest.png" "$WORK/maximised.png" "$WORK/maximised-by-size.png" -bordercolor white -border 4 \
    +append "$BUILD/gui-resize.png"
close_program
echo "resize: the slider and the edits take the width; see $BUILD/gui-resize.png"
