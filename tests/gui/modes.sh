#!/bin/bash
# The four modes on screen. The real program is driven with real mouse
# clicks on its radio buttons, found by their names in the program's widget
# map. In each mode:
# - exactly that mode's controls show, each drawn (not one plain colour);
# - the layout holds: every control inside the window at the size it needs,
#   none over another (layout-check);
# - the mode's output row stands right below its own rows, with no hole
#   between them, and its Start where every other mode has its own;
# - the window keeps its size.
# The output folder row the two splits share looks the same in both; their
# own rows do not; By frame shown again looks as it did at first. The
# dialog is then closed through its close box, which saves the output
# folder.
source "$GUI_DIR/common.bash"

# The controls each mode shows, besides those every mode shows (the level
# strip and its switch among them: the strip serves every mode).
always="mode-group open-source source-name stream-info mode-by-frame mode-by-size mode-by-time mode-by-delay
    level-strip strip-view job-summary check-stream homepage help"
by_frame="seek-slider position play pause stop mark-start start-hour start-colon-1 start-minute start-colon-2
    start-second mark-end end-hour end-colon-1 end-minute end-colon-2 end-second
    segment-list add-segment replace-segment remove-segment segment-up segment-down segment-name-label
    segment-name segments-joined segments-each invert-segments save-cut-list load-cut-list load-chapters
    output-file-label output-file browse-output-file start-cut"
by_size="part-count-label part-count part-count-arrows part-size-label part-size
    output-folder-label output-folder browse-output-folder start-split-by-size"
by_time="part-time-label part-time part-time-arrows part-time-unit-label
    output-folder-label output-folder browse-output-folder start-split-by-time"
by_delay="delay-label delay delay-unit-label output-file-label output-file browse-output-file start-delay"
# Texts the program fills in, empty without a source.
filled_in="source-name stream-info job-summary position part-size"

# shown_names: the names the widget map shows, sorted.
shown_names() { awk '$6 == "shown" && $1 != "window" { print $1 }' "$QUORVANE_TEST_WIDGET_MAP" | sort; }

# bottom NAME: the lower edge of a control; top NAME its upper edge.
bottom() { widget "$1" | awk '{ print $2 + $4 }'; }
top() { widget "$1" | awk '{ print $2 }'; }

# check_mode NAME SHOT START LAST_OWN OUTPUT CONTROLS: the checks above for
# the mode shown in SHOT, whose Start is START, whose own rows end with
# control LAST_OWN and whose output row has OUTPUT, its tallest control.
check_mode() {
    local mode=$1 file=$2 start=$3 last=$4 output=$5 want name hole
    want=$(echo "$always $6" | tr -s ' \n' '\n\n' | grep -v '^$' | sort)
    for _ in $(seq 50); do
        [ "$(shown_names)" = "$want" ] && break
        sleep 0.1
    done
    [ "$(shown_names)" = "$want" ] ||
        fail "$mode: the controls shown differ: $(diff <(echo "$want") <(shown_names) | grep '^[<>]' | tr '\n' ' ')"
    for name in $want; do
        case " $filled_in " in *" $name "*) continue ;; esac
        blank_widget "$file" "$name" && fail "$mode: $name shows nothing"
    done
    check_layout "$mode"
    hole=$(($(top "$output") - $(bottom "$last")))
    [ "$hole" -ge 0 ] && [ "$hole" -le "$(widget "$output" | awk '{ print $4 }')" ] ||
        fail "$mode: $hole pixels between $last and the output row"
    [ "$(widget "$start")" = "$start_place" ] || fail "$mode: $start is not where By frame has its Start"
    [ "$(dialog_size)" = "$size" ] || fail "$mode: the window changed its size to $(dialog_size) from $size"
}

start_program
park_mouse
shot "$WID" "$WORK/first.png"
size=$(dialog_size)
start_place=$(widget start-cut)
check_mode "By frame" "$WORK/first.png" start-cut load-chapters browse-output-file "$by_frame"
below_modes=$(widgets_box mode-group | awk -v size="$size" '{ split(size, s, " "); y = $2 + $4; print 0, y, s[1], s[2] - y }')

click mode-by-size
park_mouse
shot "$WID" "$WORK/size.png"
check_mode "By size" "$WORK/size.png" start-split-by-size part-count-arrows browse-output-folder "$by_size"
size_row=$(widgets_box part-count-label part-size)
output_folder_row=$(widgets_box output-folder-label browse-output-folder)

click mode-by-time
park_mouse
shot "$WID" "$WORK/time.png"
check_mode "By time" "$WORK/time.png" start-split-by-time part-time-arrows browse-output-folder "$by_time"
[ "$(widgets_box output-folder-label browse-output-folder)" = "$output_folder_row" ] ||
    fail "the output folder row moved between By size and By time"

click mode-by-delay
park_mouse
shot "$WID" "$WORK/delay.png"
check_mode "By delay" "$WORK/delay.png" start-delay delay browse-output-file "$by_delay"

click mode-by-frame
park_mouse
shot "$WID" "$WORK/frame.png"
check_mode "By frame again" "$WORK/frame.png" start-cut load-chapters browse-output-file "$by_frame"

# Side by side for a person to look at: By frame, By size, By time, By delay.
convert "$WORK/first.png" "$WORK/size.png" "$WORK/time.png" "$WORK/delay.png" -bordercolor white -border 4 \
    +append "$BUILD/gui-modes.png"

same_rect "$WORK/size.png" "$WORK/time.png" "$output_folder_row" ||
    fail "the output directory row differs between By size and By time"
! same_rect "$WORK/size.png" "$WORK/time.png" "$size_row" || fail "By size and By time show the same parts row"
# By frame again: as at first, texts included (the radio buttons apart,
# where the focus now is).
same_rect "$WORK/first.png" "$WORK/frame.png" "$below_modes" || fail "By frame again does not look as at first"

# The close box runs the close steps: the output folder is saved.
close_program
[ -f "$SETTINGS" ] || fail "no settings file at $SETTINGS"
grep -qx '\[Option\]' "$SETTINGS" || fail "no [Option] section in the settings"
grep -q '^output_folder=' "$SETTINGS" || fail "the output folder was not saved"
echo "modes: each mode shows its controls, laid out without overlaps or holes; see $BUILD/gui-modes.png"
