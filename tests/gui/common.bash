# Shared steps of the GUI tests, sourced by each test script. They drive the
# real program with the X server's own input (xdotool) and read what it
# shows from screenshots (ImageMagick). Nothing here talks to the program
# any other way.
#
# A script is run as: SCRIPT QUORVANE_EXE MEDIA_DIR BUILD_DIR WORK_DIR

set -euo pipefail
# shellcheck disable=SC2034  # MEDIA, BUILD and SETTINGS are for the scripts
EXE=$1 MEDIA=$2 BUILD=$3 WORK=$4
# shellcheck disable=SC2034
SETTINGS="$XDG_CONFIG_HOME/Pellimor/Quorvane.ini"
PID="" WID=""

# The test hook of the real program: with QUORVANE_TEST_WIDGET_MAP set it
# writes, before its main dialog shows and again whenever its layout changes
# (a resize, another mode), a `window 0 0 W H shown W H` line for the
# dialog's client area and one `NAME X Y W H shown|hidden NEEDED_W NEEDED_H`
# line for every control: its rectangle in pixels of the dialog, whether it
# shows, and the least size GTK draws it at unclipped (the names are those
# of res/ControlNames.h). Every start rewrites it.
export QUORVANE_TEST_WIDGET_MAP="$WORK/widget-map"

# find_window PATTERN [SECONDS]: the id of the first shown window whose name
# matches PATTERN, once there is one (within SECONDS, 30 unless given).
# xdotool's own --sync gives up with a BadWindow error when another window
# goes away while it looks, as a progress box does when its job ends: this
# looks again instead.
find_window() {
    local id="" _
    for _ in $(seq $((${2:-30} * 10))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

stop_program() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then kill "$PID" 2>/dev/null || true; fi
}
trap stop_program EXIT

# start_program [ARG...]: starts the program with ARGs and waits for its
# main dialog "Quorvane" to show. (Its display connection also owns an
# unmapped window of that name, hence --onlyvisible.)
start_program() {
    rm -f "$QUORVANE_TEST_WIDGET_MAP"
    "$EXE" "$@" &
    PID=$!
    WID=$(find_window '^Quorvane$' 30) ||
        fail "the main dialog did not appear"
    [ -n "$WID" ] || fail "the main dialog did not appear"
}

# start_gated_program [ARG...]: the same with the test gate (io-gate.c)
# loaded into the program; the caller sets the QUORVANE_GATE_ variables.
start_gated_program() {
    LD_PRELOAD="$BUILD/quorvane-io-gate.so${LD_PRELOAD:+:$LD_PRELOAD}" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" start_program "$@"
}

# widget NAME: "X Y W H", the rectangle in pixels of the dialog's control
# NAME, from the program's widget map, once the map shows it (a control a
# mode brings up is in the map once the layout has taken it in). A name
# not shown within five seconds ends the test (the helpers below exit also
# where `set -e` does not hold, as in `||`).
widget() {
    local _ line=""
    for _ in $(seq 50); do
        line=$(awk -v name="$1" '$1 == name && $6 == "shown" { print $2, $3, $4, $5; exit }' \
            "$QUORVANE_TEST_WIDGET_MAP" 2>/dev/null)
        [ -n "$line" ] && break
        sleep 0.1
    done
    [ -n "$line" ] || fail "no control named $1 shows in the widget map $QUORVANE_TEST_WIDGET_MAP"
    echo "$line"
}

# widgets_box NAME...: "X Y W H", the smallest rectangle around the controls.
widgets_box() {
    local name rect x y w h left=100000 top=100000 right=0 bottom=0
    for name in "$@"; do
        rect=$(widget "$name") || exit 1
        read -r x y w h <<<"$rect"
        ((x < left)) && left=$x
        ((y < top)) && top=$y
        ((x + w > right)) && right=$((x + w))
        ((y + h > bottom)) && bottom=$((y + h))
    done
    echo "$left $top $((right - left)) $((bottom - top))"
}

# dialog_size: "W H", the dialog's client area as the widget map has it.
dialog_size() { awk '$1 == "window" { print $4, $5; exit }' "$QUORVANE_TEST_WIDGET_MAP"; }

# resize_dialog W H: the dialog given that size at the screen's top left
# corner, as a window manager does (there is none here), once its layout
# and widget map have followed.
resize_dialog() {
    local _
    xdotool windowmove "$WID" 0 0 windowsize "$WID" "$1" "$2"
    for _ in $(seq 50); do
        [ "$(dialog_size)" = "$1 $2" ] && break
        sleep 0.1
    done
    [ "$(dialog_size)" = "$1 $2" ] || fail "the dialog did not take the size $1 x $2 (it is $(dialog_size))"
    sleep 0.3
}

# check_layout WHAT: the controls shown in the widget map each lie inside
# the dialog at least as large as GTK draws them unclipped, and none
# overlaps another (layout-check).
check_layout() {
    "$GUI_DIR/layout-check" "$QUORVANE_TEST_WIDGET_MAP" >"$WORK/layout-check.txt" ||
        fail "$1: $(tr '\n' ';' <"$WORK/layout-check.txt")"
}

# widget_centre NAME: "X Y", the centre of control NAME in pixels of the dialog.
widget_centre() {
    local rect x y w h
    rect=$(widget "$1") || exit 1
    read -r x y w h <<<"$rect"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# click NAME [BUTTON]: a mouse click at the centre of the dialog's control NAME.
click() {
    local centre x y
    centre=$(widget_centre "$1") || exit 1
    read -r x y <<<"$centre"
    xdotool mousemove --window "$WID" "$x" "$y" click "${2:-1}"
    sleep 0.3
}

# click_background [BUTTON]: a mouse click on the dialog's background, no
# control: the gap in its foot between Check and Homepage, there in every
# mode.
click_background() {
    local check home cx cy cw ch hx
    check=$(widget check-stream) || exit 1
    home=$(widget homepage) || exit 1
    read -r cx cy cw ch <<<"$check"
    read -r hx _ <<<"$home"
    ((hx > cx + cw + 4)) || fail "no gap between Check and Homepage"
    xdotool mousemove --window "$WID" $(((cx + cw + hx) / 2)) $((cy + ch / 2)) click "${1:-1}"
    sleep 0.3
}

# press WINDOW KEY...: keys typed into the window. Without a window manager
# the keyboard follows the mouse, so the mouse goes there first.
press() {
    local window=$1
    shift
    xdotool mousemove --window "$window" 2 2
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$@"
    sleep 0.2
}

# Moves the mouse off the dialog, so no control under it is highlighted.
park_mouse() { xdotool mousemove 0 0; }

# shot WINDOW FILE: a screenshot of the window, taken once two in a row
# agree (the window has finished drawing).
shot() {
    local window=$1 file=$2 _
    import -window "$window" "$file"
    for _ in $(seq 20); do
        sleep 0.2
        import -window "$window" "$file.next.png"
        if [ "$(compare -metric AE "$file" "$file.next.png" null: 2>&1 || true)" = "0" ]; then
            rm -f "$file.next.png"
            return 0
        fi
        mv "$file.next.png" "$file"
    done
    fail "the window $window kept changing"
}

# crop_widget FILE NAME OUT: the rectangle of control NAME in a dialog
# screenshot.
crop_widget() {
    local rect x y w h
    rect=$(widget "$2") || exit 1
    read -r x y w h <<<"$rect"
    convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$3"
}

# crop_rect FILE "X Y W H" OUT: that rectangle of a dialog screenshot.
crop_rect() {
    local x y w h
    read -r x y w h <<<"$2"
    convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$3"
}

# crop_widgets FILE OUT NAME...: the rectangle around the controls in a
# dialog screenshot.
crop_widgets() {
    local file=$1 out=$2 rect
    shift 2
    rect=$(widgets_box "$@") || exit 1
    crop_rect "$file" "$rect" "$out"
}

# blank_widget FILE NAME: true when control NAME shows one plain colour
# (nothing written in it).
blank_widget() {
    crop_widget "$1" "$2" "$WORK/region.png"
    [ "$(convert "$WORK/region.png" -format '%k' info:)" = "1" ]
}

# same_rect A B "X Y W H": true when both screenshots show the same pixels
# in that rectangle.
same_rect() {
    crop_rect "$1" "$3" "$WORK/a.png"
    crop_rect "$2" "$3" "$WORK/b.png"
    [ "$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true)" = "0" ]
}

# same_widgets A B NAME...: true when both screenshots show the same
# pixels in the rectangle around the controls.
same_widgets() {
    local a=$1 b=$2 rect
    shift 2
    rect=$(widgets_box "$@") || exit 1
    same_rect "$a" "$b" "$rect"
}

# window_gone NAME: waits until no visible window has that name.
window_gone() {
    local _
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# close_box WINDOW: what a click on the window's close box does (there is no
# window manager to draw one).
close_box() { "$GUI_DIR/x11-close" "$1"; }

# Waits for the program to end; its exit status is returned.
wait_program() {
    local status=0
    wait "$PID" || status=$?
    PID=""
    return "$status"
}

# Closes the main dialog through its close box and checks that the program
# ends within ten seconds with status 0.
close_program() {
    local _ status=0
    close_box "$WID"
    for _ in $(seq 100); do
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$PID" 2>/dev/null && fail "the program did not end after its close box"
    wait_program || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# open_through_chooser NAME: "Open AC3", then NAME typed into the file
# chooser's location bar. The chooser opens in the program's working folder,
# so a bare file name is typed (a typed whole path can be garbled by the
# chooser's completion).
open_through_chooser() {
    local chooser
    click open-source
    chooser=$(find_window '^Select an AC3 file$' 30) ||
        fail "the file chooser did not appear"
    sleep 0.5
    press "$chooser" ctrl+l
    xdotool type --delay 20 "$1"
    press "$chooser" Return
}
